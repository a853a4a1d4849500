# The PDF page dialog as a user reaches it: on a copy of the examples' template a two-page PDF is placed
# into a new frame, the frame selected and "Set PDF Page Number" run. Page 2 with OK gives the frame its
# page options and the page-number mark; a page that is no number keeps the dialog open; Cancel after
# edits changes nothing; Remove takes both away and closes; opened again, Remove is disabled.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder>
#         -P pdf_page_dialog.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")

file(COPY "${CMAKE_CURRENT_LIST_DIR}/../fixtures/host/placed/two-pages.pdf" DESTINATION "${WORK}/run")
set(add "open document \"Template\"\nadd frame spread 1 bounds 400 600 500 700\n")
run_script(probe "${add}" out)
if(NOT out MATCHES "\nframe ([0-9]+) added to spread 1")
  message(FATAL_ERROR "no frame added in:\n${out}")
endif()
set(frame "${CMAKE_MATCH_1}")
set(open "${add}place \"two-pages.pdf\" into frame ${frame}\nselect items ${frame}\n")
set(action "run action \"0x1B9D3E\"\n")

# The frame's page-item records (hex) and adornments in a dump. The options are the record 'zidQ'
# (hex 7A696451), the page-number label the adornment class 0x1B9E18 (1809944).
function(frame_marks dump out)
  string(REGEX MATCHALL "field ${frame} (pageItemTagData.blob|adornmentList.adornments) [^\n]*" lines "${dump}")
  set(marks "")
  foreach(line IN LISTS lines)
    if(line MATCHES "7A696451" OR line MATCHES "1809944")
      list(APPEND marks "${line}")
    endif()
  endforeach()
  set(${out} "${marks}" PARENT_SCOPE)
endfunction()
# '"pageNumber":2' in hex.
set(page2 "22706167654E756D626572223A32")

run_script(set "${open}expect dialog \"0x1B9B00\" 312
show
set \"0x1DB40A\" \"x\"
press ok
set \"0x1DB40A\" \"0\"
press ok
set \"0x1DB40A\" \"2\"
press ok
${action}save document as \"set.dtpdoc\"
" out)
foreach(expected "widget 0x1DB40A edit-text \"1\"" "widget 0x1DB40B button \"Remove\" disabled")
  if(NOT out MATCHES "${expected}")
    fail("the dialog on a frame without options does not show ${expected}:\n${out}")
  endif()
endforeach()
string(REGEX MATCHALL "press 0xFE0101 \"OK\"" oks "${out}")
list(LENGTH oks okCount)
if(NOT out MATCHES "view 312 \"PDF Page\" closed -> OK" OR NOT okCount EQUAL 3)
  fail("the page numbers x and 0 did not keep the dialog open:\n${out}")
endif()
execute_process(COMMAND "${TREE}/dtphost" dump "${WORK}/run/set.dtpdoc" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
frame_marks("${dump}" marks)
if(NOT marks MATCHES "${page2}" OR NOT marks MATCHES "1809944")
  fail("the frame lacks its page options or its mark after OK: [${marks}]")
endif()

run_script(remove "open document \"set.dtpdoc\"\nselect items ${frame}\nexpect dialog \"0x1B9B00\" 312
set \"0x1DB40A\" \"3\"
check \"0x1DB463\" off
press cancel
${action}save document as \"cancelled.dtpdoc\"
expect dialog \"0x1B9B00\" 312
show
press \"0x1DB40B\"
${action}save document as \"removed.dtpdoc\"
expect dialog \"0x1B9B00\" 312
show
press cancel
${action}" out)
if(NOT out MATCHES "widget 0x1DB40A edit-text \"2\"")
  fail("the dialog does not show the frame's page 2:\n${out}")
endif()
string(FIND "${out}" "widget 0x1DB40B button \"Remove\" disabled" disabledAt)
string(FIND "${out}" "press 0x1DB40B" removeAt)
if(disabledAt LESS removeAt)
  fail("Remove is disabled on a frame with options, or enabled after the remove:\n${out}")
endif()
execute_process(COMMAND "${TREE}/dtphost" dump "${WORK}/run/cancelled.dtpdoc" OUTPUT_VARIABLE dump)
frame_marks("${dump}" cancelled)
if(NOT cancelled STREQUAL marks)
  fail("Cancel changed the frame's options: [${cancelled}], before [${marks}]")
endif()
execute_process(COMMAND "${TREE}/dtphost" dump "${WORK}/run/removed.dtpdoc" OUTPUT_VARIABLE dump)
frame_marks("${dump}" removed)
if(NOT removed STREQUAL "")
  fail("Remove left the frame's options: [${removed}]")
endif()

if(failed)
  message(FATAL_ERROR "pdf_page_dialog failed")
endif()
