# A copies control box made by a user and printed through the fixture output module (TestOutputModule,
# registered as the PDF device). The examples' data gains a Copies column (2, 1, 3, 1, 1, 2) and its
# variable link; on a copy of the template a frame typed "<!$1;Copies:Copies>" is converted into a link,
# selected and made the "Number of Copies" box through the control-box action and its picker (304), and
# "Create PDF" (0x1B9D31) prints the records: the module's log gives each record slot its copies. A box
# of two links, made the same way, stops "Create PDF" at its alert before the module hears of a merge.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DTEST_MODULES=<fixture modules>
#         -DWORK=<scratch folder> -P control_box_copies.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT DEFINED TEST_MODULES)
  message(FATAL_ERROR "control_box_copies.cmake needs -DTEST_MODULES=...")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")

# The data with its Copies column, and the definition with the field and its variable link.
file(STRINGS "${EXAMPLES}/people.csv" rows ENCODING UTF-8)
set(copies 2 1 3 1 1 2)
set(csv "")
set(n -1)
foreach(row IN LISTS rows)
  if(n EQUAL -1)
    string(APPEND csv "${row},Copies\n")
  else()
    list(GET copies ${n} count)
    string(APPEND csv "${row},${count}\n")
  endif()
  math(EXPR n "${n} + 1")
endforeach()
file(WRITE "${WORK}/examples/people.csv" "${csv}")
file(READ "${WORK}/examples/Record Definitions" definitions)
string(REPLACE "5:\"Photo\" fieldName;" "5:\"Photo\", 6:\"Copies\" fieldName;" changed "${definitions}")
if(changed STREQUAL definitions)
  message(FATAL_ERROR "the examples' definition does not end its fields with Photo")
endif()
set(definitions "${changed}")
string(REPLACE "\t\"City\" extractionRecord;"
               "\t\"Copies\" extractionRecord;\n\t\t0 nodata;\n\t\t0 type;\n\t\t\"Copies\" field;\n\n\t\"City\" extractionRecord;"
               definitions "${definitions}")
file(WRITE "${WORK}/examples/Record Definitions" "${definitions}")

# The roaming folder seeded again with the changed definitions.
execute_process(COMMAND ${CMAKE_COMMAND} "-DROAMING=${WORK}/roaming" "-DEXAMPLES=${WORK}/examples"
                        -P "${WORK}/examples/seed-roaming.cmake"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "seeding the roaming folder failed:\n${err}")
endif()
file(COPY "${TREE}/Plug-Ins" "${TREE}/Resources" DESTINATION "${WORK}/install")
file(COPY "${TEST_MODULES}/TestOutputModule.so" "${TEST_MODULES}/TestOutputModule.json"
     DESTINATION "${WORK}/install/Plug-Ins")

# Runs the script text in the run folder with the fixture module installed and logging to LOG; `out`
# receives what dtphost printed. A failed run, or one that wrote to standard error, stops the test.
function(run_with_module name text log out)
  file(WRITE "${WORK}/${name}.hostscript" "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "TEST_OUTPUT_MODULE_LOG=${log}"
                          "${TREE}/dtphost" --install "${WORK}/install" --roaming "${WORK}/roaming"
                          run "${WORK}/${name}.hostscript"
                  WORKING_DIRECTORY "${WORK}/run"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE printed ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "the script ${name} failed (exit ${rc}):\n${printed}--- stderr\n${err}")
  endif()
  set(${out} "${printed}" PARENT_SCOPE)
endfunction()

# The frame and its link, saved: the run prints the UIDs the next script selects.
run_with_module(frame [[
open document "Template"
add frame spread 1 bounds 400 700 560 730 text
]] "${WORK}/frame.log" out)
if(NOT out MATCHES "text frame ([0-9]+) added to spread 1, story ([0-9]+)")
  message(FATAL_ERROR "the frame was not added:\n${out}")
endif()
set(frame ${CMAKE_MATCH_1})
set(story ${CMAKE_MATCH_2})

run_with_module(box "open document \"Template\"
add frame spread 1 bounds 400 700 560 730 text
insert text ${story} 0 \"<!$1;Copies:Copies>\"
run action \"0x1B9C00\"
select items ${frame}
expect dialog \"0x1B9B00\" 304
show
select \"0x1B9E1B\" text \"Number of Copies\"
press ok
run action \"0x1B9D0D\"
save document as \"Boxed\"
close document
open document \"Boxed\"
expect dialog \"0x1B9B00\" 311
press ok
run action \"0x1B9D31\"
idle until-quiet
" "${WORK}/print.log" out)
foreach(line "dialog 0x1B9B00 view 304 \"Create Control Box\" closed -> OK")
  string(FIND "${out}" "${line}\n" at)
  if(at EQUAL -1)
    fail("the run did not print: ${line}")
  endif()
endforeach()

execute_process(COMMAND "${TREE}/dtphost" dump "${WORK}/run/Boxed"
                RESULT_VARIABLE rc OUTPUT_VARIABLE dump ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dtphost dump failed (exit ${rc}):\n${err}")
endif()
# The box: its kind 1 in the 'zidG' tag data, and non-printing.
if(NOT dump MATCHES "\nfield ${frame} pageItemTagData.blob \"[0-9A-F]*7A696447")
  fail("the dump shows no control-box record on frame ${frame}")
endif()
if(NOT dump MATCHES "\nitem ${frame} [^\n]*nonprinting")
  fail("the dump shows frame ${frame} printing")
endif()

set(printed "")
if(EXISTS "${WORK}/print.log")
  file(READ "${WORK}/print.log" printed)
endif()
foreach(line "306: records per page 1" "1294: 0 copies 2 1 3 1 1 2")
  string(FIND "${printed}" "${line}" at)
  if(at EQUAL -1)
    fail("the module's log lacks: ${line}\n${printed}")
  endif()
endforeach()

# A box made the same way on a fresh copy of the template, with a second link (Name) before Copies: the
# start stops at the box's alert, and the module hears of no merge.
run_with_module(two_links "open document \"Template\"
add frame spread 1 bounds 400 700 560 730 text
insert text ${story} 0 \"<!$1;Name:Name><!$1;Copies:Copies>\"
run action \"0x1B9C00\"
select items ${frame}
expect dialog \"0x1B9B00\" 304
select \"0x1B9E1B\" text \"Number of Copies\"
press ok
run action \"0x1B9D0D\"
save document as \"Two Links\"
expect dialog \"0x1B9B00\" 311
press ok
expect alert \"only one variable link\" answer \"OK\"
run action \"0x1B9D31\"
idle until-quiet
" "${WORK}/refused.log" out)
set(refused "")
if(EXISTS "${WORK}/refused.log")
  file(READ "${WORK}/refused.log" refused)
endif()
string(FIND "${refused}" "306:" at)
if(NOT at EQUAL -1)
  fail("the module heard of a merge the box refused:\n${refused}")
endif()

if(NOT failed)
  file(REMOVE_RECURSE "${WORK}")
endif()
