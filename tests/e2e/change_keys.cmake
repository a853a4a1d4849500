# The change keys dialog on the examples' Template in VDP: the Name link selected, a new key "2" goes
# into its tag; Cancel changes nothing, in the document or the preferences; a key of 65 characters is
# refused with error 89; the proof box is kept in the preferences and proofs at once. A key the palette
# refused just before (error 89 still pending) does not keep the change from being made. In Catalog
# mode the dialog reads Change Keys and hides the proof box.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder> -P change_keys.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")

set(open "open document \"Template\"\nselect text 24 0 4\n")
set(key65 "12345678901234567890123456789012345678901234567890123456789012345")

run_script(change "${open}expect dialog \"0x1B9B00\" 275
show
set \"0x1B9D96\" \"${key65}\"
press ok
expect alert \"error 89\"
expect dialog \"0x1B9B00\" 275
set \"0x1B9D96\" \"2\"
press ok
run action \"0x1B9D01\"
list story 24
save document as \"Changed\"
" out)
if(NOT out MATCHES "0x1B9D97 static-text \"The links of the selected text get the new key.\"")
  fail("the dialog does not name the text selection as its scope:\n${out}")
endif()
if(NOT out MATCHES "0x1B9D98 check-box \"Proof after changing\" off\n")
  fail("the proof box is not shown off:\n${out}")
endif()
if(NOT out MATCHES "view 275: invalid 0x1B9D96\n")
  fail("a key of 65 characters was not refused:\n${out}")
endif()
if(NOT out MATCHES "run 24 character 0 4 style root 0xC3906[^\n]*data [0-9A-F]*000A056B792E72310132")
  fail("the Name link does not hold the key 2 after OK:\n${out}")
endif()

# Cancel: the document and the preferences stay as they were.
snapshot(before)
run_script(cancel "open document \"Changed\"\nselect text 24 0 4\nexpect dialog \"0x1B9B00\" 275
check \"0x1B9D98\" on
set \"0x1B9D96\" \"3\"
press cancel
run action \"0x1B9D01\"
list story 24
" out)
snapshot(after)
if(NOT out MATCHES "000A056B792E72310132" OR NOT before STREQUAL after)
  fail("Cancel changed the link or the preferences:\n${out}")
endif()

# The proof box is kept and proofs the selection at once.
run_script(proof "${open}expect dialog \"0x1B9B00\" 275
check \"0x1B9D98\" on
set \"0x1B9D96\" \"4\"
press ok
run action \"0x1B9D01\"
list story 24
expect dialog \"0x1B9B00\" 275
show
press cancel
run action \"0x1B9D01\"
" out)
if(NOT out MATCHES "text 24 \"«Name\\(4\\)»" OR NOT out MATCHES "data [0-9A-F]*000A056B792E72310134")
  fail("with the proof box on the new key was not proofed:\n${out}")
endif()
if(NOT out MATCHES "0x1B9D98 check-box \"Proof after changing\" on\n")
  fail("the proof box was not kept:\n${out}")
endif()

# A key the palette refused is pending until the idle task shows it; the change goes on all the same.
run_script(pending "${open}run action \"0x1B9D10\"\nidle for 500
expect dialog \"0x1B9B00\" 251
check \"0x1B9B98\" off
press ok
run action \"0x1B9B18\"
select text 24 0 4
panel \"0x1B9B00\" set \"0x1B9B02\" \"${key65}\"
panel \"0x1B9B00\" press \"0x1B9B0F\"
expect dialog \"0x1B9B00\" 275
check \"0x1B9D98\" off
set \"0x1B9D96\" \"5\"
press ok
run action \"0x1B9D01\"
list story 24
" out)
if(NOT out MATCHES "data [0-9A-F]*000A056B792E72310135")
  fail("a pending error of the palette kept the key from changing:\n${out}")
endif()

# In Catalog mode the dialog speaks of keys, hides the proof box and keeps the stored option.
run_script(catalog "expect dialog \"0x1B9B00\" 251
select \"0x1B9C54\" 1
press ok
run action \"0x1B9B18\"
${open}expect dialog \"0x1B9B00\" 275
show
set \"0x1B9D96\" \"6\"
press ok
run action \"0x1B9B12\"
" out)
if(NOT out MATCHES "view 275 \"Change Keys\" opened" OR NOT out MATCHES "0x1B9D95 static-text \"Key:\"" OR
   NOT out MATCHES "0x1B9D98 check-box \"Proof after changing\" off disabled hidden")
  fail("in Catalog mode the dialog does not read Change Keys with the proof box hidden:\n${out}")
endif()

if(NOT failed)
  file(REMOVE_RECURSE "${WORK}")
endif()
