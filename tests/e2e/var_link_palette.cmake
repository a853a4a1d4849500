# The variable-link palette on the examples' seeded roaming folder: a caret in a new text frame, the
# palette shown, the field Name picked in its list; the assign button reads Insert and places a link of
# Name over "«Name»" followed by a space. A caret in the link then reads Replace and the key "1". The
# document, saved and merged with Build Document, has one page per record, each its name and a space.
# Remove takes the tag off again.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder> -P var_link_palette.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")

# Backslashes (a story's \u000D) would be read as escapes by the failure messages.
function(run_plain name text out)
  run_script(${name} "${text}" printed)
  string(REPLACE "\\" "/" printed "${printed}")
  set(${out} "${printed}" PARENT_SCOPE)
endfunction()

set(make "new document\nadd frame spread 1 bounds 72 72 540 144 text\n")
run_plain(probe "${make}" out)
if(NOT out MATCHES "text frame [0-9]+ added to spread 1, story ([0-9]+)")
  message(FATAL_ERROR "no story for the added frame in:\n${out}")
endif()
set(story "${CMAKE_MATCH_1}")

set(panel "panel \"0x1B9B00\"")
set(place "${make}select text ${story} 0 0\nrun action \"0x1B9D10\"\nidle for 500\n${panel} select \"0x1B9E92\" 1\n${panel} show\nprint \"pick\"\n${panel} press \"0x1B9B0F\"\nlist story ${story}\nprint \"caret\"\nselect text ${story} 2 0\n${panel} show\n")
run_plain(place "${place}save document as \"Linked\"\n" out)

string(FIND "${out}" "print: pick\n" pickAt)
string(FIND "${out}" "print: caret\n" caretAt)
if(pickAt EQUAL -1 OR caretAt EQUAL -1)
  message(FATAL_ERROR "the palette script did not run through:\n${out}")
endif()
string(SUBSTRING "${out}" 0 ${pickAt} shown)
math(EXPR length "${caretAt} - ${pickAt}")
string(SUBSTRING "${out}" ${pickAt} ${length} placed)
string(SUBSTRING "${out}" ${caretAt} -1 caret)

string(REGEX MATCHALL "0x1B9E92: row [0-9]+ [^\n]*" rows "${shown}")
foreach(field City Name Street Zip)
  if(NOT shown MATCHES "\"${field}\"")
    fail("the field list does not show ${field}:\n${shown}")
  endif()
endforeach()
if(NOT shown MATCHES "0x1B9B0F button \"Insert\"")
  fail("with a caret and Name picked the assign button does not read Insert:\n${shown}")
endif()
if(NOT placed MATCHES "\ntext [0-9]+ \"«Name» /u000D\"")
  fail("the story does not read \"«Name» \" after the assign:\n${placed}")
endif()
if(NOT placed MATCHES "\nrun [0-9]+ character 0 6 style root 0xC3906{owner \"Tessaro\"")
  fail("no tag of the plug-in over «Name»:\n${placed}")
endif()
if(NOT caret MATCHES "0x1B9B0F button \"Replace\"")
  fail("a caret in the link does not read Replace:\n${caret}")
endif()
if(NOT caret MATCHES "0x1B9B02 edit-text \"1\"")
  fail("a caret in the link does not show the key 1:\n${caret}")
endif()

# The saved document merged: one page per record, each its name and a space.
run_plain(merge "open document \"Linked\"\nexpect dialog \"0x1B9B00\" 311\npress ok\nrun action \"0x1B9D35\"\nidle until-quiet\ndump document\n" out)
string(REGEX MATCHALL "\ntext [0-9]+ \"[^\"]*\"" texts "${out}")
set(names "")
foreach(text IN LISTS texts)
  if(text MATCHES "\"([^\"/]+) /u000D\"$")
    list(APPEND names "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(LENGTH names count)
if(NOT count EQUAL 6 OR names MATCHES "«")
  fail("the merge made the name pages [${names}], expected 6 names:\n${out}")
endif()

# Remove takes the tag off.
run_plain(remove "${place}${panel} press \"0x1B9B0E\"\nlist story ${story}\nprint \"removed\"\nselect text ${story} 2 0\n${panel} show\n" out)
string(FIND "${out}" "print: removed\n" removedAt)
string(SUBSTRING "${out}" ${removedAt} -1 removed)
if(removed MATCHES "0xC3906" OR NOT removed MATCHES "0x1B9B0F button \"Insert\"")
  fail("after Remove the text still holds a link:\n${removed}")
endif()

if(NOT failed)
  file(REMOVE_RECURSE "${WORK}")
endif()
