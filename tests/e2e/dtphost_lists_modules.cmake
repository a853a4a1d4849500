# Installs a fresh host tree from the build, runs dtphost on it, and checks what it prints.
set(tree ${BUILD_DIR}/e2e-tree)
file(REMOVE_RECURSE ${tree})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${tree}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "installing the host tree failed")
endif()
file(MAKE_DIRECTORY ${tree}/roaming)
execute_process(COMMAND ${tree}/dtphost --roaming ${tree}/roaming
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
file(REMOVE_RECURSE ${tree})
