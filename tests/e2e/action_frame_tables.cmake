# An action frame and a variable table made by a user on a two-page template of the examples' links, then
# merged (0x1B9D35). The Street frame of page 1 is made an action frame (dialog 317: the text contains
# "(no street)", mark the page) and a table of a Street row and a City row a variable table (dialog 316: a
# cell contains "(no street)", always delete the rows). Record 3 has no street: its first page (page 5)
# loses its Street row and is marked, so page 6 starts a section numbered 5; every other page keeps both
# rows and its number. Each record's copies of the spreads keep the table's attribute and the frame's tag.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder>
#         -P action_frame_tables.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")

# The Street tags name no rule: the merged text then shows the link's own "(no street)".
run_script(tables [[
new document "Tables" pages 2
add frame spread 1 bounds 72 72 540 96 text
insert text 28 0 "<!$1;Name;Name:Name>"
add frame spread 1 bounds 72 96 540 120 text
insert text 32 0 "<!$1;Street:Street>"
add frame spread 1 bounds 72 144 540 300 text
add table 36 0 2 2
cell text 38 0 0 "Street"
cell text 38 0 1 "<!$1;Street:Street>"
cell text 38 1 0 "City"
cell text 38 1 1 "<!$1;City;City:City>"
add frame spread 2 bounds 72 72 540 96 text
insert text 41 0 "<!$1;Zip;Zip:Zip>"
add style paragraph "Highlight"
run action "0x1B9C00"
select items 30
expect dialog "0x1B9B00" 317
select "0x1DB44B" text "Text contains"
set "0x1DB44C" "(no street)"
select "0x1DB44E" text "Mark the page"
press ok
run action "0x1B9D43"
select cells 38 0 0 1 1
expect dialog "0x1B9B00" 316
select "0x1DB441" text "A cell contains"
set "0x1DB442" "(no street)"
select "0x1DB444" text "Always delete the rows"
press ok
run action "0x1B9D40"
save document as "Tables"
close document
open document "Tables"
expect dialog "0x1B9B00" 311
press ok
run action "0x1B9D35"
idle until-quiet
save document as "Merged"
]] out)
foreach(line
    "dialog 0x1B9B00 view 317 \"New Action Frame\" closed -> OK"
    "dialog 0x1B9B00 view 316 \"New Variable Table\" closed -> OK"
    "status \"Embedded Definition: 6 records from ${WORK}/examples/people.csv -> 12 pages\"")
  string(FIND "${out}" "${line}\n" at)
  if(at EQUAL -1)
    fail("the run did not print: ${line}")
  endif()
endforeach()

execute_process(COMMAND "${TREE}/dtphost" dump "${WORK}/run/Merged"
                RESULT_VARIABLE rc OUTPUT_VARIABLE dump ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dtphost dump failed (exit ${rc}):\n${err}")
endif()

# Page names in page order (the master page has none).
string(REGEX MATCHALL "\npage [0-9]+ \"[0-9]+\" spread " pages "${dump}")
set(names "")
foreach(page IN LISTS pages)
  string(REGEX REPLACE "\npage [0-9]+ \"([0-9]+)\" spread " "\\1" name "${page}")
  list(APPEND names "${name}")
endforeach()
if(NOT names STREQUAL "1;2;3;4;5;5;6;7;8;9;10;11")
  fail("the merged pages are named ${names}, expected 1 to 5, then 5 to 11")
endif()
string(REGEX MATCHALL "\nsection [0-9]+ page [0-9]+ [^\n]*" sections "${dump}")
list(LENGTH sections section_count)
if(NOT section_count EQUAL 1 OR NOT sections MATCHES "start 5 style arabic")
  fail("the merged document's sections: ${sections}; expected one starting at 5")
endif()

# Each table's Street-or-City cell of its first row, and how many tables have a second row.
string(REGEX MATCHALL "\ncell [0-9]+ 0 1 spans 1 1 text \"[^\"]*\"" first_rows "${dump}")
set(firsts "")
foreach(cell IN LISTS first_rows)
  string(REGEX REPLACE ".*text \"([^\"]*)\"" "\\1" text "${cell}")
  list(APPEND firsts "${text}")
endforeach()
set(wanted "12 Harbour Road;Lindenweg 4;Uppsala;Suite 5, Dock Street;Am Markt 1;Via Roma 8")
if(NOT firsts STREQUAL wanted)
  fail("the tables' first rows show ${firsts}, expected ${wanted}")
endif()
string(REGEX MATCHALL "\ncell [0-9]+ 1 1 " second_rows "${dump}")
list(LENGTH second_rows second_count)
if(NOT second_count EQUAL 5)
  fail("${second_count} tables kept a second row, expected 5")
endif()

# The copies keep the variable table's attribute and the action frame's tag ('zidP' in its tag data).
string(REGEX MATCHALL "\ntable-attribute [0-9]+ 0xE2C19" table_tags "${dump}")
list(LENGTH table_tags table_tag_count)
string(REGEX MATCHALL "\nfield [0-9]+ pageItemTagData.blob \"[0-9A-F]*7A696450" frame_tags "${dump}")
list(LENGTH frame_tags frame_tag_count)
if(NOT table_tag_count EQUAL 6 OR NOT frame_tag_count EQUAL 6)
  fail("the merged document has ${table_tag_count} variable tables and ${frame_tag_count} action frames, expected 6 of each")
endif()
