# The plug-ins' layers as linked: no object of a plug-in folder uses a symbol (a function, a table, a
# class's virtual table) that only folders its row of `<plugin>_layers` (CheckIncludes.cmake) does not
# list define, and no loop runs between the folders. A declaration parked below its definition passes
# the include check; its use fails here. It reads the built objects: what each needs (`nm`, undefined)
# against what each folder defines, then the relocations of the offending objects (`objdump`) for the
# function whose code uses the symbol. Every offence is named: the source, that function, the symbol,
# the caller's folder and the callee's.
#
#   cmake -DROOT=<source tree> -DLISTS=<folder of the <plugin>.objects lists> [-DPLUGINS=<plugin>,…]
#         [-DREPORT=<file>] [-DNM=nm] [-DOBJDUMP=objdump] [-DCXXFILT=c++filt] -P CheckLinkLayers.cmake
#
# A list holds the paths of one plug-in's objects, one a line, each below "<target>.dir/" in the folder
# of its source (the test build writes them).
cmake_minimum_required(VERSION 3.20)
foreach(required ROOT LISTS)
  if(NOT ${required})
    message(FATAL_ERROR "CheckLinkLayers.cmake: ${required} is not set")
  endif()
endforeach()
string(REPLACE "," ";" PLUGINS "${PLUGINS}")
if(NOT PLUGINS)
  set(PLUGINS lumivare gavelin brimset)
endif()
foreach(tool NM OBJDUMP CXXFILT AWK)
  if(NOT ${tool})
    string(TOLOWER ${tool} name)
    string(REPLACE "cxxfilt" "c++filt" name ${name})
    set(${tool} ${name})
  endif()
endforeach()

set(LAYER_TABLES_ONLY ON)
include(${ROOT}/cmake/CheckIncludes.cmake)
set(analysis ${CMAKE_CURRENT_LIST_DIR}/LinkLayers.awk)
set(work ${LISTS}/work)
file(MAKE_DIRECTORY ${work})

# Runs the pipeline of commands (each a ;-list in one argument) and puts its output in `out`; any
# command that fails stops the check with its message.
function(run_pipeline out)
  set(commands)
  foreach(command ${ARGN})
    string(REPLACE "|" ";" command "${command}")
    list(APPEND commands COMMAND ${command})
  endforeach()
  execute_process(${commands} RESULTS_VARIABLE statuses OUTPUT_VARIABLE text ERROR_VARIABLE errors)
  foreach(status ${statuses})
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "CheckLinkLayers.cmake: a step failed (${statuses}): ${errors}")
    endif()
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(report "")
set(failed FALSE)
foreach(plugin ${PLUGINS})
  set(list ${LISTS}/${plugin}.objects)
  if(NOT EXISTS ${list})
    message(FATAL_ERROR "CheckLinkLayers.cmake: ${list} is missing; configure the test build first")
  endif()
  file(STRINGS ${list} objects)
  if(NOT objects)
    message(FATAL_ERROR "CheckLinkLayers.cmake: ${list} names no object")
  endif()
  foreach(object ${objects})
    if(NOT EXISTS ${object})
      message(FATAL_ERROR "CheckLinkLayers.cmake: ${object} is not built; build the plug-ins first")
    endif()
  endforeach()

  read_layers(${plugin})
  set(table "")
  foreach(folder ${layer_folders_${plugin}})
    list(JOIN layer_uses_${plugin}_${folder} " " uses)
    string(APPEND table "${folder}\t${uses}\n")
  endforeach()
  file(WRITE ${work}/${plugin}.layers "${table}")

  list(JOIN objects "|" objectArgs)
  run_pipeline(found "${NM}|-A|${objectArgs}"
               "${AWK}|-v|mode=symbols|-f|${analysis}|${work}/${plugin}.layers|-")
  string(REGEX MATCHALL "OFFENCE\t[^\n]*" offences "${found}")
  string(REGEX MATCHALL "NOROW\t[^\n]*" unlisted "${found}")
  string(REGEX MATCHALL "LOOP\t[^\n]*" loops "${found}")

  if(offences)
    set(failed TRUE)
    list(LENGTH offences count)
    list(JOIN offences "\n" text)
    file(WRITE ${work}/${plugin}.offences "${text}\n")
    set(callers)
    foreach(offence ${offences})
      string(REPLACE "\t" ";" fields "${offence}")
      list(GET fields 3 object)
      list(APPEND callers ${object})
    endforeach()
    list(REMOVE_DUPLICATES callers)
    list(JOIN callers "|" callerArgs)
    run_pipeline(grouped "${OBJDUMP}|-rt|${callerArgs}"
                 "${AWK}|-v|mode=callers|-f|${analysis}|${work}/${plugin}.layers|${work}/${plugin}.offences|-"
                 "${CXXFILT}")
    string(APPEND report "${plugin}: ${count} uses of a symbol defined only in folders that the user's row "
                         "does not list (user's folder -> defining folder):\n${grouped}")
  endif()
  foreach(entry ${unlisted})
    set(failed TRUE)
    string(REPLACE "\t" ";" fields "${entry}")
    list(GET fields 1 folder)
    list(GET fields 2 source)
    string(APPEND report "${plugin}: ${source}: its folder ${folder} has no row in ${plugin}_layers\n")
  endforeach()
  foreach(loop ${loops})
    set(failed TRUE)
    string(REPLACE "\t" ";" fields "${loop}")
    list(REMOVE_AT fields 0)
    list(JOIN fields ", " members)
    string(APPEND report "${plugin}: a loop at link level joins ${members}\n")
  endforeach()
endforeach()

if(REPORT)
  file(WRITE ${REPORT} "${report}")
endif()
if(failed)
  message(FATAL_ERROR "The layers do not hold at link level:\n${report}")
endif()
message(STATUS "The layers of ${PLUGINS} hold at link level")
