# Registers a test program's cases with CTest one suite at a time: each suite runs in one process of its
# own. A process of a test program costs about a second before its first case (the loader relocates the
# sanitized program, the modules load), which one process a case paid over two thousand times: more than
# the cases themselves. A suite still starts from a fresh process, so what the host reads once at load is
# read for each suite; a suite named in PER_CASE keeps a process for each case (its reason is given where
# it is named). The slices of a sweep (a suite instantiated as `Slices/`) stay apart too, so that they
# run side by side.
#
# Run after the program is linked:
#   cmake -DPROGRAM=<program> -DPREFIX=<test name prefix> -DOUT=<ctest file> -DTIMEOUT=<seconds>
#         [-DPER_CASE=<suite,suite>] -P TestSuites.cmake
cmake_minimum_required(VERSION 3.20)
string(REPLACE "," ";" PER_CASE "${PER_CASE}")
foreach(variable PROGRAM PREFIX OUT TIMEOUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "TestSuites.cmake: ${variable} is not set")
  endif()
endforeach()

execute_process(COMMAND ${PROGRAM} --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE status
                TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}")
endif()

# The listing names a suite at the start of a line ("Suite." and maybe a comment), then its cases
# indented by two spaces (maybe with a comment).
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(cases_${suite})
  elseif(line MATCHES "^  ([^ ]+)( .*)?$" AND NOT suite STREQUAL "")
    list(APPEND cases_${suite} "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(content "# Written by TestSuites.cmake from the listing of ${PROGRAM}.\n")
macro(add_one name filter)
  string(APPEND content "add_test([==[${PREFIX}${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
         "set_tests_properties([==[${PREFIX}${name}]==] PROPERTIES TIMEOUT ${TIMEOUT})\n")
endmacro()
foreach(suite IN LISTS suites)
  if(suite MATCHES "^Slices/" OR suite IN_LIST PER_CASE)
    foreach(case IN LISTS cases_${suite})
      add_one("${suite}.${case}" "${suite}.${case}")
    endforeach()
  else()
    add_one("${suite}" "${suite}.*")
  endif()
endforeach()
file(WRITE "${OUT}.new" "${content}")
file(RENAME "${OUT}.new" "${OUT}")
