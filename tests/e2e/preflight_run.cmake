# A preflight of the examples' template on the installed tree, seeded as the main job is, with the
# companion fixture module (TestCompanion, on 'AQMf') installed beside the plug-ins: a script adds a frame
# to a copy of the template, selects it and has the module link it to the picture link "Photo" through
# 'ZidM' (580, then 1270), saves it and runs the preflight (0x1B9D3B). The data file is confirmed (311);
# the report dialog (299) lists the six records' photos, clara.png missing, and its report and asset list
# are saved: the report ends with clara.png's missing line, and the asset list's folder holds the five
# photos that are there, the list naming clara.png as missing.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DTEST_MODULES=<fixture modules>
#         -DWORK=<scratch folder> -P preflight_run.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")
if(NOT DEFINED TEST_MODULES)
  message(FATAL_ERROR "preflight_run.cmake needs -DTEST_MODULES=...")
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
file(MAKE_DIRECTORY "${WORK}/run/assets")

# The added frame's UID is the template's next.
file(WRITE "${WORK}/preflight.hostscript" [[
open document "Template"
add frame spread 1 bounds 400 600 500 700
select items 39
expect alert "1270 item 39: 0"
run action "0x101E07"
save document
expect dialog "0x1B9B00" 311
press ok
expect dialog "0x1B9B00" 299
show
press "0x1B9EDC"
press "0x1B9EED"
press ok
expect file-save "Save Preflight Report" answer "report.txt"
expect file-save "Save Asset List" answer "assets/Assets.xml"
run action "0x1B9D3B"
idle until-quiet
]])
execute_process(COMMAND "${TREE}/dtphost" --install "${WORK}/install" --roaming "${WORK}/roaming"
                        run "${WORK}/preflight.hostscript"
                WORKING_DIRECTORY "${WORK}/run"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "the preflight script failed (exit ${rc}):\n${out}--- stderr\n${err}")
endif()
set(rows "")
foreach(photo anna zoe oskar maya jonas)
  list(APPEND rows "\"${photo}.png\" \"Generic\" \"Picture\" \"OK\"")
endforeach()
list(APPEND rows "\"clara.png\" \"Generic\" \"Picture\" \"Missing\"")
set(row_number 0)
foreach(row IN LISTS rows)
  string(FIND "${out}" "dialog 0x1B9B00 view 299:     row ${row_number}: ${row}\n" at)
  if(at EQUAL -1)
    fail("the report dialog does not show row ${row_number}: ${row}:\n${out}")
  endif()
  math(EXPR row_number "${row_number} + 1")
endforeach()
string(FIND "${out}" "widget 0x1B9EE1 list-box (row 0 of 6)" at)
if(at EQUAL -1)
  fail("the report dialog does not list six assets:\n${out}")
endif()

# The report's last line, byte for byte.
file(READ "${WORK}/run/report.txt" report HEX)
string(HEX "clara.png\tMissing\tclara.png\r\n" tail)
string(LENGTH "${report}" report_length)
string(LENGTH "${tail}" tail_length)
if(report_length LESS tail_length)
  fail("the report file is too short")
else()
  math(EXPR at "${report_length} - ${tail_length}")
  string(SUBSTRING "${report}" ${at} -1 report_tail)
  if(NOT report_tail STREQUAL tail)
    file(READ "${WORK}/run/report.txt" written)
    fail("the report does not end with clara.png's missing line:\n${written}")
  endif()
endif()

# The asset list's folder: the five photos copied byte for byte, and the list naming clara.png missing.
foreach(photo anna zoe oskar maya jonas)
  file(SHA256 "${WORK}/examples/photos/${photo}.png" original)
  if(NOT EXISTS "${WORK}/run/assets/${photo}.png")
    fail("the asset list's folder has no copy of ${photo}.png")
  else()
    file(SHA256 "${WORK}/run/assets/${photo}.png" copy)
    if(NOT copy STREQUAL original)
      fail("the copy of ${photo}.png differs from the photo")
    endif()
  endif()
endforeach()
if(EXISTS "${WORK}/run/assets/clara.png")
  fail("the missing clara.png has a copy")
endif()
file(READ "${WORK}/run/assets/Assets.xml" assets)
string(FIND "${assets}" "\t<asset name=\"clara.png\" src=\"\" dest=\"\" status=\"MISSING\"></asset>\n" at)
if(at EQUAL -1)
  fail("the asset list does not name clara.png as missing:\n${assets}")
endif()

if(failed)
  message(FATAL_ERROR "preflight_run failed")
endif()
