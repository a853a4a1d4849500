# Quick setup from a data file on a fresh roaming folder: a new document, the quick setup action
# (0x1B9C03), people.csv chosen; dialog 264 shows the four fields, comma, the double quote, the encoding
# entry 2 and the detected record delimiter; OK. The "Record Definitions" file then holds the fields,
# their settings and four text links, and the examples' template merges with that definition: six pages.
# The template's links name the rules of the examples' rule set, which a fresh roaming folder lacks: the
# merge ends by naming the links it could not fill.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder>
#         -P quick_setup.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")
file(REMOVE_RECURSE "${WORK}/roaming")
file(MAKE_DIRECTORY "${WORK}/roaming")
file(COPY "${EXAMPLES}/people.csv" DESTINATION "${WORK}/run")

run_script(setup "new document
expect file-open \"\" answer \"people.csv\"
expect dialog \"0x1B9B00\" 264
show
press ok
run action \"0x1B9C03\"
idle until-quiet
" out)
foreach(expected "row 0: \"1\" \"Name\"" "row 1: \"2\" \"Street\"" "row 2: \"3\" \"City\"" "row 3: \"4\" \"Zip\""
                 "widget 0x1B9CB4 drop-down \"Comma\"" "widget 0x1B9CB2 drop-down \"Double quote\""
                 "widget 0x1B9CB7 drop-down \"[^\"]*\" \\(2 of 3\\)" "widget 0x1B9CB0 drop-down \"Detect\"")
  if(NOT out MATCHES "${expected}")
    fail("dialog 264 does not show ${expected}:\n${out}")
  endif()
endforeach()

file(READ "${WORK}/roaming/Talvern/Lumivare/Record Definitions" definitions)
foreach(expected "1:\"Name\"" "2:\"Street\"" "3:\"City\"" "4:\"Zip\"" "\"Name\" keyField;" "\n\t1 fileType;"
                 "\n\t2 dataType;" "TRUE \"\\\"\" textQualifier;" "\n\t3 osType;" "/run/people.csv")
  string(FIND "${definitions}" "${expected}" at)
  if(at EQUAL -1)
    fail("\"Record Definitions\" lacks ${expected}:\n${definitions}")
  endif()
endforeach()
foreach(link Name Street City Zip)
  if(NOT definitions MATCHES "\"${link}\" extractionRecord;")
    fail("\"Record Definitions\" has no variable link ${link}:\n${definitions}")
  endif()
endforeach()

run_script(merge "open document \"Template\"
expect dialog \"0x1B9B00\" 311
press ok
expect alert \"could not be filled\"
run action \"0x1B9D35\"
idle until-quiet
save document as \"Merged\"
" out)
execute_process(COMMAND "${TREE}/dtphost" dump "${WORK}/run/Merged" OUTPUT_VARIABLE dump)
string(REGEX MATCHALL "\npage [0-9]+ \"[0-9]+\" spread" pages "${dump}")
list(LENGTH pages count)
if(NOT count EQUAL 6)
  fail("the merge made ${count} pages, not 6 (${WORK}/run/Merged)")
endif()

if(NOT failed)
  file(REMOVE_RECURSE "${WORK}")
endif()
