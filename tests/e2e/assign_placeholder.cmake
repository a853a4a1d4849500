# The assign placeholder dialog in Catalog mode on the examples' seeded roaming folder: "Price here" 0 to
# 5 selected, key "3", field City and three match values assign a link of the plug-in's Catalog tag;
# opened again on a caret in it the dialog reads Replace and shows the key and the match values in their
# fields, a new key replaces the link over its own range, and Remove takes it off. A frame is offered
# picture links only.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder> -P assign_placeholder.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")

set(assign "expect dialog \"0x1B9B00\" 251
select \"0x1B9C54\" 1
press ok
run action \"0x1B9B18\"
new document
add frame spread 1 bounds 72 72 540 144 text
add frame spread 1 bounds 72 400 300 500
insert text 24 0 \"Price here\"
select text 24 0 5
expect dialog \"0x1B9B00\" 265
set \"0x1B9CC9\" \"3\"
select \"0x1B9CCB\" text \"City\"
set \"0x1B9CD6\" \"m1\"
set \"0x1B9CD9\" \"m2\"
set \"0x1B9CDB\" \"m3\"
press ok
run action \"0x1B9B11\"
list story 24
print \"reopened\"
select text 24 2 0
expect dialog \"0x1B9B00\" 265
show
set \"0x1B9CC9\" \"4\"
press ok
run action \"0x1B9B11\"
list story 24
print \"removed\"
select text 24 2 0
expect dialog \"0x1B9B00\" 265
press \"0x1B9CC7\"
run action \"0x1B9B11\"
list story 24
print \"frame\"
select items 26
expect dialog \"0x1B9B00\" 265
show
press cancel
run action \"0x1B9B11\"
")
run_script(assign "${assign}" out)
foreach(mark reopened removed frame)
  string(FIND "${out}" "print: ${mark}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the script did not run through:\n${out}")
  endif()
  list(APPEND marks ${at})
endforeach()
list(GET marks 0 reopenedAt)
list(GET marks 1 removedAt)
list(GET marks 2 frameAt)
string(SUBSTRING "${out}" 0 ${reopenedAt} assigned)
math(EXPR length "${removedAt} - ${reopenedAt}")
string(SUBSTRING "${out}" ${reopenedAt} ${length} reopened)
math(EXPR length "${frameAt} - ${removedAt}")
string(SUBSTRING "${out}" ${removedAt} ${length} removed)
string(SUBSTRING "${out}" ${frameAt} -1 frame)

if(NOT assigned MATCHES "run 24 character 0 5 style root 0xACE06\\{owner \"Valorin\"[^\n]*data [0-9A-F]*000A056B792E72310133")
  fail("the selection does not hold the Catalog link with the key 3:\n${assigned}")
endif()
foreach(shown "0xFE0101 button \"Replace\"" "0x1B9CC9 edit-text \"3\"" "0x1B9CCB drop-down \"City\""
              "0x1B9CD6 edit-text \"m1\"" "0x1B9CD9 edit-text \"m2\"" "0x1B9CDB edit-text \"m3\""
              "0x1B9CC7 button \"Remove\"\n")
  string(FIND "${reopened}" "${shown}" at)
  if(at EQUAL -1)
    fail("opened on the link the dialog does not show ${shown}:\n${reopened}")
  endif()
endforeach()
if(NOT reopened MATCHES "run 24 character 0 5 style root 0xACE06[^\n]*000A056B792E72310134")
  fail("a caret in the link did not replace it over its own range:\n${reopened}")
endif()
if(removed MATCHES "0xACE06" OR NOT removed MATCHES "closed -> Cancel")
  fail("Remove did not take the link off and close the dialog:\n${removed}")
endif()
# The examples' one picture link is all a frame is offered.
if(NOT frame MATCHES "0x1B9CCB drop-down \"Photo\" \\(0 of 1\\)")
  fail("a frame is offered text links:\n${frame}")
endif()

if(NOT failed)
  file(REMOVE_RECURSE "${WORK}")
endif()
