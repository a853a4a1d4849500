# The examples merged with their rule "City" naming a paragraph style the template lacks ("Missing"):
# each Leeds link puts the undefined item to the user, naming the rule, the action and the style;
# "Yes" merges on, and the paragraphs stay unstyled.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder>
#         -P rule_missing_style.cmake
cmake_minimum_required(VERSION 3.20)
foreach(var TREE EXAMPLES WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "rule_missing_style.cmake needs -D${var}=...")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
set(examples "${WORK}/examples")
file(MAKE_DIRECTORY "${examples}" "${WORK}/run")
file(COPY "${EXAMPLES}/people.csv" "${EXAMPLES}/seed-roaming.cmake" DESTINATION "${examples}")
file(COPY "${EXAMPLES}/Template" DESTINATION "${WORK}/run")

# The action's text ends in a NUL and has no length of its own: "Highlight" becomes "Missing" in place.
file(READ "${EXAMPLES}/Record Definitions" definitions)
string(REPLACE "486967686C69676874" "4D697373696E67" changed "${definitions}")
if(changed STREQUAL definitions)
  message(FATAL_ERROR "the examples' rule set names no style \"Highlight\"")
endif()
file(WRITE "${examples}/Record Definitions" "${changed}")

set(alert "The rule \\\"City\\\": the action \\\"Apply Para Style Sheet:\\\" refers to \\\"Missing\\\", which is not defined.")
file(READ "${EXAMPLES}/merge.hostscript" script)
string(REPLACE "press ok\n" "press ok\nexpect alert \"${alert}\" answer \"Yes\"\nexpect alert \"${alert}\" answer \"Yes\"\n"
       script "${script}")
file(WRITE "${examples}/merge.hostscript" "${script}")

execute_process(COMMAND ${CMAKE_COMMAND} "-DROAMING=${WORK}/roaming" "-DEXAMPLES=${examples}"
                        -P "${examples}/seed-roaming.cmake"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "seeding the roaming folder failed:\n${err}")
endif()
execute_process(COMMAND "${TREE}/dtphost" --roaming "${WORK}/roaming" run "${examples}/merge.hostscript"
                WORKING_DIRECTORY "${WORK}/run"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("--- merge (exit ${rc})\n${out}--- stderr\n${err}---")
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "the merge script failed")
endif()
execute_process(COMMAND "${TREE}/dtphost" dump "${WORK}/run/Merged"
                RESULT_VARIABLE rc OUTPUT_VARIABLE dump ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dtphost dump failed (exit ${rc}):\n${err}")
endif()
string(REGEX MATCH "paragraph-style ([0-9]+) \"Highlight\"" found "${dump}")
if(NOT found)
  message(FATAL_ERROR "the merged document has no style \"Highlight\"")
endif()
if(dump MATCHES "\nrun [0-9]+ paragraph [0-9]+ [0-9]+ style ${CMAKE_MATCH_1}\n")
  message(FATAL_ERROR "a paragraph took \"Highlight\" though the rule names another style")
endif()
foreach(text "your order is on its way to Leeds." "OSKAR LIND")
  string(FIND "${dump}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the merge did not go on: no \"${text}\" in the merged document")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
