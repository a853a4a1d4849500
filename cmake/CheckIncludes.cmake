# The include rules of the tree, checked on every build:
#   - plug-in code (lumivare/, gavelin/, brimset/, the fixture modules of tests/modules/), shared/ and the
#     SDK's own sources (host/sdk/) include only the SDK: nothing of host/control/ or host/src/;
#   - host/ and shared/ include nothing from a plug-in folder;
#   - none of them reaches around its include path with "..".
# The compilers' include paths already refuse most of this; the check also catches a header reached by
# a relative path, and names every offence at once.
#
#   cmake -DROOT=<source tree> -P CheckIncludes.cmake
if(NOT ROOT)
  message(FATAL_ERROR "CheckIncludes.cmake: ROOT is not set")
endif()

set(plugins lumivare gavelin brimset)

# The quoted includes of `file`, one list entry each.
function(quoted_includes file out)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  set(names)
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" name "${line}")
    list(APPEND names ${name})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

function(sources_below folder out)
  set(found)
  if(IS_DIRECTORY ${ROOT}/${folder})
    file(GLOB_RECURSE found ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.in)
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Headers that only the host kit, dtphost and the tests may include, by name.
file(GLOB kitOnly RELATIVE ${ROOT}/host/control ${ROOT}/host/control/*.h)
file(GLOB kitPrivate RELATIVE ${ROOT}/host/src ${ROOT}/host/src/*.h)
list(APPEND kitOnly ${kitPrivate})

set(offences)

set(sdkOnly shared host/sdk tests/modules)
foreach(plugin ${plugins})
  list(APPEND sdkOnly ${plugin})
endforeach()
foreach(folder ${sdkOnly})
  sources_below(${folder} files)
  foreach(file ${files})
    file(RELATIVE_PATH shown ${ROOT} ${file})
    quoted_includes(${file} names)
    foreach(name ${names})
      get_filename_component(base ${name} NAME)
      list(FIND kitOnly ${base} at)
      if(NOT at EQUAL -1)
        list(APPEND offences "${shown}: includes \"${name}\", which only the host kit, dtphost and tests may see")
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(folder host shared)
  sources_below(${folder} files)
  foreach(file ${files})
    file(RELATIVE_PATH shown ${ROOT} ${file})
    quoted_includes(${file} names)
    foreach(name ${names})
      foreach(plugin ${plugins})
        if(EXISTS ${ROOT}/${plugin}/${name} OR name MATCHES "(^|/)${plugin}/")
          list(APPEND offences "${shown}: includes \"${name}\" of the plug-in ${plugin}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()

foreach(folder ${sdkOnly} host)
  sources_below(${folder} files)
  foreach(file ${files})
    file(RELATIVE_PATH shown ${ROOT} ${file})
    quoted_includes(${file} names)
    foreach(name ${names})
      if(name MATCHES "(^|/)\\.\\.(/|$)")
        list(APPEND offences "${shown}: includes \"${name}\" around its include path")
      endif()
    endforeach()
  endforeach()
endforeach()

if(offences)
  list(REMOVE_DUPLICATES offences)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "The include rules are broken:\n  ${text}")
endif()
