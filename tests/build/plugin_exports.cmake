# The plug-ins leave only what other modules call: GetPlugIn, and the main plug-in's C helpers.
#
#   cmake -DNM=<nm> -DPLUGIN_DIR=<folder of the built modules> -P plugin_exports.cmake
foreach(case "Lumivare:GetPlugIn strrev strupr" "Gavelin:GetPlugIn" "Brimset:GetPlugIn")
  string(REPLACE ":" ";" parts "${case}")
  list(GET parts 0 module)
  list(GET parts 1 expected)
  execute_process(COMMAND ${NM} -D --defined-only ${PLUGIN_DIR}/${module}.so
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${module}.so: ${err}")
  endif()
  set(found "")
  string(REPLACE "\n" ";" lines "${out}")
  foreach(line IN LISTS lines)
    # Text symbols only: the linker's own marker symbols are not exports of ours.
    if(line MATCHES " T ([A-Za-z_][A-Za-z0-9_]*)$")
      list(APPEND found ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(SORT found)
  string(REPLACE " " ";" expected "${expected}")
  list(SORT expected)
  if(NOT found STREQUAL expected)
    message(SEND_ERROR "${module}.so exports \"${found}\", expected \"${expected}\"")
  endif()
endforeach()
