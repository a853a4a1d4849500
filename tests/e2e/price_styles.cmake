# Price styles through the record definition editor, as a user makes them on the examples: a new style "Euro" for all digits with the currency sign after the
# price, superior, special cents of 50 % and a symbol in each of the three parts; OK, OK, OK. The
# "Record Definitions" file then holds the style's statements, and the only style cannot be deleted
# (error 99). The dialog reached from its own action
# and cancelled after edits changes neither the roaming folder's files nor the document.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder>
#         -P price_styles.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")

run_script(styles "open document \"Template\"
expect dialog \"0x1B9B00\" 252
press \"0x1B9B5A\"
press ok
expect dialog \"0x1B9B00\" 254
press \"0x1B9B6B\"
press ok
expect dialog \"0x1B9B00\" 261
press \"0x1B9C22\"
check \"0x1B9C29\" on
check \"0x1B9C31\" on
show
set \"0x1B9C33\" \"50\"
check \"0x1B9C37\" on
set \"0x1B9C39\" \"€\"
check \"0x1B9C3B\" on
check \"0x1B9C3F\" on
check \"0x1B9C45\" on
select \"0x1B9C46\" 1
check \"0x1B9C37\" on
set \"0x1B9C39\" \"B\"
select \"0x1B9C46\" 2
check \"0x1B9C37\" on
set \"0x1B9C39\" \"C\"
press ok
expect dialog \"0x1B9B00\" 253
set \"0x1B9B67\" \"Euro\"
press ok
run action \"0x1B9B19\"
expect dialog \"0x1B9B00\" 261
press \"0x1B9C21\"
press cancel
expect alert \"error 99\"
run action \"0x1B9B1E\"
idle until-quiet
save document as \"Styled\"
" out)
if(NOT out MATCHES "widget 0x1B9C33 real-edit \"100\"")
  fail("a stored special-cents size of 0 does not show 100:\n${out}")
endif()
file(READ "${WORK}/roaming/Talvern/Lumivare/Record Definitions" definitions)
string(FIND "${definitions}" "\"Euro\" styleRecord;" at)
if(at EQUAL -1)
  fail("\"Record Definitions\" has no style Euro")
else()
  string(SUBSTRING "${definitions}" ${at} 2000 euro)
  foreach(expected "TRUE checkPrice;" "all format;" "32768 TRUE specialCents;" "TRUE insAfter;" "TRUE superior;"
                   "\"B\" string;" "\"C\" string;")
    string(FIND "${euro}" "${expected}" found)
    if(found EQUAL -1)
      fail("the style Euro lacks ${expected}:\n${euro}")
    endif()
  endforeach()
endif()

# Cancel after edits: the roaming folder's files and the document as they were.
snapshot(before)
run_script(cancel "open document \"Styled\"
expect dialog \"0x1B9B00\" 261
check \"0x1B9C26\" on
check \"0x1B9C37\" off
select \"0x1B9C46\" 2
press cancel
run action \"0x1B9B1E\"
idle until-quiet
save document as \"Cancelled\"
" out)
snapshot(after)
if(NOT before STREQUAL after)
  fail("Cancel changed the roaming folder")
endif()
foreach(name Styled Cancelled)
  execute_process(COMMAND "${TREE}/dtphost" dump "${WORK}/run/${name}" OUTPUT_VARIABLE dump)
  # Each copy is named after the file it was saved as.
  string(REPLACE "\"${name}\"" "\"NAME\"" dump "${dump}")
  file(WRITE "${WORK}/${name}.dump" "${dump}")
endforeach()
execute_process(COMMAND diff "${WORK}/Styled.dump" "${WORK}/Cancelled.dump" RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  fail("Cancel changed the document (${WORK}/Styled.dump, Cancelled.dump)")
endif()

if(failed)
  message(FATAL_ERROR "price_styles failed")
endif()
file(REMOVE_RECURSE "${WORK}")
