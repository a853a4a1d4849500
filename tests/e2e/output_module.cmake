# A module merge end to end: the examples' definitions seeded into a fresh roaming folder as the main
# job seeds them, the fixture output module (TestOutputModule, on 'AQMf') installed beside the plug-ins,
# a copy of the template in the run's folder, and the script run. The module writes every call it makes
# and every answer it gets to its log; the lines of EXPECTED must be found in the log in their order (a
# line may stand for several: "COUNT n LINE" asks for exactly n lines equal to LINE, anywhere).
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DTEST_MODULES=<fixture modules>
#         -DSCRIPT=<hostscript> -DEXPECTED=<lines file> [-DDEVICE=<device id>] -DWORK=<scratch folder>
#         -P output_module.cmake
cmake_minimum_required(VERSION 3.20)
foreach(var TREE EXAMPLES TEST_MODULES SCRIPT EXPECTED WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "output_module.cmake needs -D${var}=...")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/examples" "${WORK}/run")
file(COPY "${EXAMPLES}/people.csv" "${EXAMPLES}/Record Definitions" "${EXAMPLES}/seed-roaming.cmake"
     DESTINATION "${WORK}/examples")
file(COPY "${EXAMPLES}/Template" DESTINATION "${WORK}/run")
execute_process(COMMAND ${CMAKE_COMMAND} "-DROAMING=${WORK}/roaming" "-DEXAMPLES=${WORK}/examples"
                        -P "${WORK}/examples/seed-roaming.cmake"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "seeding the roaming folder failed:\n${err}")
endif()
file(COPY "${TREE}/Plug-Ins" "${TREE}/Resources" DESTINATION "${WORK}/install")
file(COPY "${TEST_MODULES}/TestOutputModule.so" "${TEST_MODULES}/TestOutputModule.json"
     DESTINATION "${WORK}/install/Plug-Ins")

set(log "${WORK}/output-module.log")
set(environment "TEST_OUTPUT_MODULE_LOG=${log}")
if(DEFINED DEVICE)
  list(APPEND environment "TEST_OUTPUT_MODULE_DEVICE=${DEVICE}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment}
                        "${TREE}/dtphost" --install "${WORK}/install" --roaming "${WORK}/roaming" run "${SCRIPT}"
                WORKING_DIRECTORY "${WORK}/run"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(written "")
if(EXISTS "${log}")
  file(READ "${log}" written)
endif()
message("--- run (exit ${rc})\n${out}--- stderr\n${err}--- module log\n${written}---")
set(failed FALSE)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(SEND_ERROR "the script failed")
  set(failed TRUE)
endif()
file(STRINGS "${log}" logged ENCODING UTF-8)
file(STRINGS "${EXPECTED}" lines ENCODING UTF-8)
set(at 0)
list(LENGTH logged count)
foreach(line IN LISTS lines)
  if(line MATCHES "^COUNT ([0-9]+) (.*)$")
    set(want ${CMAKE_MATCH_1})
    set(text "${CMAKE_MATCH_2}")
    set(found 0)
    foreach(entry IN LISTS logged)
      if(entry STREQUAL text)
        math(EXPR found "${found} + 1")
      endif()
    endforeach()
    if(NOT found EQUAL want)
      message(SEND_ERROR "the log holds ${found} lines \"${text}\", not ${want}")
      set(failed TRUE)
    endif()
    continue()
  endif()
  set(matched FALSE)
  while(at LESS count)
    list(GET logged ${at} entry)
    math(EXPR at "${at} + 1")
    if(entry STREQUAL line)
      set(matched TRUE)
      break()
    endif()
  endwhile()
  if(NOT matched)
    message(SEND_ERROR "the log lacks, in its place: ${line}")
    set(failed TRUE)
    break()
  endif()
endforeach()
if(NOT failed)
  file(REMOVE_RECURSE "${WORK}")
endif()
