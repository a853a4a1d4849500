# The link-level layer check refuses what it is for: objects compiled for the purpose in the main
# plug-in's two lowest folders, where foundation/ uses what only data/ defines (by a call and by a table
# of routines), must fail with the source, the user, the symbol and both folders named, and with the
# loop they make; objects of a folder without a row fail; a clean set passes.
#   cmake -DROOT=<source tree> -DCXX=<compiler> -DWORK=<scratch folder> -P link_layers.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})

set(low "int Low() { return 1; }")
set(lowCallsUp "int High();\nint Low() { return 2; }\nint Helper() { return High() + 1; }")
set(lowTableUp "int High();\nextern int (*const kRoutines[1])();\nint (*const kRoutines[1])() = {&High};\n${low}")
set(lowUser "int Low();\nint Other() { return Low(); }")
set(high "int Low();\nint High() { return Low() + 1; }")

# Each case: "folder/file=source name" pairs, and what the failure must name, with "~" between the
# texts it must hold ("" = passes).
set(cases
  "clean|foundation/Low.cpp=low foundation/Other.cpp=lowUser data/High.cpp=high|"
  "call_up|foundation/Low.cpp=lowCallsUp data/High.cpp=high|foundation -> data (1)~foundation/Low.cpp: Helper() calls High()~a loop at link level joins foundation, data"
  "table_up|foundation/Low.cpp=lowTableUp data/High.cpp=high|foundation/Low.cpp: kRoutines calls High()"
  "unlisted|foundation/Low.cpp=low extras/High.cpp=high|extras/High.cpp: its folder extras has no row")

set(failures)
foreach(case ${cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 sources)
  list(GET fields 2 expected)
  set(lists ${WORK}/${name})
  set(objects "")
  string(REPLACE " " ";" sources "${sources}")
  foreach(source ${sources})
    string(REPLACE "=" ";" pair "${source}")
    list(GET pair 0 file)
    list(GET pair 1 text)
    # Where CMake puts it, "./" included.
    set(object ${lists}/Lumivare_objects.dir/./${file}.o)
    get_filename_component(folder ${object} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(WRITE ${lists}/src/${file} "${${text}}\n")
    execute_process(COMMAND ${CXX} -c -o ${object} ${lists}/src/${file} RESULT_VARIABLE status
                    ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${name}: ${file} did not compile: ${errors}")
    endif()
    string(APPEND objects "${object}\n")
  endforeach()
  file(WRITE ${lists}/lumivare.objects "${objects}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -DLISTS=${lists} -DPLUGINS=lumivare
                          -P ${ROOT}/cmake/CheckLinkLayers.cmake
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expected STREQUAL "")
    if(NOT status EQUAL 0)
      list(APPEND failures "${name}: a clean set failed: ${out}")
    endif()
    continue()
  endif()
  if(status EQUAL 0)
    list(APPEND failures "${name}: the offence passed")
    continue()
  endif()
  string(REPLACE "~" ";" texts "${expected}")
  foreach(text ${texts})
    string(FIND "${out}" "${text}" at)
    if(at EQUAL -1)
      list(APPEND failures "${name}: the failure does not say '${text}': ${out}")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE ${WORK})

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
