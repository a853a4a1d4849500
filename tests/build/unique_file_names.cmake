# No two sources (.cpp, .h) of the three plug-ins share a file name, wherever they stand: a name that
# stands twice sends a search, a debugger's file list or a crash report to the wrong file. Every clash
# is named with all its paths. A scratch tree with clashes must fail the check, so that it is known to
# bite.
#   cmake -DSOURCE=<source tree> -DWORK=<scratch folder> -P unique_file_names.cmake
cmake_minimum_required(VERSION 3.20)

# The clashes below `root`, one entry each: "<name>: <path> <path> ...".
function(clashes root out)
  file(GLOB_RECURSE sources RELATIVE ${root} ${root}/lumivare/*.cpp ${root}/lumivare/*.h ${root}/gavelin/*.cpp
       ${root}/gavelin/*.h ${root}/brimset/*.cpp ${root}/brimset/*.h)
  list(SORT sources)
  set(names)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME)
    string(HEX "${name}" key)
    list(APPEND paths_${key} ${source})
    list(APPEND names ${name})
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(found)
  foreach(name ${names})
    string(HEX "${name}" key)
    list(LENGTH paths_${key} count)
    if(count GREATER 1)
      list(JOIN paths_${key} " " shown)
      list(APPEND found "${name}: ${shown}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Two clashes across plug-ins and folders, a header beside its source (no clash) and a name that only
# differs in case (no clash).
file(REMOVE_RECURSE ${WORK})
foreach(path lumivare/foundation/Progress.cpp lumivare/ui/dialogs/Progress.cpp gavelin/ui/common/Progress.cpp
             gavelin/engine/IdleTask.h brimset/engine/IdleTask.h lumivare/data/Store.h lumivare/data/Store.cpp
             gavelin/ui/store.cpp)
  file(WRITE ${WORK}/${path} "\n")
endforeach()
clashes(${WORK} found)
file(REMOVE_RECURSE ${WORK})
set(expected
  "IdleTask.h: brimset/engine/IdleTask.h gavelin/engine/IdleTask.h"
  "Progress.cpp: gavelin/ui/common/Progress.cpp lumivare/foundation/Progress.cpp lumivare/ui/dialogs/Progress.cpp")
list(SORT found)
if(NOT found STREQUAL expected)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "The check of file names does not find what it should in its scratch tree:\n  ${text}")
endif()

clashes(${SOURCE} found)
if(found)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "Source files of the plug-ins share a name; rename all but one:\n  ${text}")
endif()
