# The include rules of the tree, checked on every build:
#   - plug-in code (lumivare/, gavelin/, brimset/, the fixture modules of tests/modules/), shared/ and the
#     SDK's own sources (host/sdk/) include only the SDK: nothing of host/control/ or host/src/;
#   - host/ and shared/ include nothing from a plug-in folder;
#   - none of them reaches around its include path with "..";
#   - each plug-in's folders are layers: a folder includes only the folders its row of
#     `<plugin>_layers` names, wherever the include resolves (beside the file or from the plug-in's
#     folder). The link-level check (CheckLinkLayers.cmake) holds the built objects to the same rows.
# The compilers' include paths already refuse most of this; the check also catches a header reached by
# a relative path, and names every offence at once.
#
#   cmake -DROOT=<source tree> -P CheckIncludes.cmake
cmake_minimum_required(VERSION 3.20)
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
file(GLOB_RECURSE kitPrivate ${ROOT}/host/src/*.h)
foreach(header ${kitPrivate})
  get_filename_component(base ${header} NAME)
  list(APPEND kitOnly ${base})
endforeach()

# The main plug-in's layers, lowest first: each row names the folders that the folder's files may
# include besides their own (`*`: any; `X/*`: X and the folders below it that have rows). A new folder
# gets a row here, listing what it needs; a file in a folder without a row is an offence.
set(lumivare_layers
  "foundation:"
  "foundation/interfaces: foundation"
  "foundation/messages: foundation foundation/interfaces"
  "foundation/commands: foundation foundation/interfaces foundation/messages"
  "foundation/clients: foundation foundation/interfaces foundation/messages foundation/commands"
  "foundation/prefs: foundation foundation/interfaces foundation/messages foundation/commands
     foundation/clients"
  "foundation/text: foundation foundation/interfaces foundation/messages foundation/commands
     foundation/clients foundation/prefs"
  "foundation/options: foundation foundation/interfaces foundation/messages foundation/commands
     foundation/clients foundation/prefs foundation/text"
  "data: foundation/*"
  "data/definitions: foundation/* data"
  "data/delimited: foundation/* data data/definitions"
  "data/access: foundation/* data data/definitions data/delimited"
  "links: foundation/* data/*"
  "links/suites: foundation/* data/* links"
  "links/tags: foundation/* data/* links"
  "links/keywords: foundation/* data/* links"
  "walkers/assets: foundation/* data/* links links/suites links/tags links/keywords"
  "walkers/document: foundation/* data/* links links/suites links/tags links/keywords walkers/assets"
  "walkers/callbacks: foundation/* data/* links/* walkers/assets walkers/document"
  "walkers/callbacks/counting: foundation/* data/* links/* walkers/assets walkers/document walkers/callbacks"
  "walkers/callbacks/reports: foundation/* data/* links/* walkers/assets walkers/document walkers/callbacks
     walkers/callbacks/counting"
  "walkers/callbacks/proofing: foundation/* data/* links/* walkers/assets walkers/document walkers/callbacks"
  "walkers/callbacks/conversion: foundation/* data/* links/* walkers/assets walkers/document walkers/callbacks"
  "walkers/callbacks/collectors: foundation/* data/* links/* walkers/assets walkers/document walkers/callbacks"
  "walkers/callbacks/picturecache: foundation/* data/* links/* walkers/assets walkers/document"
  "walkers/callbacks/firston: foundation/* data/* links/* walkers/assets walkers/document walkers/callbacks
     walkers/callbacks/picturecache"
  "walkers/layout: foundation/* data/* links/* walkers/assets walkers/document walkers/callbacks/*"
  "merge: foundation/* data/* links/* walkers/*"
  "merge/assets: foundation/* data/* links/* walkers/*"
  "merge/output: foundation/* data/* links/* walkers/* merge"
  "merge/pages: foundation/* data/* links/* walkers/* merge merge/output"
  "merge/records: foundation/* data/* links/* walkers/* merge merge/pages"
  "merge/preflight: foundation/* data/* links/* walkers/* merge merge/assets"
  "merge/reports: foundation/* data/* links/* walkers/* merge"
  "merge/pull: foundation/* data/* links/* walkers/* merge merge/assets merge/output merge/pages merge/records
     merge/preflight merge/reports"
  "merge/suites: foundation/* data/* links/* walkers/* merge merge/pull"
  "merge/batch: foundation/* data/* links/* walkers/* merge merge/output merge/pages merge/pull merge/preflight
     merge/reports"
  "merge/module: foundation/* data/* links/* walkers/* merge merge/assets merge/output merge/pages merge/records
     merge/pull merge/preflight merge/reports merge/batch"
  # The dialogs' rooms stand on what they share and on the preferences, which most dialogs edit a copy
  # of; the definition editor opens the links' dialogs, and the merge's dialogs open the records' and
  # the reports'. The folder itself, their entry, hands them to the layers below.
  "ui/dialogs/common: foundation/* data/* links/* walkers/* merge/*"
  "ui/dialogs/prefs: foundation/* data/* links/* walkers/* merge/* ui/dialogs/common"
  "ui/dialogs/reports: foundation/* data/* links/* walkers/* merge/* ui/dialogs/common ui/dialogs/prefs"
  "ui/dialogs/numbering: foundation/* data/* links/* walkers/* merge/* ui/dialogs/common ui/dialogs/prefs"
  "ui/dialogs/links: foundation/* data/* links/* walkers/* merge/* ui/dialogs/common ui/dialogs/prefs"
  "ui/dialogs/records: foundation/* data/* links/* walkers/* merge/* ui/dialogs/common ui/dialogs/prefs
     ui/dialogs/reports"
  "ui/dialogs/sources: foundation/* data/* links/* walkers/* merge/* ui/dialogs/common ui/dialogs/prefs
     ui/dialogs/links ui/dialogs/records"
  "ui/dialogs/merge: foundation/* data/* links/* walkers/* merge/* ui/dialogs/common ui/dialogs/prefs
     ui/dialogs/reports ui/dialogs/records"
  "ui/dialogs: foundation/* data/* links/* walkers/* merge/* ui/dialogs/*"
  # The palettes open the links' dialogs; the menus show and hide the palettes and read their state.
  "ui/palettes: foundation/* data/* links/* walkers/* merge/* ui/dialogs/*"
  "ui/menus: foundation/* data/* links/* walkers/* merge/* ui/dialogs/* ui/palettes"
  "ui/adornments: foundation/* data/* links/* walkers/* merge"
  "drivers: *")

# The rules plug-in's and the copy-fit plug-in's layers, alike. The rules interface's rooms stand on what
# its dialogs share; the condition editor opens the value lists, the builder opens the condition editor
# and the test dialog, and the start-up service hands the engine the builder's, the test dialog's and the
# palette's routines.
set(gavelin_layers
  "engine:"
  "tags: engine"
  "ui/common: engine tags"
  "ui/valuelists: engine tags ui/common"
  "ui/conditions: engine tags ui/common ui/valuelists"
  "ui/testrule: engine tags ui/common"
  "ui/builder: engine tags ui/common ui/conditions ui/testrule"
  "ui/palette: engine tags ui/common"
  "ui/startup: engine tags ui/common ui/testrule ui/builder ui/palette")
set(brimset_layers
  "engine:"
  "ui: engine")

# Reads `<plugin>_layers` into layer_folders_<plugin> (lowest first) and layer_uses_<plugin>_<folder>.
function(read_layers plugin)
  set(folders)
  foreach(row ${${plugin}_layers})
    string(REGEX REPLACE "[ \t\n]+" " " row "${row}")
    string(REGEX MATCH "^[^:]+" folder "${row}")
    string(REGEX REPLACE "^[^:]+:[ ]*" "" uses "${row}")
    string(STRIP "${uses}" uses)
    string(REPLACE " " ";" uses "${uses}")
    list(APPEND folders ${folder})
    set(uses_${folder} ${uses})
  endforeach()
  # `X/*` in a row stands for X and every folder below it that has a row, so that a row above a folder
  # split into rooms need not name each room.
  foreach(folder ${folders})
    set(expanded)
    foreach(use ${uses_${folder}})
      if(use MATCHES "^(.+)/\\*$")
        set(top ${CMAKE_MATCH_1})
        foreach(candidate ${folders})
          if(candidate STREQUAL top OR candidate MATCHES "^${top}/")
            list(APPEND expanded ${candidate})
          endif()
        endforeach()
      else()
        list(APPEND expanded ${use})
      endif()
    endforeach()
    set(layer_uses_${plugin}_${folder} ${expanded} PARENT_SCOPE)
  endforeach()
  set(layer_folders_${plugin} ${folders} PARENT_SCOPE)
endfunction()

# The link-level check reads the tables from here and stops.
if(LAYER_TABLES_ONLY)
  return()
endif()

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

# The plug-ins' layers. A quoted include resolves first beside the including file, as the compiler
# resolves it, and then from the plug-in's folder; the layer rule applies to where it resolves.
foreach(plugin ${plugins})
  read_layers(${plugin})
  sources_below(${plugin} files)
  foreach(file ${files})
    file(RELATIVE_PATH shown ${ROOT} ${file})
    file(RELATIVE_PATH inPlugin ${ROOT}/${plugin} ${file})
    get_filename_component(folder ${inPlugin} DIRECTORY)
    if(folder STREQUAL "" OR folder STREQUAL "resources")
      continue()
    endif()
    if(NOT folder IN_LIST layer_folders_${plugin})
      list(APPEND offences "${shown}: its folder ${folder} has no row in ${plugin}_layers")
      continue()
    endif()
    if("*" IN_LIST layer_uses_${plugin}_${folder})
      continue()
    endif()
    get_filename_component(beside ${file} DIRECTORY)
    quoted_includes(${file} names)
    foreach(name ${names})
      if(EXISTS ${beside}/${name})
        get_filename_component(resolved ${beside}/${name} ABSOLUTE)
      elseif(EXISTS ${ROOT}/${plugin}/${name})
        get_filename_component(resolved ${ROOT}/${plugin}/${name} ABSOLUTE)
      else()
        continue()
      endif()
      file(RELATIVE_PATH target ${ROOT}/${plugin} ${resolved})
      get_filename_component(target ${target} DIRECTORY)
      if(target STREQUAL "" OR target STREQUAL folder OR target IN_LIST layer_uses_${plugin}_${folder})
        continue()
      endif()
      list(APPEND offences
           "${shown}: includes \"${name}\" of ${target}, which ${folder} may not use (${plugin}_layers)")
    endforeach()
  endforeach()
endforeach()

if(offences)
  list(REMOVE_DUPLICATES offences)
  list(JOIN offences "\n  " text)
  message(FATAL_ERROR "The include rules are broken:\n  ${text}")
endif()
