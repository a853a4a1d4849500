# A batch run through the batch process dialog (0x1B9B16, view 270) on the installed tree, with the
# examples' definitions: a script saves "Cat1" and "Cat2", each a frame whose tags name Oskar Lind's city
# and street; this driver adds "Cat3", a truncated copy of Cat1, and a list file of the three. With no
# document open the dialog asks for updates and reports under "People", its list button opens the list
# editor, which imports the list file; the report file is answered and the idle run goes on until
# quiet. The progress dialog opens and closes; the copies Cat1.P and Cat2.P show the record's values,
# the listed files are unchanged, Cat3 has no copy, and the report names the three, Cat3 with the
# error that it could not be opened.
#
# The batch dialog's first definition entry stands for the definition each document embeds, which a
# batch may not use, and it bears the examples' definition's name, which the list then leaves out: the
# roaming folder gets a copy of that definition named "People" for the batch to use.
#
# With -DCATALOG=ON the whole run, the making of the documents included, is in the Catalog mode (the
# preference record's mode word, bytes 19096 and 19097, set to 1 before the first script): the documents
# then carry that mode's tags, which are the ones its batch fills.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder>
#         [-DCATALOG=ON] -P batch_run.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")
set(ENV{TZ} UTC)

set(definitions_file "${WORK}/roaming/Talvern/Lumivare/Record Definitions")
file(READ "${definitions_file}" definitions)
string(REPLACE "\"Embedded Definition\" recordDefinition;" "\"People\" recordDefinition;" people
       "${definitions}")
if(people STREQUAL definitions)
  message(FATAL_ERROR "the examples' definitions hold no \"Embedded Definition\"")
endif()
file(WRITE "${definitions_file}" "${definitions}${people}")

set(make_document [[
new document "NAME"
add frame spread 1 bounds 72 72 540 96 text
insert text 24 0 "<!$Oskar Lind;City:City> <!$Oskar Lind;Street:Street>"
run action "0x1B9C00"
save document as "NAME"
close document
]])
if(CATALOG)
  # The first run writes the preference file whose mode word the next ones start in.
  run_script(start "" out)
  set(prefs "${WORK}/roaming/Talvern/Config/Lumivare.prf")
  execute_process(COMMAND printf "\\001" COMMAND dd "of=${prefs}" bs=1 seek=19096 conv=notrunc status=none
                  RESULT_VARIABLE rc)
  file(READ "${prefs}" word OFFSET 19096 LIMIT 2 HEX)
  if(NOT rc EQUAL 0 OR NOT word STREQUAL "0100")
    message(FATAL_ERROR "could not set the Catalog mode (mode word ${word})")
  endif()
endif()
string(REPLACE "NAME" "Cat1" first "${make_document}")
string(REPLACE "NAME" "Cat2" second "${make_document}")
run_script(make "${first}${second}" out)

set(run "${WORK}/run")
execute_process(COMMAND head -c 300 "${run}/Cat1" OUTPUT_FILE "${run}/Cat3")
file(WRITE "${run}/list.txt" "${run}/Cat1\n${run}/Cat2\n${run}/Cat3\n")
file(SHA256 "${run}/Cat1" cat1_before)
file(SHA256 "${run}/Cat2" cat2_before)

run_script(batch [[
expect dialog "0x1B9B00" 270
check "0x1B9D4A" on
check "0x1B9D54" on
select "0x1B9D5A" text "People"
press "0x1B9D48"
expect dialog "0x1B9B00" 271
press "0x1B9D74"
show
press ok
expect file-open "Import Batch List" answer "list.txt"
expect dialog "0x1B9B00" 270
press ok
expect file-save "Save Report As" answer "report.txt"
run action "0x1B9B16"
idle until-quiet
]] out)
foreach(line "row 2: \"Cat3\"" "dialog 0x1B9B00 view 273 \"Batch Processing\" opened"
             "dialog 0x1B9B00 view 273 \"Batch Processing\" closed")
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    fail("the batch run did not print ${line}:\n${out}")
  endif()
endforeach()

foreach(copy Cat1.P Cat2.P)
  execute_process(COMMAND "${TREE}/dtphost" dump "${run}/${copy}" RESULT_VARIABLE rc OUTPUT_VARIABLE dump
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT dump MATCHES "text 24 \"Uppsala \\(no street\\)\\\\u000D\"")
    fail("the copy ${copy} does not read \"Uppsala (no street)\" (exit ${rc}):\n${dump}${err}")
  endif()
endforeach()
file(SHA256 "${run}/Cat1" cat1_after)
file(SHA256 "${run}/Cat2" cat2_after)
if(NOT cat1_before STREQUAL cat1_after OR NOT cat2_before STREQUAL cat2_after)
  fail("the batch changed the listed documents themselves")
endif()
if(EXISTS "${run}/Cat3.P")
  fail("the document that could not be opened got a copy")
endif()
# (CMake reads the report without its carriage returns.)
file(READ "${run}/report.txt" report)
foreach(part "Batch documents (3):  Cat1, Cat2, Cat3\n"
             "1) Cat1    DDF: People\n"
             "Oskar Lind\tUppsala\tCity\t\t\t\t\tCat2\t1\t*\tOK\n"
             "3) Cat3    DDF: People\n")
  string(FIND "${report}" "${part}" at)
  if(at EQUAL -1)
    fail("the report does not hold \"${part}\":\n${report}")
  endif()
endforeach()
# Cat3's line: that it was not processed, the text of the error that it could not be opened, and no
# other.
string(FIND "${report}" "3) Cat3    DDF: People\n\n" at)
string(SUBSTRING "${report}" ${at} -1 cat3)
string(REGEX MATCH "^[^\n]*\n[^\n]*\n[^\n]*" cat3 "${cat3}")
set(not_opened "The document could not be opened. Check that its file is still there, is not damaged and is not open elsewhere, then try again. (error 94)")
if(NOT cat3 STREQUAL "3) Cat3    DDF: People\n\nNot processed: ${not_opened} (nothing was changed)")
  fail("the report does not give Cat3 the error that it could not be opened:\n${report}")
endif()

if(failed)
  message(FATAL_ERROR "batch_run failed")
endif()
