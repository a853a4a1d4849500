# A session workspace file of nothing but "[" 400 KB deep once crashed dtphost at every start until
# the file was deleted. The host now starts with its defaults, says why on standard error, and leaves
# the file for the next save to set aside; a second start does the same.
#
#   cmake -DTREE=<installed host tree> -DWORK=<scratch folder> -P workspace_deep_file.cmake
file(REMOVE_RECURSE ${WORK})
string(REPEAT "[" 409600 deep)
file(WRITE ${WORK}/roaming/dtphost/SessionWorkspace.json "${deep}")
foreach(run 1 2)
  execute_process(COMMAND ${TREE}/dtphost --roaming ${WORK}/roaming
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("run ${run}: exit ${rc}\n--- stdout\n${out}--- stderr\n${err}---")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dtphost exited with ${rc}")
  endif()
  foreach(line "module Lumivare 0x1B9B00: " "host shut down")
    string(FIND "${out}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "dtphost did not print \"${line}\"")
    endif()
  endforeach()
  set(expected "dtphost: session workspace ${WORK}/roaming/dtphost/SessionWorkspace.json: not valid JSON at offset 200: arrays and objects nested deeper than 200 levels; the workspace starts with its defaults and the file is kept as SessionWorkspace.json.refused when the workspace is next saved\n")
  if(NOT err STREQUAL expected)
    message(FATAL_ERROR "dtphost reported otherwise than\n${expected}")
  endif()
endforeach()
file(SIZE ${WORK}/roaming/dtphost/SessionWorkspace.json size)
if(NOT size EQUAL 409600)
  message(FATAL_ERROR "the refused file was changed though nothing was saved")
endif()
