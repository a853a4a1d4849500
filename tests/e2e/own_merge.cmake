# docs/own-merge.md as a newcomer follows it: its `sh` blocks, run as written one after the other in a
# scratch folder, merge an own three-column CSV into an own one-frame template. The merge must print its
# summary line, naming the data file by its full path, and the merged document must hold one page per
# record with that record's values.
#
#   cmake -DTREE=<installed host tree> -DSOURCE=<repository> -DWORK=<scratch folder> -P own_merge.cmake
cmake_minimum_required(VERSION 3.20)
foreach(var TREE SOURCE WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "own_merge.cmake needs -D${var}=...")
  endif()
endforeach()
include("${CMAKE_CURRENT_LIST_DIR}/DocPage.cmake")
run_doc_page(PAGE "${SOURCE}/docs/own-merge.md" TREE "${TREE}" SOURCE "${SOURCE}" WORK "${WORK}" MIN_BLOCKS 4
             OUTPUT out)
set(failed FALSE)
foreach(line
    "document \"Template\" saved as \"Template\""
    "status \"Embedded Definition: 3 records from ${WORK}/own-merge/pets.csv -> 3 pages\""
    "saved as \"Merged\"")
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "the page's commands did not print: ${line}")
    set(failed TRUE)
  endif()
endforeach()
file(READ "${WORK}/own-merge/merged.txt" dump)
foreach(text "Ida Holm walks Rex in Oslo." "Leo Park walks Mia in Turku." "Sara Lund walks Bo in Aarhus.")
  string(FIND "${dump}" "${text}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "the merged document does not hold \"${text}\"")
    set(failed TRUE)
  endif()
endforeach()
string(REGEX MATCHALL "\npage [0-9]+ \"[^\"]+\"" pages "\n${dump}")
list(LENGTH pages page_count)
if(NOT page_count EQUAL 3)
  message(SEND_ERROR "the merged document has ${page_count} pages, not one per record (3)")
  set(failed TRUE)
endif()
if(failed)
  message(FATAL_ERROR "the merge of docs/own-merge.md is not what the page says")
endif()
