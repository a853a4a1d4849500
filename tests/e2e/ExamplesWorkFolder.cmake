# What the end-to-end scripts on the examples share: the -D variables checked, a `fail` that records a
# problem and goes on, a work folder holding the examples' data, photos and definitions with a seeded
# roaming folder and a copy of Template in run/, `run_script` to run a host script there and `snapshot`
# to compare the roaming folder's files.
#
#   include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")   (with TREE, EXAMPLES and WORK set)
get_filename_component(_script "${CMAKE_PARENT_LIST_FILE}" NAME)
foreach(var TREE EXAMPLES WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${_script} needs -D${var}=...")
  endif()
endforeach()
macro(fail message)
  message(SEND_ERROR "${message}")
  set(failed TRUE)
endmacro()
set(failed FALSE)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/examples" "${WORK}/run")
file(COPY "${EXAMPLES}/people.csv" "${EXAMPLES}/Record Definitions" "${EXAMPLES}/seed-roaming.cmake"
     "${EXAMPLES}/photos" DESTINATION "${WORK}/examples")
file(COPY "${EXAMPLES}/Template" DESTINATION "${WORK}/run")
execute_process(COMMAND ${CMAKE_COMMAND} "-DROAMING=${WORK}/roaming" "-DEXAMPLES=${WORK}/examples"
                        -P "${WORK}/examples/seed-roaming.cmake"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "seeding the roaming folder failed:\n${err}")
endif()

# Runs the script text in the run folder; `out` receives what dtphost printed. A failed run, or one
# that wrote to standard error, stops the test.
function(run_script name text out)
  file(WRITE "${WORK}/${name}.hostscript" "${text}")
  execute_process(COMMAND "${TREE}/dtphost" --roaming "${WORK}/roaming" run "${WORK}/${name}.hostscript"
                  WORKING_DIRECTORY "${WORK}/run"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE printed ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "the script ${name} failed (exit ${rc}):\n${printed}--- stderr\n${err}")
  endif()
  set(${out} "${printed}" PARENT_SCOPE)
endfunction()

# The roaming folder's files with their checksums, one a line, for comparing it before and after.
function(snapshot out)
  file(GLOB_RECURSE files RELATIVE "${WORK}/roaming" "${WORK}/roaming/*")
  list(SORT files)
  set(sums "")
  foreach(file IN LISTS files)
    file(SHA256 "${WORK}/roaming/${file}" sum)
    string(APPEND sums "${file} ${sum}\n")
  endforeach()
  set(${out} "${sums}" PARENT_SCOPE)
endfunction()
