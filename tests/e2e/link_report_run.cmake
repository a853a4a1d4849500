# The variable-link report of the examples' template on the installed tree, seeded as the main job is,
# with the companion fixture module (TestCompanion, on 'AQMf') installed beside the plug-ins: the report
# merge (0x1B9D38) opens its dialog without waiting, the dialog's Save is pressed and its chooser
# answered, and the file holds, byte for byte, the title line and one row per link of the template, each
# with its information line. The module's action then asks the main plug-in through 'ZidM' for the
# template's description (selector 612), which lists the link "Name" with its two text links.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DTEST_MODULES=<fixture modules>
#         -DWORK=<scratch folder> -P link_report_run.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")
if(NOT DEFINED TEST_MODULES)
  message(FATAL_ERROR "link_report_run.cmake needs -DTEST_MODULES=...")
endif()

# The installed tree is linked rather than copied: the sanitised plug-ins are large and never written.
file(GLOB_RECURSE tree_files RELATIVE "${TREE}" "${TREE}/Plug-Ins/*" "${TREE}/Resources/*")
foreach(tree_file IN LISTS tree_files)
  get_filename_component(folder "${WORK}/install/${tree_file}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(CREATE_LINK "${TREE}/${tree_file}" "${WORK}/install/${tree_file}" COPY_ON_ERROR)
endforeach()
foreach(module TestCompanion.so TestCompanion.json)
  file(CREATE_LINK "${TEST_MODULES}/${module}" "${WORK}/install/Plug-Ins/${module}" COPY_ON_ERROR)
endforeach()

file(WRITE "${WORK}/report.hostscript" [[
open document "Template"
run action "0x1B9D38"
idle until-quiet
expect file-save "Save Variable Link Report" answer "links.txt"
dialog "0x1B9B00" 281 press "0x1B9DCE"
dialog "0x1B9B00" 281 press ok
idle until-quiet
expect alert "612 0: "
run action "0x101E08"
]])
execute_process(COMMAND "${TREE}/dtphost" --install "${WORK}/install" --roaming "${WORK}/roaming"
                        run "${WORK}/report.hostscript"
                WORKING_DIRECTORY "${WORK}/run"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "the report script failed (exit ${rc}):\n${out}--- stderr\n${err}")
endif()
foreach(line "dialog 0x1B9B00 view 281 \"Variable Link Report\" opened"
             "file-save chooser \"Save Variable Link Report\" -> \"links.txt\""
             "dialog 0x1B9B00 view 281 \"Variable Link Report\" closed -> OK")
  string(FIND "${out}" "${line}\n" at)
  if(at EQUAL -1)
    fail("the run did not print ${line}:\n${out}")
  endif()
endforeach()

# Quitting while the report's dialog is still open leaves nothing behind (the sanitizers would say so on
# standard error).
file(WRITE "${WORK}/quit.hostscript" [[
open document "Template"
run action "0x1B9D38"
idle until-quiet
]])
execute_process(COMMAND "${TREE}/dtphost" --install "${WORK}/install" --roaming "${WORK}/roaming"
                        run "${WORK}/quit.hostscript"
                WORKING_DIRECTORY "${WORK}/run"
                RESULT_VARIABLE rc OUTPUT_VARIABLE quit_out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  fail("quitting with the report's dialog open failed (exit ${rc}):\n${quit_out}--- stderr\n${err}")
endif()

# The template's links in the order the walk meets them; every link carries the rule of its own name.
set(expected "Link Name\tRule Name\tSequence\tLink Type\tPage\tStatus\r\n")
foreach(link "Name 1" "City 3" "Zip 4" "City 3" "Street 2" "Name 1")
  string(REPLACE " " ";" link "${link}")
  list(GET link 0 name)
  list(GET link 1 field)
  string(APPEND expected "${name}\t${name}\t1\tText\t1\tOK\r\n")
  string(APPEND expected "Uses the field \"${name}\", field number ${field}.\r\n\r\n")
endforeach()
file(WRITE "${WORK}/expected.txt" "${expected}")
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/expected.txt" "${WORK}/run/links.txt"
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  file(READ "${WORK}/run/links.txt" written)
  fail("the saved report is not as expected:\n${written}")
endif()

# The alert prints the text with its quotes escaped.
set(name_entry [[{ \"name\" : \"Name\", \"fieldNumber\" : 1, \"sqlFragment\" : \"\", \"httpFragment\" : \"\", \"textLinkRefCount\" : 2, ]])
string(FIND "${out}" "alert information \"612 0: { \\\"documentInfo\\\" : { \\\"name\\\" : \\\"Template\\\"" at)
string(FIND "${out}" "${name_entry}" name_at)
if(at EQUAL -1 OR name_at EQUAL -1)
  fail("the module's description of the template does not list Name with two text links:\n${out}")
endif()

if(failed)
  message(FATAL_ERROR "link_report_run failed")
endif()
