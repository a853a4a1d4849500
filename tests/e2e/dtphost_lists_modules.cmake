# Runs dtphost without a command on the installed host tree, as the README's main job does, and
# checks what it prints.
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
