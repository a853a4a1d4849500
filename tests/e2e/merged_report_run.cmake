# A report run on a merged document: the main job's merge of the examples, then runs that open
# "Merged" (which carries a copy of its definition, data paths included) and run Report... (0x1B9B15).
# The passes of a report run would look each link's place in the merge up as a record key and put the
# no-match text over every merged value, with the data applied or not (the preference byte at 19702),
# so each run is refused with an alert before a report file or the data file is asked for: saved
# afterwards, "Merged" still shows the merged values, no report is written and "Record Definitions" is
# byte for byte as the merge left it, also with the data file moved away.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder>
#         -P merged_report_run.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")

file(READ "${EXAMPLES}/merge.hostscript" merge)
run_script(merge "${merge}" merged)
set(definitions "${WORK}/roaming/Talvern/Lumivare/Record Definitions")
file(READ "${definitions}" before)
foreach(statement "people.csv databaseFullPath;" "\" databasePath;")
  string(FIND "${before}" "${statement}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the merge left no ${statement} in \"Record Definitions\":\n${before}")
  endif()
endforeach()

# The merged values, as the saved file holds them: every story's text.
function(merged_texts out)
  execute_process(COMMAND "${TREE}/dtphost" dump "${WORK}/run/Merged" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the merged document could not be dumped")
  endif()
  string(REGEX MATCHALL "\ntext [0-9]+ \"[^\n]*" texts "${dump}")
  set(${out} "${texts}" PARENT_SCOPE)
endfunction()
merged_texts(merged_before)
if(NOT merged_before MATCHES "Kingsport" OR merged_before MATCHES "No Match")
  message(FATAL_ERROR "the merge left no merged values:\n${merged_before}")
endif()
set(prefs "${WORK}/roaming/Talvern/Config/Lumivare.prf")
set(refused [[
open document "Merged"
expect dialog "0x1B9B00" 262
press ok
expect alert "nothing was changed"
run action "0x1B9B15"
idle until-quiet
save document
]])
foreach(apply 1 0)
  if(apply EQUAL 0)
    # Data not applied: the report alone.
    execute_process(COMMAND printf "\\000" COMMAND dd "of=${prefs}" bs=1 seek=19702 conv=notrunc status=none
                    RESULT_VARIABLE rc)
    file(READ "${prefs}" byte OFFSET 19702 LIMIT 1 HEX)
    if(NOT rc EQUAL 0 OR NOT byte STREQUAL "00")
      message(FATAL_ERROR "could not turn applying data off (byte ${byte})")
    endif()
    # Where the data file was: nobody is asked for it either.
    file(RENAME "${WORK}/examples/people.csv" "${WORK}/examples/people.moved")
  endif()
  run_script(refused "${refused}" out)
  merged_texts(merged_after)
  if(NOT merged_after STREQUAL merged_before)
    fail("the refused report run (apply data ${apply}) changed the merged values:\n${merged_after}")
  endif()
  if(EXISTS "${WORK}/run/report.txt")
    fail("the refused report run (apply data ${apply}) wrote a report")
  endif()
  file(READ "${definitions}" after)
  if(NOT after STREQUAL before)
    fail("the report run (apply data ${apply}) changed \"Record Definitions\":\n${after}")
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "the report run on the merged document changed the user's work")
endif()
file(REMOVE_RECURSE "${WORK}")
