# The examples' template is what its script makes: examples/make-template.hostscript run in a scratch
# folder (on a roaming folder seeded as the script says) saves a Template whose dump is line for line
# the dump of the checked-in examples/Template. No line is left out of the comparison: the dump names
# no file path, and the host's fixed clock gives both documents the same link ids. When this fails
# after a change of the document format or of the tag conversion, make the template again as the
# script's header says.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder> -P main_job_template.cmake
cmake_minimum_required(VERSION 3.20)
foreach(var TREE EXAMPLES WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "main_job_template.cmake needs -D${var}=...")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/run")

execute_process(COMMAND ${CMAKE_COMMAND} "-DROAMING=${WORK}/roaming" "-DEXAMPLES=${EXAMPLES}"
                        -DWITHOUT_DOCUMENT_COPIES=ON "-DDTPHOST=${TREE}/dtphost"
                        -P "${EXAMPLES}/seed-roaming.cmake"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "seeding the roaming folder failed:\n${err}")
endif()
execute_process(COMMAND "${TREE}/dtphost" --roaming "${WORK}/roaming" run "${EXAMPLES}/make-template.hostscript"
                WORKING_DIRECTORY "${WORK}/run"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("--- make-template (exit ${rc})\n${out}--- stderr\n${err}---")
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "the template script failed")
endif()

function(dump_of file out_var)
  execute_process(COMMAND "${TREE}/dtphost" dump "${file}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE dump ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dtphost dump ${file} failed (exit ${rc}):\n${err}")
  endif()
  set(${out_var} "${dump}" PARENT_SCOPE)
endfunction()
dump_of("${WORK}/run/Template" made)
dump_of("${EXAMPLES}/Template" kept)

# The links must be there to compare: a conversion that did nothing would make two equal dumps of
# typed tags only when the checked-in template were broken the same way.
string(FIND "${made}" "text 24 \"Name\\u000D\"" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the typed tags were not converted into links:\n${made}")
endif()
if(NOT made STREQUAL kept)
  # Name the first line that differs, the rest is in the files.
  file(WRITE "${WORK}/made.dump" "${made}")
  file(WRITE "${WORK}/kept.dump" "${kept}")
  # Stood in for, so that the lines make a CMake list.
  foreach(text made kept)
    string(REPLACE ";" "@SEMICOLON@" ${text} "${${text}}")
    string(REPLACE "[" "@OPEN@" ${text} "${${text}}")
    string(REPLACE "]" "@CLOSE@" ${text} "${${text}}")
  endforeach()
  string(REPLACE "\n" ";" made_lines "${made}")
  string(REPLACE "\n" ";" kept_lines "${kept}")
  list(LENGTH made_lines count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET made_lines ${i} a)
    list(LENGTH kept_lines kept_count)
    set(b "(none)")
    if(i LESS kept_count)
      list(GET kept_lines ${i} b)
    endif()
    if(NOT a STREQUAL b)
      math(EXPR number "${i} + 1")
      message(SEND_ERROR "the template made by its script differs from examples/Template at dump line ${number}:\n"
                         "  made: ${a}\n  kept: ${b}\n(dumps in ${WORK})")
      break()
    endif()
  endforeach()
  message(FATAL_ERROR "examples/Template is not what examples/make-template.hostscript makes")
endif()
file(REMOVE_RECURSE "${WORK}")
