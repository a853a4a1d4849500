# A report run of one document through the report dialog (0x1B9B15, view 262) on the installed tree,
# with the examples' definitions: a script makes "Catalog", a frame whose tags name Oskar Lind's city and
# street, confirms the dialog and answers the report file's chooser. The story shows the record's values
# (his street is empty: the no-data text) and the report file holds, byte for byte, the header, the
# document line, the title line and one row per link. A second run cancels the dialog: no chooser, the
# preference file and the document as they were.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder>
#         -P report_run.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")
# The report's date is the host clock's day in the local time zone.
set(ENV{TZ} UTC)

run_script(report [[
new document "Catalog"
add frame spread 1 bounds 72 72 540 96 text
insert text 24 0 "<!$Oskar Lind;City:City> <!$Oskar Lind;Street:Street>"
run action "0x1B9C00"
save document as "Catalog"
expect dialog "0x1B9B00" 262
press ok
expect file-save "Save Report As" answer "report.txt"
run action "0x1B9B15"
idle until-quiet
list story 24
save document
]] out)
if(NOT out MATCHES "text 24 \"Uppsala \\(no street\\)\\\\u000D\"")
  fail("the story does not read \"Uppsala (no street)\":\n${out}")
endif()

set(expected "Placeholder Report\r\nDate: 01/01/2026\r\nThe report contains text and pictures.\r\n")
string(APPEND expected "Document: Catalog    DDF: Embedded Definition\r\n\r\n")
string(APPEND expected "Key\tNew Text\tVariable Link\tRule\tSearch Criteria\tPrice Style\tNotes\tDocument\tPage\t")
string(APPEND expected "Changed\tStatus\r\n")
string(APPEND expected "Oskar Lind\tUppsala\tCity\t\t\t\t\tCatalog\t1\t*\tOK\r\n")
string(APPEND expected "Oskar Lind\t(no street)\tStreet\t\t\t\t\tCatalog\t1\t*\t<No Data>\r\n")
string(APPEND expected "\r\nPictures\r\n\r\n")
file(WRITE "${WORK}/expected.txt" "${expected}")
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/expected.txt" "${WORK}/run/report.txt"
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  file(READ "${WORK}/run/report.txt" written)
  fail("the report file is not as expected:\n${written}")
endif()

# Cancel: nothing asked for, nothing written; the preference file and the document's dump as before.
file(SHA256 "${WORK}/roaming/Talvern/Config/Lumivare.prf" prefs_before)
file(RENAME "${WORK}/run/report.txt" "${WORK}/run/first-report.txt")
run_script(cancelled [[
open document "Catalog"
print "before"
dump document
expect dialog "0x1B9B00" 262
check "0x1B9C80" on
select "0x1B9C63" 1
press cancel
run action "0x1B9B15"
idle until-quiet
print "after"
dump document
]] out)
file(SHA256 "${WORK}/roaming/Talvern/Config/Lumivare.prf" prefs_after)
if(NOT prefs_before STREQUAL prefs_after)
  fail("the cancelled dialog changed the preference file")
endif()
string(FIND "${out}" "print: before" before_at)
string(FIND "${out}" "print: after" after_at)
string(FIND "${out}" "action 0x1B9B15" action_at)
math(EXPR before_length "${action_at} - ${before_at}")
string(SUBSTRING "${out}" ${before_at} ${before_length} before)
string(SUBSTRING "${out}" ${after_at} -1 after)
string(REGEX MATCH "\ndocument \"Catalog\".*" before "${before}")
string(REGEX MATCH "\ndocument \"Catalog\".*" after "${after}")
string(REGEX REPLACE "\ndialog [^\n]*" "" before "${before}")
if(before STREQUAL "" OR NOT before STREQUAL after)
  fail("the cancelled dialog changed the document:\n${before}---\n${after}")
endif()
if(EXISTS "${WORK}/run/report.txt" OR out MATCHES "chooser")
  fail("the cancelled dialog still ran the report:\n${out}")
endif()

if(failed)
  message(FATAL_ERROR "report_run failed")
endif()
