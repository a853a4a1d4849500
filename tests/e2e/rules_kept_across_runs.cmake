# A rule made in the rules builder outlives the run that made it, also when dtphost quits right after
# the builder closes, with no idle run between: the examples' link rule "Name" (which upper-cases the
# names Berg and Lind) is replaced by a new rule of that name that does nothing; Save, OK. The
# "Record Definitions" file holds the new rule set when the run ends; the next run's builder lists the
# rule with its one default condition, and its merge uses it: Anna Berg's page reads "Anna Berg".
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder>
#         -P rules_kept_across_runs.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")

set(definitions "${WORK}/roaming/Talvern/Lumivare/Record Definitions")
# The rule set block of the definitions file, its hexadecimal digits without the line breaks.
function(rule_set_digits out)
  file(READ "${definitions}" text)
  string(REGEX MATCH "\"[0-9A-F \t\r\n]*\" ruleSetData2;" block "${text}")
  string(REGEX REPLACE "[^0-9A-F]" "" digits "${block}")
  set(${out} "${digits}" PARENT_SCOPE)
endfunction()
# "Berg or Lind" and "UPPERCASE": the seeded rule's value list and its action's text.
set(seeded_rule "42657267206F72204C696E64" "555050455243415345")

rule_set_digits(before)
foreach(digits IN LISTS seeded_rule)
  string(FIND "${before}" "${digits}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the seeded definitions lack the rule \"Name\" this test replaces")
  endif()
endforeach()

run_script(build [[
open document "Template"
expect dialog "0xE6300" 250
  press "0xE6312"
  press "0xE6314"
  press ok
expect dialog "0xE6300" 253
  set "0xE6325" "Name"
  press ok
expect alert "That name already exists" answer "Yes"
run action "0x1B9D04"
]] built)
rule_set_digits(after)
if(after STREQUAL "" OR after STREQUAL before)
  fail("the rule set in \"Record Definitions\" is as it was before the builder's Save and OK")
endif()
foreach(digits IN LISTS seeded_rule)
  string(FIND "${after}" "${digits}" at)
  if(NOT at EQUAL -1)
    fail("\"Record Definitions\" still holds the replaced rule \"Name\" (${digits})")
  endif()
endforeach()

run_script(merge [[
open document "Template"
expect dialog "0xE6300" 250
  show
  press cancel
run action "0x1B9D04"
expect dialog "0x1B9B00" 311
press ok
run action "0x1B9D35"
idle until-quiet
save document as "Merged"
list story 24
]] merged)
foreach(line "row 0: \"\" \"Name\" \"Link\"" "row 0: \"\" \"1\" \"If Default Condition, then No Action\""
             "/people.csv -> 6 pages\"" "text 24 \"Anna Berg\\u000D\"")
  string(FIND "${merged}" "${line}" at)
  if(at EQUAL -1)
    fail("the second run does not show ${line}")
  endif()
endforeach()

if(failed)
  message("${built}--- second run\n${merged}")
  message(FATAL_ERROR "the rule made in the builder was not kept")
endif()
file(REMOVE_RECURSE "${WORK}")
