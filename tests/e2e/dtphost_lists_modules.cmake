# Runs dtphost without a command on the installed host tree and checks what it prints.
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${TREE}/dtphost --roaming ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dtphost exited with ${rc}")
endif()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "dtphost reported problems")
endif()
foreach(line
    "module Brimset 0xF4B00: "
    "module Gavelin 0xE6300: "
    "module Lumivare 0x1B9B00: "
    "host shut down")
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "dtphost did not print \"${line}\"")
  endif()
endforeach()

# Each module names what it registered and the start-up services it ran.
if(NOT out MATCHES "module Gavelin 0xE6300: [0-9]+ implementations registered; start-up services run: kLVTRRulesStartupShutdownBoss 0xE6303\n")
  message(FATAL_ERROR "dtphost did not list the rules plug-in's start-up service")
endif()

# The main plug-in's start-up leaves its preferences and definitions in the roaming folder; the next
# start, in either load order, reads both without a word.
file(SIZE "${WORK}/Talvern/Config/Lumivare.prf" prefs_size)
if(NOT prefs_size EQUAL 30616)
  message(FATAL_ERROR "the preference file holds ${prefs_size} bytes")
endif()
file(READ "${WORK}/Talvern/Lumivare/Record Definitions" definitions)
string(FIND "${definitions}" "signature" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the definitions file holds no definition:\n${definitions}")
endif()
foreach(order "" "--reverse-load-order")
  execute_process(COMMAND ${TREE}/dtphost --roaming ${WORK} ${order}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "the next start ${order} exited with ${rc}:\n${out}${err}")
  endif()
  string(FIND "${out}" "alert" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the next start ${order} showed an alert:\n${out}")
  endif()
endforeach()
