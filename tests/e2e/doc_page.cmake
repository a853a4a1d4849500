# A docs/ page as a user follows it: its `sh` blocks run as written, one after the other, in a scratch
# folder, and what they print holds every line its `output` blocks quote (DocPage.cmake).
#
#   cmake -DTREE=<installed host tree> -DSOURCE=<repository> -DPAGE=<page, e.g. rules.md>
#         -DMIN_BLOCKS=<n> -DWORK=<scratch folder> -P doc_page.cmake
cmake_minimum_required(VERSION 3.20)
foreach(var TREE SOURCE PAGE MIN_BLOCKS WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "doc_page.cmake needs -D${var}=...")
  endif()
endforeach()
include("${CMAKE_CURRENT_LIST_DIR}/DocPage.cmake")
run_doc_page(PAGE "${SOURCE}/docs/${PAGE}" TREE "${TREE}" SOURCE "${SOURCE}" WORK "${WORK}"
             MIN_BLOCKS ${MIN_BLOCKS})
file(REMOVE_RECURSE "${WORK}")
