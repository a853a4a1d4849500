# The rules palette on the examples, in one run of dtphost: a frame added to a copy of the template, the
# palette shown by the main plug-in's action, its builder button making the box rule "NotLeeds" (City is
# "Leeds": Delete Frame) and the page rule "Plain", tested on records 4 and 1; the frame tagged with
# "NotLeeds" with the search key the palette opens with (its remove button and indicators, and its icon
# when drawn), an emptied search key refused with a word why, and, with nothing selected, page 1 tagged
# with "Plain"; the report listing both and cancelled. The saved template then merges into six
# pages, each with a copy of the frame but Maya Patel's, of Leeds.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder> -P rules_palette_merge.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")

function(expect_line printed line)
  string(FIND "${printed}" "${line}" at)
  if(at EQUAL -1)
    fail("missing: ${line}")
  endif()
endfunction()

# The frame's UID is the template's next; its bounds name it in the dump.
set(frame 39)
set(bounds "400 600 500 700")
set(palette "panel \"0xE6393\"")
run_script(palette "open document \"Template\"
add frame spread 1 bounds ${bounds}
run action \"0x1B9D11\"
expect dialog \"0xE6300\" 250
  press \"0xE6312\"
  press \"0xE6312\"
  press \"0xE630D\"
  press \"0xE630A\"
  press \"0xE6317\"
  press ok
expect dialog \"0xE6300\" 253
  set \"0xE6325\" \"Plain\"
  select \"0xE6327\" 2
  press ok
expect dialog \"0xE6300\" 253
  set \"0xE6325\" \"NotLeeds\"
  select \"0xE6327\" 1
  press ok
expect dialog \"0xE6300\" 710
  select \"0xE633A\" text \"City\"
  select \"0xE633B\" text \"is\"
  set \"0xE633C\" \"Leeds\"
  select \"0xE6333\" 1
  select \"0xE6355\" text \"Delete Frame\"
  press ok
expect dialog \"0xE6300\" 257
  set \"0xE6384\" \"4\"
  check \"0xE638D\" on
  show
  press \"0xE6385\"
  press \"0xE6385\"
  press \"0xE6385\"
  show
  press cancel
${palette} press \"0xE6394\"
select items ${frame}
${palette} select \"0xE6396\" text \"NotLeeds\"
${palette} press \"0xE6399\"
${palette} show
draw item ${frame}
${palette} set \"0xE6398\" \"\"
expect alert \"the Search Key field is empty\"
${palette} press \"0xE6399\"
deselect
${palette} select \"0xE6396\" text \"Plain\"
${palette} set \"0xE6398\" \"1\"
${palette} press \"0xE6399\"
expect dialog \"0xE6300\" 259
  show
  press cancel
${palette} press \"0xE639B\"
save document
expect dialog \"0x1B9B00\" 311
  press ok
run action \"0x1B9D35\"
idle until-quiet
save document as \"Merged\"
dump document
" printed)

expect_line("${printed}" "action 0x1B9D11 \"Rules Palette\" run")
expect_line("${printed}" "static-text \"If \\\"Leeds\\\" is \\\"Leeds\\\", then Delete Frame [TRUE]")
expect_line("${printed}" "static-text \"If \\\"Kingsport\\\" is \\\"Leeds\\\", then Delete Frame [false]")
expect_line("${printed}" "panel 0xE6393:   widget 0xE6398 edit-text \"1\" at")
expect_line("${printed}" "panel 0xE6393:   widget 0xE639A button \"Remove Frame Rule\" at")
expect_line("${printed}" "alert warning \"Nothing was tagged: the Search Key field is empty.")
expect_line("${printed}" "panel 0xE6393:   widget 0xE63A2 static-text \"0,0.623529,0.933333\" at")
expect_line("${printed}" "adornment 0xE6320 order 256\ndrawicon 0xE6300 20015 ")
expect_line("${printed}" "panel 0xE6393: press 0xE6399 \"Tag Page (1)\"")
expect_line("${printed}" "row 0: \"\" \"NotLeeds\" \"Box\" \"1\" \"OK\"\ndialog 0xE6300 view 259:       row 1: \"\" \"Plain\" \"Page\" \"1\" \"OK\"\n")
expect_line("${printed}" "status \"Embedded Definition: 6 records from ${WORK}/examples/people.csv -> 6 pages\"")

# The pages by UID, and the pages holding a copy of the frame.
string(REGEX MATCHALL "\npage [0-9]+ \"[0-9]+\"" pages "${printed}")
list(LENGTH pages page_count)
if(NOT page_count EQUAL 6)
  fail("the merged document has ${page_count} pages, expected 6")
endif()
foreach(page IN LISTS pages)
  string(REGEX MATCH "page ([0-9]+) \"([0-9]+)\"" parts "${page}")
  set(page_name_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
string(REGEX MATCHALL "\nitem [0-9]+ class [^\n]* bounds ${bounds} owner page [0-9]+" frames "${printed}")
set(on_pages "")
foreach(line IN LISTS frames)
  string(REGEX MATCH "owner page ([0-9]+)" parts "${line}")
  list(APPEND on_pages "${page_name_${CMAKE_MATCH_1}}")
endforeach()
if(NOT on_pages STREQUAL "1;2;3;5;6")
  fail("the frame lies on the pages [${on_pages}], expected all but Maya Patel's [1;2;3;5;6]")
endif()
if(failed)
  message("${printed}")
  message(FATAL_ERROR "the rules palette did not run as expected")
endif()
file(REMOVE_RECURSE "${WORK}")
