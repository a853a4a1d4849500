# What dtphost answers to its command line before it starts a host: help, version, and the errors of
# options, arguments and installation folders, each with its exit status and where it prints.
#
#   cmake -DTREE=<installed host tree> -DWORK=<scratch folder> -P dtphost_command_line.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/roaming ${WORK}/empty)
file(WRITE ${WORK}/plain-file "")

# name | arguments (separated by ",") | exit | stream that must hold the text | text
set(cases
  "help|--help|0|stdout|dtphost [OPTIONS] run SCRIPT"
  "help short|-h|0|stdout|dtphost [OPTIONS] dump DOCUMENT"
  "help names the options|--help|0|stdout|--reverse-load-order"
  "help after options|--roaming,${WORK}/roaming,--help|0|stdout|--install DIR"
  "help asked of run|run,--help|0|stdout|dtphost [OPTIONS] run SCRIPT"
  "help asked of dump|dump,-h|0|stdout|dtphost [OPTIONS] dump DOCUMENT"
  "version|--version|0|stdout|dtphost "
  "unknown option|--verbose|1|stderr|unknown option \"--verbose\""
  "option without value|--install|1|stderr|--install needs a folder"
  "command without operand|run|1|stderr|run needs a script"
  "stray argument|list|1|stderr|unexpected argument \"list\""
  "missing installation|--install,${WORK}/absent|1|stderr|\"${WORK}/absent\" does not exist"
  "installation is a file|--install,${WORK}/plain-file|1|stderr|\"${WORK}/plain-file\" is not a folder"
  "installation without Plug-Ins|--install,${WORK}/empty|1|stderr|\"${WORK}/empty\" has no Plug-Ins folder")

set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 arguments)
  list(GET fields 2 expected_exit)
  list(GET fields 3 stream)
  list(GET fields 4 text)
  string(REPLACE "," ";" arguments "${arguments}")
  execute_process(COMMAND ${TREE}/dtphost ${arguments}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(problem "")
  if(NOT rc STREQUAL expected_exit)
    set(problem "exited with ${rc}, expected ${expected_exit}")
  elseif(stream STREQUAL "stdout")
    string(FIND "${out}" "${text}" at)
    if(at EQUAL -1 OR NOT err STREQUAL "")
      set(problem "standard output lacks \"${text}\" or standard error is not empty")
    endif()
  else()
    string(FIND "${err}" "${text}" at)
    if(at EQUAL -1 OR NOT out STREQUAL "")
      set(problem "standard error lacks \"${text}\" or standard output is not empty")
    endif()
  endif()
  if(NOT problem STREQUAL "")
    message(SEND_ERROR "${name}: ${problem}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
endforeach()

# The installation folder named by the environment is checked the same way.
execute_process(COMMAND ${CMAKE_COMMAND} -E env DTPHOST_INSTALL_DIR=${WORK}/empty ${TREE}/dtphost
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${err}" "has no Plug-Ins folder" at)
if(NOT rc EQUAL 1 OR at EQUAL -1)
  message(SEND_ERROR "DTPHOST_INSTALL_DIR without Plug-Ins: exit ${rc}\n${err}")
endif()
