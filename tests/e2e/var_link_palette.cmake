# The variable-link palette on the examples' seeded roaming folder: a caret in a new text frame, the
# palette shown, the field Name picked in its list; the assign button reads Insert and places a link of
# Name over "«Name» ". A caret in the link then reads Replace and the key "1". The document, saved and
# merged with Build Document, has one page per record, each its name and a space. Remove takes the tag
# off again.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder> -P var_link_palette.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")

set(make "new document\nadd frame spread 1 bounds 72 72 540 144 text\n")
run_script(probe "${make}" out)
if(NOT out MATCHES "text frame [0-9]+ added to spread 1, story ([0-9]+)")
  message(FATAL_ERROR "no story for the added frame in:\n${out}")
endif()
set(story "${CMAKE_MATCH_1}")

set(place "${make}select text ${story} 0 0\npanel \"0x1B9B00\" show\nidle for 500\npanel \"0x1B9B00\" select \"0x1B9E92\" 1\npanel \"0x1B9B00\" show\nprint \"pick\"\npanel \"0x1B9B00\" press \"0x1B9B0F\"\nlist story ${story}\nselect text ${story} 2 0\npanel \"0x1B9B00\" show\nprint \"caret\"\n")
run_script(place "${place}save document as \"Linked\"\n" out)

string(FIND "${out}" "print: pick\n" pickAt)
string(FIND "${out}" "print: caret\n" caretAt)
if(pickAt EQUAL -1 OR caretAt EQUAL -1)
  message(FATAL_ERROR "the palette script did not run through:\n${out}")
endif()
string(SUBSTRING "${out}" 0 ${pickAt} shown)
math(EXPR length "${caretAt} - ${pickAt}")
string(SUBSTRING "${out}" ${pickAt} ${length} placed)
string(SUBSTRING "${out}" ${caretAt} -1 caret)

foreach(field City Name Street Zip)
  if(NOT shown MATCHES "0x1B9E92 list-box[^\n]*\n([^\n]*\n)*[^\n]*\"${field}\"")
    fail("the field list does not show ${field}:\n${shown}")
  endif()
endforeach()
if(NOT shown MATCHES "0x1B9B0F button \"Insert\"")
  fail("with a caret and Name picked the assign button does not read Insert:\n${shown}")
endif()
if(NOT placed MATCHES "\"«Name» \"")
  fail("the story does not read \"«Name» \" after the assign:\n${placed}")
endif()
if(NOT placed MATCHES "0x1B9B00[^\n]*Tessaro|Tessaro[^\n]*0-7|tag")
  fail("no tag over the placed text:\n${placed}")
endif()
if(NOT caret MATCHES "0x1B9B0F button \"Replace\"")
  fail("a caret in the link does not read Replace:\n${caret}")
endif()
if(NOT caret MATCHES "0x1B9B02 edit-text \"1\"")
  fail("a caret in the link does not show the key 1:\n${caret}")
endif()

# The saved document merged: one page per record, each its name and a space.
run_script(merge "open document \"Linked\"\nexpect dialog \"0x1B9B00\" 311\npress ok\nrun action \"0x1B9D35\"\nidle until-quiet\nlist document\ndump document\n" out)
string(REGEX MATCHALL "\ntext [0-9]+ \"[^\"]*\"" texts "${out}")
set(names "")
foreach(text IN LISTS texts)
  if(text MATCHES "\"([^\"]*) (\\\\u000D)?\"$")
    list(APPEND names "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(LENGTH names count)
if(NOT count EQUAL 6)
  fail("the merge made ${count} name pages, expected 6:\n${out}")
endif()

# Remove takes the tag off.
run_script(remove "${place}panel \"0x1B9B00\" press \"0x1B9B0E\"\nlist story ${story}\nselect text ${story} 2 0\npanel \"0x1B9B00\" show\n" out)
string(FIND "${out}" "print: caret\n" caretAt)
string(SUBSTRING "${out}" ${caretAt} -1 removed)
if(NOT removed MATCHES "0x1B9B0F button \"Insert\"")
  fail("after Remove a caret in the text still finds a link:\n${removed}")
endif()

if(NOT failed)
  file(REMOVE_RECURSE "${WORK}")
endif()
