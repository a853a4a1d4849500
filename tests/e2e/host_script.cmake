# Runs one host script with the installed dtphost and checks what it prints and its exit status.
#
#   cmake -DTREE=<installed host tree> -DSCRIPT=<file.hostscript> -DWORK=<scratch folder> -P host_script.cmake
#   cmake -DTREE=<folder> -DINSTALL_FROM=<build folder> -P host_script.cmake
#       lays out a fresh installed tree once, for all the scripts.
#
# The script states what it expects in comment lines of its own, which dtphost skips:
#   # exit: N          the exit status (required)
#   # stdout: LINE     each line of standard output, in order; none means no output
#   # stderr: LINE     each line of standard error, in order; none means no output
#   # run: PATH        run PATH (relative to WORK) instead of the script itself
#   # modules: NAME…   test modules (from TEST_MODULES) loaded beside the tree's own, from a copy of
#                      the tree's Plug-Ins and Resources folders in WORK
#   # fonts: none      the run finds no font file: the tree is copied without its Fonts folder and the
#                      system's font folder is an empty one
#
# A script NAME.hostscript may have a fixture folder tests/fixtures/e2e/NAME/ whose contents seed the
# run: its install/ is laid over a copy of the tree's Plug-Ins and Resources folders (as for
# `modules`), so that it can add files such as Plug-Ins/Talvern/Options/VDP/TLWMenus.xml; its roaming/
# becomes the contents of the fresh roaming folder.
if(DEFINED INSTALL_FROM)
  file(REMOVE_RECURSE ${TREE})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${INSTALL_FROM} --prefix ${TREE}
                  RESULT_VARIABLE rc OUTPUT_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "installing the host tree failed")
  endif()
  return()
endif()

foreach(var TREE SCRIPT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "host_script.cmake needs -D${var}=...")
  endif()
endforeach()

# Lines are split by hand: a list made by file(STRINGS) would break lines at ";" and merge them at
# brackets or a trailing backslash, so those characters are stood in for while the lines are listed.
file(READ ${SCRIPT} text)
string(REPLACE "\\" "@BACKSLASH@" text "${text}")
string(REPLACE ";" "@SEMICOLON@" text "${text}")
string(REPLACE "[" "@OPEN@" text "${text}")
string(REPLACE "]" "@CLOSE@" text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(exit "")
set(run ${SCRIPT})
set(modules "")
set(no_fonts FALSE)
set(expected_out "")
set(expected_err "")
foreach(line IN LISTS lines)
  string(REPLACE "@BACKSLASH@" "\\" line "${line}")
  string(REPLACE "@SEMICOLON@" ";" line "${line}")
  string(REPLACE "@OPEN@" "[" line "${line}")
  string(REPLACE "@CLOSE@" "]" line "${line}")
  if(line MATCHES "^# exit: ([0-9]+)$")
    set(exit ${CMAKE_MATCH_1})
  elseif(line MATCHES "^# modules: (.+)$")
    set(modules ${CMAKE_MATCH_1})
  elseif(line MATCHES "^# fonts: none$")
    set(no_fonts TRUE)
  elseif(line MATCHES "^# run: (.+)$")
    set(run ${CMAKE_MATCH_1})
  elseif(line MATCHES "^# stdout: (.*)$")
    string(APPEND expected_out "${CMAKE_MATCH_1}\n")
  elseif(line MATCHES "^# stderr: (.*)$")
    string(APPEND expected_err "${CMAKE_MATCH_1}\n")
  endif()
endforeach()
if(exit STREQUAL "")
  message(FATAL_ERROR "${SCRIPT} has no \"# exit: N\" line")
endif()

# A fresh roaming folder per script, so that no run sees another's session data.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/roaming)
get_filename_component(case ${SCRIPT} NAME_WE)
get_filename_component(script_folder ${SCRIPT} DIRECTORY)
set(seed ${script_folder}/../fixtures/e2e/${case})
set(install_options "")
set(environment "")
if(no_fonts)
  file(MAKE_DIRECTORY ${WORK}/no-fonts)
  set(environment DTPHOST_SYSTEM_FONTS_DIR=${WORK}/no-fonts)
endif()
if(NOT modules STREQUAL "" OR IS_DIRECTORY ${seed}/install OR no_fonts)
  file(COPY ${TREE}/Plug-Ins ${TREE}/Resources DESTINATION ${WORK}/install)
  set(install_options --install ${WORK}/install)
endif()
if(NOT modules STREQUAL "")
  separate_arguments(modules)
  foreach(module IN LISTS modules)
    file(COPY ${TEST_MODULES}/${module}.so ${TEST_MODULES}/${module}.json DESTINATION ${WORK}/install/Plug-Ins)
  endforeach()
endif()
if(IS_DIRECTORY ${seed}/install)
  file(COPY ${seed}/install/ DESTINATION ${WORK}/install)
  # A placed file's modification time shows in a dump: seeded files all get one fixed time, so that
  # a clone's checkout time does not.
  execute_process(COMMAND find ${WORK}/install -type f -exec touch -d @1767225600 {} +
                  RESULT_VARIABLE touched)
  if(NOT touched EQUAL 0)
    message(FATAL_ERROR "could not set the seeded files' times")
  endif()
endif()
if(IS_DIRECTORY ${seed}/roaming)
  file(COPY ${seed}/roaming/ DESTINATION ${WORK}/roaming)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment}
                        ${TREE}/dtphost ${install_options} --roaming ${WORK}/roaming run ${run}
                WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
# Paths under the scratch folder read as WORK, so that output naming them is the same in any build.
string(REPLACE "${WORK}" "WORK" out "${out}")
string(REPLACE "${WORK}" "WORK" err "${err}")
message("exit ${rc}\n--- stdout\n${out}--- stderr\n${err}---")

set(failed FALSE)
if(NOT rc STREQUAL exit)
  message(SEND_ERROR "dtphost exited with ${rc}, expected ${exit}")
  set(failed TRUE)
endif()
if(NOT out STREQUAL expected_out)
  message(SEND_ERROR "standard output differs, expected:\n${expected_out}")
  set(failed TRUE)
endif()
if(NOT err STREQUAL expected_err)
  message(SEND_ERROR "standard error differs, expected:\n${expected_err}")
  set(failed TRUE)
endif()
if(NOT failed)
  file(REMOVE_RECURSE ${WORK})
endif()
