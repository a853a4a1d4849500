# The main job's merge started from the merge dialog (0x1B9D03) on the installed tree: the range "2-4"
# and "Build Document" chosen, OK, the data file confirmed; the built document has one page for each of
# records 2 to 4. A second run opens the dialog again: the range is a recent range of the popup, which
# fills the range back in, and Cancel leaves the preference file as the first run saved it. That run
# opens the dialog before any idle time, and its copy-fit popup lists the copy-fit plug-in's fit sets all
# the same.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder>
#         -P merge_dialog.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")

run_script(merge [[
open document "Template"
expect dialog "0x1B9B00" 269
select "0x1B9D32" 1
set "0x1DB420" "2-4"
select "0x1B9D30" text "Build Document"
press ok
expect dialog "0x1B9B00" 311
press ok
run action "0x1B9D03"
idle until-quiet
save document as "Merged"
]] out)
foreach(line
    "dialog 0x1B9B00 view 269 \"Lumivare\" closed -> OK"
    "action 0x1B9D03 \"Merge...\" run"
    "status \"Embedded Definition: 3 records from ${WORK}/examples/people.csv -> 3 pages\"")
  string(FIND "${out}" "${line}\n" at)
  if(at EQUAL -1)
    fail("the merge did not print: ${line}")
  endif()
endforeach()

# A run that only opens the document gives the preference file as every later session writes it.
run_script(settle [[
open document "Merged"
]] out)
set(preference_file "${WORK}/roaming/Talvern/Config/Lumivare.prf")
file(SHA256 "${preference_file}" saved)

run_script(reopen [[
open document "Merged"
expect dialog "0x1B9B00" 269
select "0x1B9D32" text "Records 2 to 4, every 1, skip first record"
select "0x1B9D19" 1
select "0x1B9D36" text "Fit Set 2"
show
press cancel
run action "0x1B9D03"
]] out)
foreach(line
    "widget 0x1B9D32 drop-down \"Range\" (1 of 3)"
    "widget 0x1DB420 edit-text \"2-4\""
    "widget 0x1B9D36 drop-down \"Fit Set 2\" (2 of 13)"
    "dialog 0x1B9B00 view 269 \"Lumivare\" closed -> Cancel")
  string(FIND "${out}" "${line}\n" at)
  if(at EQUAL -1)
    fail("the reopened dialog did not print: ${line}")
  endif()
endforeach()
file(SHA256 "${preference_file}" after)
if(NOT after STREQUAL saved)
  fail("Cancel changed the preference file")
endif()

execute_process(COMMAND "${TREE}/dtphost" dump "${WORK}/run/Merged"
                RESULT_VARIABLE rc OUTPUT_VARIABLE dump ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dtphost dump failed (exit ${rc}):\n${err}")
endif()
string(REGEX MATCHALL "\npage [0-9]+ \"[^\"]+\" spread " pages "${dump}")
list(LENGTH pages page_count)
if(NOT page_count EQUAL 3)
  fail("the merged document has ${page_count} pages, expected 3")
endif()
foreach(name "Zoë Müller" "OSKAR LIND" "Maya Patel")
  string(FIND "${dump}" "${name}" at)
  if(at EQUAL -1)
    fail("the merged document holds no \"${name}\"")
  endif()
endforeach()
foreach(name "ANNA BERG" "Jonas Weber" "Clara Rossi")
  string(FIND "${dump}" "${name}" at)
  if(NOT at EQUAL -1)
    fail("the merged document holds \"${name}\", a record outside the range")
  endif()
endforeach()
