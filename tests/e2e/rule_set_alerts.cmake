# The rules plug-in and the main plug-in at start-up, on the examples' definitions whose rule set is a
# good one, one of version 5 and one cut short: the main plug-in shows its alert for the version and
# its error alert (-1010) for the cut set, each answered by the script's leading expectation, and
# nothing for the good one.
foreach(var TREE EXAMPLES WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "rule_set_alerts.cmake needs -D${var}=...")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})

# Set "S", rule "R", the default condition: version 4, then what each case changes.
set(good "0000000401530001015200010001000100010000000001000100000000000000000011")
string(APPEND good "44656661756C7420436F6E646974696F6E00000000000100010000000000")
string(SUBSTRING "${good}" 8 -1 body)
set(version5 "00000005${body}")
string(SUBSTRING "${good}" 0 80 cut)

foreach(case good version5 cut)
  set(roaming ${WORK}/${case}/roaming)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROAMING=${roaming} -DEXAMPLES=${EXAMPLES}
                  -P ${EXAMPLES}/seed-roaming.cmake RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "could not seed the roaming folder")
  endif()
  set(definitions "${roaming}/Talvern/Lumivare/Record Definitions")
  file(READ "${definitions}" text)
  string(REPLACE "\t2 osType;" "\t\"\n\t${${case}}\n\t\" ruleSetData2;\n\t2 osType;" text "${text}")
  file(WRITE "${definitions}" "${text}")

  if(case STREQUAL "version5")
    set(expect "expect alert \"made by a newer version of the rules plug-in\"\n")
  elseif(case STREQUAL "cut")
    set(expect "expect alert \"could not load the rule set of this record definition (error -1010)\"\n")
  else()
    set(expect "")
  endif()
  file(WRITE ${WORK}/${case}/start.hostscript "# The alert comes while the plug-ins start.\n${expect}print \"started\"\n")
  execute_process(COMMAND ${TREE}/dtphost --roaming ${roaming} run ${WORK}/${case}/start.hostscript
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${case}: exit ${rc}\n--- stdout\n${out}--- stderr\n${err}---")
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "${case}: dtphost exited with ${rc}")
  endif()
  string(REGEX MATCHALL "alert" alerts "${out}")
  list(LENGTH alerts count)
  if(expect STREQUAL "" AND NOT count EQUAL 0)
    message(FATAL_ERROR "${case}: expected no alert, saw ${count}")
  endif()
  if(NOT expect STREQUAL "" AND NOT count EQUAL 1)
    message(FATAL_ERROR "${case}: expected one alert, saw ${count}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
