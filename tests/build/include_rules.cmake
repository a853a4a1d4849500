# The include rules refuse what they are for: small trees, each with one offence, must fail the check
# with the offending file named, and a clean tree must pass.
#   cmake -DCHECK=<CheckIncludes.cmake> -DWORK=<scratch folder> -P include_rules.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})

# A tree with the SDK, a control header, a private header of the kit, layers of the main plug-in (one
# below another) and the top layer of the rules plug-in.
function(make_tree tree)
  file(WRITE ${tree}/host/include/PMString.h "#pragma once\n")
  file(WRITE ${tree}/host/control/UIScript.h "#pragma once\n")
  file(WRITE ${tree}/host/src/ObjectModel.h "#pragma once\n")
  file(WRITE ${tree}/host/src/ObjectModel.cpp "#include \"ObjectModel.h\"\n#include \"UIScript.h\"\n")
  file(WRITE ${tree}/lumivare/foundation/LVTRGlobals.h "#pragma once\n#include \"PMString.h\"\n")
  file(WRITE ${tree}/shared/portability/TLWMemory.h "#pragma once\n")
  file(WRITE ${tree}/lumivare/data/Store.h "#pragma once\n#include \"foundation/LVTRGlobals.h\"\n")
  file(WRITE ${tree}/lumivare/data/Store.cpp
       "#include \"foundation/LVTRGlobals.h\"\n#include \"portability/TLWMemory.h\"\n")
  file(WRITE ${tree}/lumivare/links/suites/Wrapper.h "#pragma once\n")
  file(WRITE ${tree}/gavelin/ui/palette/Palette.h "#pragma once\n")
endfunction()

# Each case: the file and text added to a clean tree, and what the failure must name ("" = passes).
set(cases
  "clean|lumivare/data/Other.cpp|#include \"PMString.h\"|"
  "plugin_control|lumivare/data/Bad.cpp|#include \"UIScript.h\"|lumivare/data/Bad.cpp: includes \"UIScript.h\""
  "plugin_kit_private|gavelin/engine/Bad.cpp|#include \"ObjectModel.h\"|gavelin/engine/Bad.cpp: includes \"ObjectModel.h\""
  "shared_control|shared/slugs/Bad.h|#  include \"UIScript.h\"|shared/slugs/Bad.h: includes \"UIScript.h\""
  "plugin_relative|brimset/engine/Bad.cpp|#include \"../../host/control/UIScript.h\"|around its include path"
  "host_plugin|host/src/Bad.cpp|#include \"foundation/LVTRGlobals.h\"|host/src/Bad.cpp: includes \"foundation/LVTRGlobals.h\" of the plug-in lumivare"
  "layer_up|lumivare/foundation/Bad.cpp|#include \"data/Store.h\"|lumivare/foundation/Bad.cpp: includes \"data/Store.h\" of data, which foundation may not use"
  "layer_unlisted|lumivare/extras/Bad.cpp|#include \"foundation/LVTRGlobals.h\"|lumivare/extras/Bad.cpp: its folder extras has no row"
  "layer_any|lumivare/drivers/Startup.cpp|#include \"data/Store.h\"|"
  "layer_beside|lumivare/links/Bad.cpp|#include \"suites/Wrapper.h\"|lumivare/links/Bad.cpp: includes \"suites/Wrapper.h\" of links/suites, which links may not use"
  "layer_own_beside|lumivare/links/suites/Good.cpp|#include \"Wrapper.h\"|"
  "layer_other_plugin|gavelin/engine/Bad.cpp|#include \"ui/palette/Palette.h\"|gavelin/engine/Bad.cpp: includes \"ui/palette/Palette.h\" of ui/palette, which engine may not use (gavelin_layers)"
  "shared_plugin|shared/portability/Bad.cpp|#include \"data/Store.h\"\n#include \"lumivare/foundation/LVTRGlobals.h\"|shared/portability/Bad.cpp: includes \"lumivare/foundation/LVTRGlobals.h\" of the plug-in lumivare")

set(failures)
foreach(case ${cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 file)
  list(GET fields 2 text)
  list(GET fields 3 expected)
  set(tree ${WORK}/${name})
  make_tree(${tree})
  file(WRITE ${tree}/${file} "${text}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${CHECK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \t\r\n]+" " " out "${out}")
  if(expected STREQUAL "")
    if(NOT status EQUAL 0)
      list(APPEND failures "${name}: a clean tree failed: ${out}")
    endif()
  elseif(status EQUAL 0)
    list(APPEND failures "${name}: the offence passed")
  else()
    string(FIND "${out}" "${expected}" at)
    if(at EQUAL -1)
      list(APPEND failures "${name}: the failure does not say '${expected}': ${out}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
