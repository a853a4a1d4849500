# A preference changed and saved through the dialogs, as a user would: the preferences action, the
# verify-data-file box off, the output preferences' fixed chunk size 10 and the name affix "ab" before
# the name, OK and OK. The preference file then holds those bytes; a second run on the same roaming
# folder shows them in both dialogs, and the examples' template merges without the data check.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder>
#         -P preference_saved.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")

set(prefs "${WORK}/roaming/Talvern/Config/Lumivare.prf")
run_script(change [=[
expect dialog "0x1B9B00" 251
check "0x1B9BF8" off
press "0x1B9BEF"
press ok
expect dialog "0x1B9B00" 287
check "0x1B9E51" on
set "0x1B9E52" "10"
select "0x1B9E48" 0
set "0x1B9E4A" "ab"
press ok
run action "0x1B9B18"
]=] out)

# Bytes at an offset of the file, as hex.
function(prefs_bytes offset count out)
  file(READ "${prefs}" hex OFFSET ${offset} LIMIT ${count} HEX)
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()
foreach(expected "8621 1 00" "8764 1 00" "8768 4 0a000000" "8758 2 0100" "8760 3 026162")
  string(REPLACE " " ";" expected "${expected}")
  list(GET expected 0 offset)
  list(GET expected 1 count)
  list(GET expected 2 bytes)
  prefs_bytes(${offset} ${count} found)
  if(NOT found STREQUAL bytes)
    fail("the preference file holds ${found} at ${offset}, expected ${bytes}")
  endif()
endforeach()

run_script(check [=[
expect dialog "0x1B9B00" 251
show
press "0x1B9BEF"
press cancel
expect dialog "0x1B9B00" 287
show
press cancel
run action "0x1B9B18"
open document "Template"
run action "0x1B9D35"
idle until-quiet
save document as "Merged"
]=] out)
foreach(line "widget 0x1B9BF8 check-box \"[^\"]*\" off" "widget 0x1B9E51 radio-button \"[^\"]*\" on"
             "widget 0x1B9E52 edit-text \"10\"" "widget 0x1B9E4A edit-text \"ab\""
             "status \"Embedded Definition: 6 records from ${WORK}/examples/people.csv -> 6 pages\"")
  if(NOT out MATCHES "${line}")
    fail("the second run did not print: ${line}")
  endif()
endforeach()
if(out MATCHES "view 311")
  fail("the merge asked the data check although it was switched off")
endif()
if(NOT failed)
  file(REMOVE_RECURSE "${WORK}")
endif()
