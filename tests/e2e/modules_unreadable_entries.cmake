# Entries of the Plug-Ins folder that cannot be examined (links that lead round in a loop, a link to
# nothing) once aborted dtphost with an uncaught error. Each is named on standard error and the tree's
# own modules load.
#
#   cmake -DTREE=<installed host tree> -DWORK=<scratch folder> -P modules_unreadable_entries.cmake
file(REMOVE_RECURSE ${WORK})
file(COPY ${TREE}/Plug-Ins ${TREE}/Resources DESTINATION ${WORK}/install)
file(CREATE_LINK Loop.so ${WORK}/install/Plug-Ins/Loop.so SYMBOLIC)
file(CREATE_LINK Missing.so ${WORK}/install/Plug-Ins/Dangling.so SYMBOLIC)
file(MAKE_DIRECTORY ${WORK}/roaming)
execute_process(COMMAND ${TREE}/dtphost --install ${WORK}/install --roaming ${WORK}/roaming
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("exit ${rc}\n--- stdout\n${out}--- stderr\n${err}---")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dtphost exited with ${rc}")
endif()
foreach(line "module Brimset 0xF4B00: " "module Gavelin 0xE6300: " "module Lumivare 0x1B9B00: " "host shut down")
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "dtphost did not print \"${line}\"")
  endif()
endforeach()
foreach(line "dtphost: Plug-Ins entry Loop.so cannot be examined: " "dtphost: Plug-Ins entry Dangling.so is a link to nothing; skipped")
  string(FIND "${err}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "dtphost did not report \"${line}\"")
  endif()
endforeach()
