# Rows of the variable-link palette dragged onto the layout, on the examples' seeded roaming folder:
# onto a text frame whose caret follows "Dear " (the link goes in at the caret), onto a frame of another
# story that ends in a table (before that story's own end, not into the cell), into a cell (at its end),
# onto an empty graphic frame and onto a text frame's inset (frame links). Each drop shows its cursor and
# is one undoable step. With the key field emptied no drag starts.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder> -P var_link_drag.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")

# Backslashes (a story's \u000D) would be read as escapes by the failure messages.
function(run_plain name text out)
  run_script(${name} "${text}" printed)
  string(REPLACE "\\" "/" printed "${printed}")
  set(${out} "${printed}" PARENT_SCOPE)
endfunction()

set(panel "\"0x1B9B00\"")
set(fields "\"0x1B9E92\"")
# The key field takes typing once 22128 is off; the second frame's story ends in a table of two cells.
set(make "new document
add frame spread 1 bounds 72 72 540 144 text
add frame spread 1 bounds 72 200 540 300 text
add frame spread 1 bounds 72 400 300 500
frame options 26 insets 10 10 10 10
insert text 24 0 \"Dear ,\"
insert text 28 0 \"Total\"
add table 28 5 1 2
cell text 31 0 1 \"ab\"
run action \"0x1B9D10\"
idle for 500
expect dialog \"0x1B9B00\" 251
check \"0x1B9B98\" off
press ok
run action \"0x1B9B18\"
")
set(drops "select text 24 5 0
drag ${panel} ${fields} row 0 to item 22
list story 24
print \"other story\"
drag ${panel} ${fields} row 0 to item 26
list story 28
print \"cell\"
drag ${panel} ${fields} row 1 to cell 31 0 1
list story 28
print \"graphic\"
drag ${panel} ${fields} row 0 to item 30
print \"inset\"
drag ${panel} ${fields} row 0 to item 26 at 75 205
dump document
print \"undo\"
undo
undo
undo
list story 28
print \"no key\"
panel ${panel} set \"0x1B9B02\" \"\"
drag ${panel} ${fields} row 1 to item 22
")
run_plain(drops "${make}${drops}" out)

if(NOT out MATCHES "text frame 22 added to spread 1, story 24\ntext frame 26 added to spread 1, story 28\nframe 30 added")
  message(FATAL_ERROR "the frames were not made as the script expects:\n${out}")
endif()
foreach(mark "other story" cell graphic inset undo "no key")
  string(FIND "${out}" "print: ${mark}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the script did not run through:\n${out}")
  endif()
  list(APPEND marks ${at})
endforeach()
list(GET marks 0 otherAt)
list(GET marks 1 cellAt)
list(GET marks 2 graphicAt)
list(GET marks 3 insetAt)
list(GET marks 4 undoAt)
list(GET marks 5 noKeyAt)
string(SUBSTRING "${out}" 0 ${otherAt} caret)
math(EXPR length "${cellAt} - ${otherAt}")
string(SUBSTRING "${out}" ${otherAt} ${length} other)
math(EXPR length "${graphicAt} - ${cellAt}")
string(SUBSTRING "${out}" ${cellAt} ${length} cell)
math(EXPR length "${insetAt} - ${graphicAt}")
string(SUBSTRING "${out}" ${graphicAt} ${length} graphic)
math(EXPR length "${undoAt} - ${insetAt}")
string(SUBSTRING "${out}" ${insetAt} ${length} inset)
math(EXPR length "${noKeyAt} - ${undoAt}")
string(SUBSTRING "${out}" ${undoAt} ${length} undone)
string(SUBSTRING "${out}" ${noKeyAt} -1 noKey)

if(NOT caret MATCHES "drag 0x1B9E92 row 0 to item 22 at 306 108\npanel 0x1B9B00: cursor 20734, dropped\n")
  fail("a drop on the text frame did not show the text cursor:\n${caret}")
endif()
if(NOT caret MATCHES "\ntext 24 \"Dear «City» ,/u000D\"")
  fail("the link did not go in at the caret:\n${caret}")
endif()
if(NOT caret MATCHES "\nrun 24 character 5 6 style root 0xC3906")
  fail("«City» is not tagged by the plug-in:\n${caret}")
endif()
if(NOT other MATCHES "\ntext 28 \"Total/u0016«City» /u000D/u000D")
  fail("a drop on the other frame did not end that story's own text:\n${other}")
endif()
if(NOT other MATCHES "cell 31 0 1 spans 1 1 text \"ab\"")
  fail("a drop on the frame went into the table:\n${other}")
endif()
if(NOT cell MATCHES "cursor 20734, dropped" OR NOT cell MATCHES "cell 31 0 1 spans 1 1 text \"ab«Name» \"")
  fail("a drop into the cell did not end the cell:\n${cell}")
endif()
if(NOT graphic MATCHES "row 0 to item 30 at 186 450\npanel 0x1B9B00: cursor 20733, dropped")
  fail("a drop on the graphic frame did not show the frame cursor:\n${graphic}")
endif()
if(NOT inset MATCHES "row 0 to item 26 at 75 205\npanel 0x1B9B00: cursor 20735, dropped")
  fail("a drop on the frame's inset did not show the edge cursor:\n${inset}")
endif()
# Both frame links are on their items: the graphic frame's and the text frame's.
string(REGEX MATCHALL "\nfield (26|30) pageItemTagData.blob \"[0-9A-F]+\"" links "${inset}")
list(LENGTH links count)
if(NOT count EQUAL 2)
  fail("the dump does not hold frame links of items 26 and 30:\n${inset}")
endif()
if(NOT undone MATCHES "undo \"Assign Variable Link\"\nundo \"Assign Variable Link\"\nundo \"Assign Variable Link\"" OR
   NOT undone MATCHES "cell 31 0 1 spans 1 1 text \"ab\"")
  fail("each drop is not its own undoable step:\n${undone}")
endif()
if(NOT noKey MATCHES "row 1 to item 22 at 306 108\npanel 0x1B9B00: no drag")
  fail("a drag with the key emptied started:\n${noKey}")
endif()

if(NOT failed)
  file(REMOVE_RECURSE "${WORK}")
endif()
