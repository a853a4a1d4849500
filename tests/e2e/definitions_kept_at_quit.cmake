# A definition made in "Record Definitions..." by a run that quits right after the dialog, before any
# idle time, is in the definitions file: the plug-in writes changed definitions when it shuts down, not
# only at idle time.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder>
#         -P definitions_kept_at_quit.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")

# Definitions are duplicated in the Catalog mode, which the first run chooses.
run_script(catalog [[
expect dialog "0x1B9B00" 251
select "0x1B9C54" 1
press ok
run action "0x1B9B18"
]] out)
run_script(duplicate [[
expect dialog "0x1B9B00" 252
press "0x1B9B56"
expect dialog "0x1B9B00" 253
set "0x1B9B67" "People"
press ok
expect dialog "0x1B9B00" 252
press ok
run action "0x1B9B19"
]] out)
file(READ "${WORK}/roaming/Talvern/Lumivare/Record Definitions" definitions)
foreach(name "Embedded Definition" "People")
  string(FIND "${definitions}" "\"${name}\" recordDefinition;" at)
  if(at EQUAL -1)
    fail("the definitions file has no definition \"${name}\" after the run quit:\n${definitions}")
  endif()
endforeach()

if(failed)
  message(FATAL_ERROR "definitions_kept_at_quit failed")
endif()
