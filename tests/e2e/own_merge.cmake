# docs/own-merge.md as a newcomer follows it: its `sh` blocks, run as written one after the other in a
# scratch folder, merge an own three-column CSV into an own one-frame template. The merge must print its
# summary line, naming the data file by its full path, and the merged document must hold one page per
# record with that record's values. The frames the page makes print the story UIDs it names; the
# definitions file the host wrote back is the owner's only, in CR LF lines, and an edit of it by hand
# (an empty field shown as nothing) is read and kept. The installed tree the page sends a reader to is
# the one scripts/main.sh keeps.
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
    "text frame 22 added to spread 1, story 24"
    "text frame 26 added to spread 1, story 28"
    "text 33 \"Leo Park walks  in Turku.\\u000D\""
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

set(definitions "${WORK}/own-merge/roaming/Talvern/Lumivare/Record Definitions")
execute_process(COMMAND stat -c %a "${definitions}" OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT mode STREQUAL "600")
  message(SEND_ERROR "the written-back definitions file has mode ${mode}, not 600")
  set(failed TRUE)
endif()
# Read as bytes: a text read drops the CRs. The edit is kept in the extraction record "Pet", and
# every line ends in CR LF.
file(READ "${definitions}" hex HEX)
string(REGEX REPLACE "(..)" " \\1" bytes "${hex}")
string(HEX "\t\t3 nodata;\r\n" edit_hex)
string(REGEX REPLACE "(..)" " \\1" edit_bytes "${edit_hex}")
string(FIND "${bytes}" "${edit_bytes}" at)
if(at EQUAL -1)
  message(SEND_ERROR "the written-back definitions file does not hold the page's edit \"3 nodata;\"")
  set(failed TRUE)
endif()
string(REGEX MATCHALL " 0a" line_ends "${bytes}")
string(REGEX MATCHALL " 0d 0a" crlf_ends "${bytes}")
list(LENGTH line_ends line_count)
list(LENGTH crlf_ends crlf_count)
if(line_count EQUAL 0 OR NOT line_count EQUAL crlf_count)
  message(SEND_ERROR "the written-back definitions file has ${line_count} lines, ${crlf_count} ending in CR LF")
  set(failed TRUE)
endif()

file(READ "${SOURCE}/scripts/main.sh" main_job)
string(FIND "${main_job}" "host=\"$PWD/build/main-job/host\"" kept)
file(READ "${SOURCE}/docs/own-merge.md" page)
string(FIND "${page}" "DTPHOST=\"$PWD/build/main-job/host/dtphost\"" named)
if(kept EQUAL -1 OR named EQUAL -1)
  message(SEND_ERROR "the page and scripts/main.sh do not name the same kept host tree, build/main-job/host")
  set(failed TRUE)
endif()
if(failed)
  message(FATAL_ERROR "the merge of docs/own-merge.md is not what the page says")
endif()
