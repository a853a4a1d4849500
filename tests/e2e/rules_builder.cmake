# The rules builder on the examples' definitions, in four runs of dtphost on one roaming folder: a new
# box rule "--Check" (named "Check") with a condition on the first field, the default condition dragged
# and a row dropped below it (each refused with its alert), a rename onto an existing name
# refused with the OK-only alert, a test of record 3 with the record's data, and OK; a second run shows
# the rule's two conditions, a third adds one and cancels, and a fourth shows two again.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder> -P rules_builder.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")

# The main plug-in's rules action opens the builder on the current definition's set. The main plug-in
# writes the definitions it was handed at idle time.
set(open "run action \"0x1B9D04\"\nidle until-quiet\n")
set(builder "expect dialog \"0xE6300\" 250\n")
set(name "expect dialog \"0xE6300\" 253\n")
set(test "expect dialog \"0xE6300\" 257\n")

function(expect_line printed line)
  string(FIND "${printed}" "${line}" at)
  if(at EQUAL -1)
    fail("missing: ${line}")
  endif()
endfunction()

run_script(first "${builder}  press \"0xE6312\"
  press \"0xE630D\"
  show
  drag \"0xE630C\" 1 before 0
  drag \"0xE630C\" 0 before 2
  press \"0xE6315\"
  press \"0xE6317\"
  press ok
${name}  set \"0xE6325\" \"--Check\"
  select \"0xE6327\" 1
  press ok
expect alert \"The Default Condition cannot be moved.\" answer \"OK\"
expect alert \"A condition cannot be moved below the Default Condition.\" answer \"OK\"
${name}  set \"0xE6325\" \"Street\"
  press ok
  press cancel
expect alert \"A rule of that name already exists.\" answer \"OK\"
${test}  set \"0xE6384\" \"3\"
  check \"0xE638D\" on
  show
  press cancel
${open}" first)
message("--- first run\n${first}")
expect_line("${first}" "row 0: \"\" \"Check\" \"Box\"")
expect_line("${first}" "row 0: \"\" \"1\" \"If <<City>> is \\\"\\\", then No Action\"")
expect_line("${first}" "row 1: \"\" \"2\" \"else if Default Condition, then No Action\"")
expect_line("${first}" "dialog 0xE6300 view 253: invalid 0xE6325")
expect_line("${first}" "static-text \"If \\\"Uppsala\\\" is \\\"\\\", then No Action [false]\\nelse if Default Condition, then No Action [TRUE]\"")

run_script(second "${builder}  show\n  press ok\n${open}" second)
message("--- second run\n${second}")
expect_line("${second}" "row 0: \"\" \"1\" \"If <<City>> is \\\"\\\", then No Action\"")
expect_line("${second}" "row 1: \"\" \"2\" \"else if Default Condition, then No Action\"")

run_script(third "${builder}  press \"0xE630D\"\n  show\n  press cancel\n${open}" third)
message("--- third run\n${third}")
expect_line("${third}" "row 2: \"\" \"3\" \"else if Default Condition, then No Action\"")

run_script(fourth "${builder}  show\n  press cancel\n${open}" fourth)
message("--- fourth run\n${fourth}")
expect_line("${fourth}" "row 1: \"\" \"2\" \"else if Default Condition, then No Action\"")
string(FIND "${fourth}" "row 2: \"\" \"3\"" extra)
if(NOT extra EQUAL -1)
  fail("the cancelled condition was kept")
endif()

if(failed)
  message(FATAL_ERROR "the rules builder did not run as expected")
endif()
file(REMOVE_RECURSE "${WORK}")
