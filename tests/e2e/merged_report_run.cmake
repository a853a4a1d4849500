# A report run on a merged document leaves the user's definitions as they were: the main job's merge of
# the examples, then a run that opens "Merged" (which carries a copy of its definition, data paths
# included) and runs Report... (0x1B9B15). The data file is where the definition says, so nobody is
# asked for it, and "Record Definitions" is byte for byte as the merge left it. With the data file moved
# away the run asks for it; the prompt cancelled, the definitions are still as they were.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder>
#         -P merged_report_run.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")

file(READ "${EXAMPLES}/merge.hostscript" merge)
run_script(merge "${merge}" merged)
set(definitions "${WORK}/roaming/Talvern/Lumivare/Record Definitions")
file(READ "${definitions}" before)
foreach(statement "people.csv databaseFullPath;" "\" databasePath;")
  string(FIND "${before}" "${statement}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the merge left no ${statement} in \"Record Definitions\":\n${before}")
  endif()
endforeach()

set(report [[
open document "Merged"
expect dialog "0x1B9B00" 262
press ok
expect file-save "Save Report As" answer "report.txt"
@PROMPT@run action "0x1B9B15"
idle until-quiet
]])
string(REPLACE "@PROMPT@" "" found "${report}")
run_script(found "${found}" out)
file(READ "${definitions}" after)
if(NOT after STREQUAL before)
  fail("the report run changed \"Record Definitions\":\n${after}")
endif()
if(NOT EXISTS "${WORK}/run/report.txt")
  fail("the report run wrote no report:\n${out}")
endif()

file(RENAME "${WORK}/examples/people.csv" "${WORK}/examples/people.moved")
file(REMOVE "${WORK}/run/report.txt")
string(REPLACE "@PROMPT@" "expect file-open \"Where is the data file of the record definition \\\"Embedded Definition\\\"?\"\n"
       cancelled "${report}")
run_script(cancelled "${cancelled}" out)
file(READ "${definitions}" after)
if(NOT after STREQUAL before)
  fail("the cancelled prompt changed \"Record Definitions\":\n${after}")
endif()

if(failed)
  message(FATAL_ERROR "the report run on the merged document lost the user's definitions")
endif()
file(REMOVE_RECURSE "${WORK}")
