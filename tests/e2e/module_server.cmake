# The module server end to end: the examples' definitions seeded into a fresh roaming folder as the
# main job seeds them, a companion fixture module (TestCompanion, on 'AQMf') installed beside the
# plug-ins, and its action run: it asks the main plug-in through 'ZidM' and shows every answer in an
# alert, which dtphost prints.
#
# With -DEXPECTED=<file> the lines the run must print are that file's, one a line, in place of the
# first action's. With -DRULE=<hex> the examples' rule set gains that serialised rule (of one criterion)
# before its first, as the rules plug-in would write it.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DTEST_MODULES=<fixture modules>
#         -DSCRIPT=<ask.hostscript> [-DEXPECTED=<lines file>] [-DRULE=<hex>] -DWORK=<scratch folder>
#         -P module_server.cmake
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
if(DEFINED RULE)
  file(READ "${WORK}/examples/Record Definitions" definitions)
  string(FIND "${definitions}" "\t\"\n" begin)
  string(FIND "${definitions}" "\" ruleSetData2;" end)
  if(begin EQUAL -1 OR end EQUAL -1)
    message(FATAL_ERROR "the examples' definitions hold no rule set")
  endif()
  math(EXPR begin "${begin} + 3")
  math(EXPR count "${end} - ${begin}")
  string(SUBSTRING "${definitions}" ${begin} ${count} rules)
  string(REGEX REPLACE "[^0-9A-F]" "" rules "${rules}")
  # The set "Embedded Definition" and its rule count, one more; two spare bytes more for the criterion.
  set(head "0000000413456D62656464656420446566696E6974696F6E")
  string(REGEX MATCH "^${head}([0-9A-F][0-9A-F][0-9A-F][0-9A-F])" found "${rules}")
  if(NOT found)
    message(FATAL_ERROR "the examples' rule set is not the set \"Embedded Definition\"")
  endif()
  math(EXPR rule_count "0x${CMAKE_MATCH_1} + 1" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" rule_count "${rule_count}")
  string(LENGTH "${rule_count}" digits)
  while(digits LESS 4)
    set(rule_count "0${rule_count}")
    math(EXPR digits "${digits} + 1")
  endwhile()
  string(TOUPPER "${rule_count}" rule_count)
  string(LENGTH "${found}" skip)
  string(SUBSTRING "${rules}" ${skip} -1 rest)
  string(SUBSTRING "${definitions}" 0 ${begin} before)
  string(SUBSTRING "${definitions}" ${end} -1 after)
  file(WRITE "${WORK}/examples/Record Definitions" "${before}\t${head}${rule_count}${RULE}${rest}0000\n\t${after}")
endif()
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
set(lines
    "alert information \"528: Embedded Definition\" -> OK"
    "alert information \"525 City of record 5: \\\"Leeds\\\"\" -> OK"
    "alert information \"525 City by key \\\"Jonas Weber\\\": \\\"Leipzig\\\"\" -> OK"
    "alert information \"525 Country of record 5: -6006\" -> OK"
    "alert information \"526 City: 0\" -> OK"
    "alert information \"1275 at 3: Oskar Lind lives in Uppsala\" -> OK"
    "action 0x101E03 \"Ask the Main Plug-In\" run")
if(DEFINED EXPECTED)
  file(STRINGS "${EXPECTED}" lines ENCODING UTF-8)
endif()
foreach(line IN LISTS lines)
  string(FIND "${out}" "${line}\n" at)
  if(at EQUAL -1)
    message(SEND_ERROR "the run did not print: ${line}")
    set(failed TRUE)
  endif()
endforeach()
if(NOT failed)
  file(REMOVE_RECURSE "${WORK}")
endif()
