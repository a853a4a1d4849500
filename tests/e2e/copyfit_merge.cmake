# A merge whose one name frame is fitted by its own copy-fit tag, on the installed tree, seeded as the
# main job: tests/fixtures/e2e/copyfit_merge/merge.hostscript makes a template of one 50 x 24 pt frame
# holding the name link, tags it with copy-fit set 1's defaults through the script property 'BRsd' and
# merges the examples' six records. Each page's name must then fit its frame ("overset none"), with the
# spacing the fit chose in its runs.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DSCRIPT=<merge.hostscript>
#         -DWORK=<scratch folder> -P copyfit_merge.cmake
cmake_minimum_required(VERSION 3.20)
foreach(var TREE EXAMPLES SCRIPT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "copyfit_merge.cmake needs -D${var}=...")
  endif()
endforeach()
set(failed FALSE)
macro(fail message)
  message(SEND_ERROR "${message}")
  set(failed TRUE)
endmacro()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/examples" "${WORK}/run")
file(COPY "${EXAMPLES}/people.csv" "${EXAMPLES}/Record Definitions" "${EXAMPLES}/seed-roaming.cmake"
     DESTINATION "${WORK}/examples")
execute_process(COMMAND ${CMAKE_COMMAND} "-DROAMING=${WORK}/roaming" "-DEXAMPLES=${WORK}/examples"
                        -P "${WORK}/examples/seed-roaming.cmake"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "seeding the roaming folder failed:\n${err}")
endif()

execute_process(COMMAND "${TREE}/dtphost" --roaming "${WORK}/roaming" run "${SCRIPT}"
                WORKING_DIRECTORY "${WORK}/run" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("--- merge (exit ${rc})\n${out}--- stderr\n${err}---")
set(merged_out "${out}")
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "the merge script failed")
endif()
# The panel's script tags the frame from the panel and renames set 1; the plain one sets the tag itself.
if(PANEL)
  set(tagged "panel 0xF4B00: press 0xF4B17 \"Tag\"")
else()
  set(tagged "script 22 set \"BRsd\": ok")
endif()
foreach(line
    "${tagged}"
    "script 22 get \"BRsd\": \"0006000000000000000000000000000000000000000000000001000000030000"
    "action 0x1B9D35 \"Build Document\" run"
    "document \"Template\" saved as \"Merged\"")
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    fail("the merge did not print: ${line}")
  endif()
endforeach()

execute_process(COMMAND "${TREE}/dtphost" dump "${WORK}/run/Merged"
                RESULT_VARIABLE rc OUTPUT_VARIABLE dump ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dtphost dump failed (exit ${rc}):\n${err}")
endif()
string(REPLACE ";" "@SEMICOLON@" dump "${dump}")
string(REPLACE "\n" ";" lines "${dump}")

# Each name's story and the attributes of its text's run.
set(stories "")
foreach(line IN LISTS lines)
  if(line MATCHES "^text ([0-9]+) \"([^\"]*)\\\\u000D\"$")
    list(APPEND stories "${CMAKE_MATCH_1}")
    set(name_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  elseif(line MATCHES "^run ([0-9]+) character 0 [0-9]+ style root (.*)$")
    set(run_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  endif()
endforeach()
list(LENGTH stories count)
if(NOT count EQUAL 6)
  fail("the merged document holds ${count} named stories, expected one for each of the six records")
endif()

# What set 1 chose for each name: tracking first, then scale and point size where tracking was not
# enough.
set(expected
  "Anna Berg|0x1B0B=-0.03"
  "Zoë Müller|0x1B0B=-0.04"
  "Oskar Lind|0x1B0B=-0.05"
  "Maya Patel|0x1B0B=-0.04"
  "Jonas Weber|0x1B03=11.5 0x1B06=0.95 0x1B0B=-0.05"
  "Clara Rossi|0x1B0B=-0.05")
set(script "open document \"Merged\"\n")
foreach(story IN LISTS stories)
  string(APPEND script "show composition ${story}\n")
  set(found FALSE)
  foreach(entry IN LISTS expected)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 attributes)
    if(name STREQUAL name_${story})
      set(found TRUE)
      string(FIND "${run_${story}}" "${attributes} " at)
      if(at EQUAL -1)
        fail("${name}'s run is [${run_${story}}], expected it to start with ${attributes}")
      endif()
    endif()
  endforeach()
  if(NOT found)
    fail("story ${story} holds \"${name_${story}}\", no name of the records")
  endif()
endforeach()

file(WRITE "${WORK}/run/compose.hostscript" "${script}")
execute_process(COMMAND "${TREE}/dtphost" --roaming "${WORK}/roaming" run compose.hostscript
                WORKING_DIRECTORY "${WORK}/run" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "showing the composition failed (exit ${rc}):\n${out}\n${err}")
endif()
foreach(story IN LISTS stories)
  if(NOT out MATCHES "composition ${story} frames 1 overset none")
    fail("${name_${story}} (story ${story}) does not fit its frame:\n${out}")
  endif()
endforeach()
if(PANEL)
  # The fit of the typed frame fitted it; its undo took every attribute it set back: the text is at the
  # default 12 pt again.
  foreach(pattern "composition 24 frames 1 overset none" "undo \"Copy Fit\"" "run 24 character 0 12 style root\n")
    if(NOT merged_out MATCHES "${pattern}")
      fail("the panel's script did not print ${pattern}")
    endif()
  endforeach()
  file(READ "${WORK}/roaming/Talvern/Config/TLW Brimset.prf" prefs HEX)
  string(HEX "Names" names)
  string(FIND "${prefs}" "05${names}" at)
  if(NOT at EQUAL 80)
    fail("TLW Brimset.prf does not name set 1 \"Names\": ${at}")
  endif()
endif()
if(failed)
  message(FATAL_ERROR "the copy-fit merge is not as expected")
endif()
