# The data preview (0x1B9D36) of the main job's template on the installed tree: the preview dialog lists
# each link of the definition with its field number and its value for record 1; one step forward shows
# record 2 in the list and in the document's stories; going to "9" goes to the last record, 6, which the
# document shows at idle time; the number column's header sorts the list by field number, and again the
# other way; the value column's header sorts it by value, which a step back keeps. Closing with print simulation on (the default) gives the template back; with it off the
# document keeps record 6. Started from the menu after a merge of a list range, it steps through that
# range's records.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder>
#         -P data_preview.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")

set(preview [[
open document "Template"
expect dialog "0x1B9B00" 311
press ok
run action "0x1B9D36"
idle until-quiet
dialog "0x1B9B00" 278 show
dialog "0x1B9B00" 278 press "0x1B9DB2"
idle until-quiet
dump document
dialog "0x1B9B00" 278 show
dialog "0x1B9B00" 278 set "0x1B9DC2" "9"
dialog "0x1B9B00" 278 press "0x1B9DB4"
idle until-quiet
dialog "0x1B9B00" 278 show
dialog "0x1B9B00" 278 press "0x1B9DB7"
dialog "0x1B9B00" 278 show
dialog "0x1B9B00" 278 press "0x1B9DB7"
dialog "0x1B9B00" 278 show
dialog "0x1B9B00" 278 press "0x1B9DB8"
dialog "0x1B9B00" 278 show
dialog "0x1B9B00" 278 press "0x1B9DB1"
idle until-quiet
dialog "0x1B9B00" 278 show
dialog "0x1B9B00" 278 press "0x1B9DAF"
idle until-quiet
]])

# Each of the lines must come, in this order.
function(expect_in_order out what)
  set(from 0)
  foreach(line ${ARGN})
    string(SUBSTRING "${out}" ${from} -1 rest)
    string(FIND "${rest}" "${line}" at)
    if(at EQUAL -1)
      fail("${what}: no \"${line}\" after character ${from}")
      return()
    endif()
    math(EXPR from "${from} + ${at} + 1")
  endforeach()
endfunction()

run_script(simulated "${preview}save document as \"Simulated\"\n" out)
expect_in_order("${out}" "the preview"
  "dialog 0x1B9B00 view 278 \"Data Preview\" opened"
  "widget 0x1B9DC2 edit-text \"1\""
  "row 0: \"\" \"City\" \"003\" \"Kingsport\""
  "press 0x1B9DB2"
  "Dear Zoë Müller,"
  "widget 0x1B9DC2 edit-text \"2\""
  "\"Name\" \"001\" \"Zoë Müller\""
  "press 0x1B9DB4"
  "widget 0x1B9DC2 edit-text \"6\""
  "\"Name\" \"001\" \"Clara Rossi\""
  # The number column's header sorts by field number, and again the other way.
  "press 0x1B9DB7"
  "row 0: \"\" \"Name\" \"001\""
  "row 3: \"\" \"Zip\" \"004\""
  "row 4: \"\" \"Photo\" \"005\""
  "press 0x1B9DB7"
  "row 0: \"\" \"Photo\" \"005\""
  "row 4: \"\" \"Name\" \"001\""
  # The value column's header sorts by value, and a step back to record 5 keeps that order.
  "press 0x1B9DB8"
  "row 0: \"\" \"Zip\" \"004\" \"10121\""
  "row 1: \"\" \"Name\" \"001\" \"Clara Rossi\""
  "row 2: \"\" \"Photo\" \"005\" \"clara.png\""
  "row 4: \"\" \"Street\" \"002\" \"Via Roma 8\""
  "press 0x1B9DB1"
  "row 0: \"\" \"Zip\" \"004\" \"04109\""
  "row 1: \"\" \"Street\" \"002\" \"Am Markt 1\""
  "row 3: \"\" \"Photo\" \"005\" \"jonas.png\""
  "row 4: \"\" \"City\" \"003\" \"Leipzig\""
  "dialog 0x1B9B00 view 278 \"Data Preview\" closed")

# Print simulation off: the preferences' protect box.
run_script(kept [[
expect dialog "0x1B9B00" 251
check "0x1B9C1D" off
press ok
run action "0x1B9B18"
open document "Template"
expect dialog "0x1B9B00" 311
press ok
run action "0x1B9D36"
idle until-quiet
dialog "0x1B9B00" 278 set "0x1B9DC2" "9"
dialog "0x1B9B00" 278 press "0x1B9DB4"
idle until-quiet
dialog "0x1B9B00" 278 show
dialog "0x1B9B00" 278 press "0x1B9DAF"
idle until-quiet
save document as "Kept"
]] out)
if(NOT out MATCHES "widget 0x1B9DAD static-text \"Print simulation: off\"")
  fail("the preview does not say that print simulation is off:\n${out}")
endif()

function(dump name out)
  execute_process(COMMAND "${TREE}/dtphost" dump "${WORK}/run/${name}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE printed ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dtphost dump ${name} failed (exit ${rc}):\n${err}")
  endif()
  set(${out} "${printed}" PARENT_SCOPE)
endfunction()
dump(Template template)
dump(Simulated simulated)
dump(Kept kept)
foreach(name "Anna" "Zoë Müller" "Clara Rossi" "Torino")
  string(FIND "${simulated}" "${name}" at)
  if(NOT at EQUAL -1)
    fail("with print simulation on, the closed preview left \"${name}\" in the document")
  endif()
endforeach()
# The template's text frames are back as they were.
string(REGEX MATCHALL "\n *text \"[^\n]*" template_texts "${template}")
string(REGEX MATCHALL "\n *text \"[^\n]*" simulated_texts "${simulated}")
if(NOT template_texts STREQUAL simulated_texts)
  fail("with print simulation on, the texts differ from the template's:\n${simulated_texts}\n---\n${template_texts}")
endif()
foreach(name "CLARA ROSSI|Clara Rossi" "Torino")
  if(NOT kept MATCHES "${name}")
    fail("with print simulation off, the document does not keep record 6 (${name})")
  endif()
endforeach()

# The preview from the menu after a merge of the range "2,4,5-6" steps through those records: the record
# it shows, its number, the last record and the range all name records of the file.
run_script(ranged [[
open document "Template"
expect dialog "0x1B9B00" 269
select "0x1B9D32" 1
set "0x1DB420" "2,4,5-6"
select "0x1B9D30" text "Build Document"
press ok
expect dialog "0x1B9B00" 311
press ok
run action "0x1B9D03"
idle until-quiet
close document
open document "Template"
expect dialog "0x1B9B00" 311
press ok
run action "0x1B9D36"
idle until-quiet
dialog "0x1B9B00" 278 show
dialog "0x1B9B00" 278 press "0x1B9DB2"
idle until-quiet
dialog "0x1B9B00" 278 show
dialog "0x1B9B00" 278 press "0x1B9DAF"
]] out)
expect_in_order("${out}" "the preview of a range"
  "status \"Embedded Definition: 4 records from /"
  "/people.csv -> 4 pages\""
  "widget 0x1B9DC2 edit-text \"2\" disabled"
  "widget 0x1B9DB5 static-text \"of 6, records per step: 1\""
  "widget 0x1B9DC4 static-text \"2 to 6\""
  "\"Name\" \"001\" \"Zoë Müller\""
  "press 0x1B9DB2"
  "widget 0x1B9DC2 edit-text \"4\" disabled"
  "\"Name\" \"001\" \"Maya Patel\"")

if(failed)
  message(FATAL_ERROR "data_preview failed")
endif()
