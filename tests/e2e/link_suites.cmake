# The link selection suites on the installed tree: the examples' template with a table added offers
# the text suite on a text selection, the table suite on a cell selection and the frame suite on a
# layout selection; "Clear Selection Range" (0x1B9B2A) takes the link off the selected "Name", and undo
# gives it back.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder> -P link_suites.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")

# The story that holds "Name" alone, a table in it and a frame; a first run finds their numbers, which
# the same steps make again.
set(add "open document \"Template\"\nadd table 24 4 1 2\nadd frame spread 1 bounds 72 320 540 344\n")
run_script(probe "${add}" out)
if(NOT out MATCHES "table ([0-9]+) added to story 24")
  message(FATAL_ERROR "no table added in:\n${out}")
endif()
set(table "${CMAKE_MATCH_1}")
if(NOT out MATCHES "\nframe ([0-9]+) added to spread 1")
  message(FATAL_ERROR "no frame added in:\n${out}")
endif()
set(frame "${CMAKE_MATCH_1}")

run_script(suites "${add}select text 24 0 4\nlist selection\nselect cells ${table} 0 0 1 2\nlist selection\nselect items ${frame}\nlist selection\n" out)
foreach(expected "selection: text story 24 range 0 4 suites [^\n]*0x1B9B02"
                 "selection: cells table ${table} area 0 0 1 2 suites [^\n]*0x1B9B03"
                 "selection: items ${frame} suites [^\n]*0x1B9D01")
  if(NOT out MATCHES "${expected}")
    fail("the selection did not offer the suite: ${expected} in\n${out}")
  endif()
endforeach()

# The link runs of story 24 in a dump: "START LENGTH" of each run that carries the VDP link attribute.
function(links_of dump out)
  string(REGEX MATCHALL "run 24 character [0-9]+ [0-9]+ [^\n]*0xC3906{" runs "${dump}")
  set(${out} "${runs}" PARENT_SCOPE)
endfunction()
run_script(clear "open document \"Template\"\nselect text 24 0 4\ndump document\nprint \"clear\"\nrun action \"0x1B9B2A\"\ndump document\nprint \"undo\"\nundo\ndump document\n" out)
string(FIND "${out}" "print: clear\n" clearAt)
string(FIND "${out}" "print: undo\n" undoAt)
if(clearAt EQUAL -1 OR undoAt EQUAL -1)
  message(FATAL_ERROR "the clear script stopped early:\n${out}")
endif()
string(SUBSTRING "${out}" 0 ${clearAt} before)
math(EXPR clearLength "${undoAt} - ${clearAt}")
string(SUBSTRING "${out}" ${clearAt} ${clearLength} cleared)
string(SUBSTRING "${out}" ${undoAt} -1 undone)
links_of("${before}" linksBefore)
links_of("${cleared}" linksCleared)
links_of("${undone}" linksUndone)
if(linksBefore STREQUAL "")
  fail("the template's \"Name\" has no link:\n${before}")
endif()
if(NOT linksCleared STREQUAL "")
  fail("the link is still there after the clear: ${linksCleared}")
endif()
if(NOT cleared MATCHES "text 24 \"Name")
  fail("the clear changed the text:\n${cleared}")
endif()
if(NOT linksUndone STREQUAL linksBefore)
  fail("undo gave [${linksUndone}], the template had [${linksBefore}]")
endif()

if(NOT failed)
  file(REMOVE_RECURSE "${WORK}")
endif()
