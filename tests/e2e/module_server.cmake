# The module server end to end: the examples' definitions seeded into a fresh roaming folder as the
# main job seeds them, a companion fixture module (TestCompanion, on 'AQMf') installed beside the
# plug-ins, and its action run: it asks the main plug-in through 'ZidM' and shows every answer in an
# alert, which dtphost prints.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DTEST_MODULES=<fixture modules>
#         -DSCRIPT=<ask.hostscript> -DWORK=<scratch folder> -P module_server.cmake
cmake_minimum_required(VERSION 3.20)
foreach(var TREE EXAMPLES TEST_MODULES SCRIPT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "module_server.cmake needs -D${var}=...")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/examples" "${WORK}/run")
file(COPY "${EXAMPLES}/people.csv" "${EXAMPLES}/Record Definitions" "${EXAMPLES}/seed-roaming.cmake"
     DESTINATION "${WORK}/examples")
execute_process(COMMAND ${CMAKE_COMMAND} "-DROAMING=${WORK}/roaming" "-DEXAMPLES=${WORK}/examples"
                        -P "${WORK}/examples/seed-roaming.cmake"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "seeding the roaming folder failed:\n${err}")
endif()
file(COPY "${TREE}/Plug-Ins" "${TREE}/Resources" DESTINATION "${WORK}/install")
file(COPY "${TEST_MODULES}/TestCompanion.so" "${TEST_MODULES}/TestCompanion.json"
     DESTINATION "${WORK}/install/Plug-Ins")

execute_process(COMMAND "${TREE}/dtphost" --install "${WORK}/install" --roaming "${WORK}/roaming" run "${SCRIPT}"
                WORKING_DIRECTORY "${WORK}/run"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("--- run (exit ${rc})\n${out}--- stderr\n${err}---")
set(failed FALSE)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(SEND_ERROR "the script failed")
  set(failed TRUE)
endif()
foreach(line
    "alert information \"528: Embedded Definition\" -> OK"
    "alert information \"525 City of record 5: \\\"Leeds\\\"\" -> OK"
    "alert information \"525 City by key \\\"Jonas Weber\\\": \\\"Leipzig\\\"\" -> OK"
    "alert information \"525 Country of record 5: -6006\" -> OK"
    "alert information \"526 City: 0\" -> OK"
    "alert information \"1275 at 3: Oskar Lind lives in Uppsala\" -> OK"
    "action 0x101E03 \"Ask the Main Plug-In\" run")
  string(FIND "${out}" "${line}\n" at)
  if(at EQUAL -1)
    message(SEND_ERROR "the run did not print: ${line}")
    set(failed TRUE)
  endif()
endforeach()
if(NOT failed)
  file(REMOVE_RECURSE "${WORK}")
endif()
