# A plug-in is a loadable module built with hidden visibility: it exports GetPlugIn and the C functions
# meant for export, nothing else. Its code is the object library <name>_objects, made of the plug-in's
# subsystem folders; the module and the plug-in's test program both link those objects, so nothing is
# compiled twice. Each module also links the SDK's plug-in object and its own copy of shared/, so every
# module keeps its own shared state.
#
#   lumivare_add_plugin(<name> RESOURCES <file> SUBSYSTEMS <folder>... [EXPORTS <symbol>...])
#
# A subsystem is a folder below the plug-in's folder (`foundation`, `merge/pull`): every source in it
# belongs to the plug-in, headers are included by their path from the plug-in's folder
# (`#include "merge/pull/LVTRPullText.h"`), and every *Test.cpp in the same folder below
# tests/<plug-in folder>/ joins the plug-in's test program. Adding a subsystem is adding its folder to
# SUBSYSTEMS; a source or test in a folder that is not listed stops the configuration.
function(lumivare_add_plugin name)
  cmake_parse_arguments(P "" "RESOURCES" "SUBSYSTEMS;EXPORTS" ${ARGN})
  set(root ${CMAKE_CURRENT_SOURCE_DIR})
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${root})

  set(sources)
  foreach(subsystem ${P_SUBSYSTEMS})
    file(GLOB found CONFIGURE_DEPENDS ${root}/${subsystem}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  lumivare_check_subsystem_folders(${root} "${P_SUBSYSTEMS}" NO)
  # Test support of the plug-in's test program lies in the tests folder's root.
  lumivare_check_subsystem_folders(${CMAKE_SOURCE_DIR}/tests/${folder} "${P_SUBSYSTEMS}" YES)

  # The plug-in's code as its test program sees it: objects when there are sources, else only the
  # include paths and libraries.
  if(sources)
    add_library(${name}_objects OBJECT ${sources})
    set_target_properties(${name}_objects PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    set(scope PUBLIC)
  else()
    add_library(${name}_objects INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name}_objects ${scope} ${root})
  target_link_libraries(${name}_objects ${scope} lvshared hostsdk hostkit Boost::filesystem Boost::system)
  # Compiled as shared/ is, so shared/'s precompiled headers serve.
  lumivare_use_precompiled_headers(${name}_objects REUSE_FROM lvshared)

  add_library(${name} MODULE)
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${HOST_TREE_PLUGINDIR}
    INSTALL_RPATH "$ORIGIN/../${HOST_TREE_LIBDIR}")
  target_link_libraries(${name} PRIVATE ${name}_objects lvshared hostsdk hostkit)
  # Only GetPlugIn and the C functions named in EXPORTS leave the module; the standard library's
  # template instances would otherwise be exported too.
  set(exports "GetPlugIn;")
  foreach(symbol ${P_EXPORTS})
    string(APPEND exports " ${symbol};")
  endforeach()
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${name}.exports)
  file(WRITE ${map} "{ global: ${exports} local: *; };\n")
  target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,--version-script=${map})
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${map})
  # The resource file travels beside its module, in the build tree as in the installation tree.
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${P_RESOURCES}
            ${CMAKE_BINARY_DIR}/${HOST_TREE_PLUGINDIR}/${name}.json)
  install(TARGETS ${name} LIBRARY DESTINATION ${HOST_TREE_PLUGINDIR})
  install(FILES ${P_RESOURCES} DESTINATION ${HOST_TREE_PLUGINDIR} RENAME ${name}.json)

  # What the test programs need to know of the plug-in.
  set_property(GLOBAL APPEND PROPERTY LUMIVARE_PLUGINS ${name})
  set_property(GLOBAL PROPERTY LUMIVARE_PLUGIN_FOLDER_${name} ${folder})
  set_property(GLOBAL PROPERTY LUMIVARE_PLUGIN_SUBSYSTEMS_${name} ${P_SUBSYSTEMS})
endfunction()

# Every source and header below `root` lies directly in a listed subsystem folder, or, when `rootToo`,
# in the root itself. Code in an unlisted folder would silently not be built; this makes it an error.
function(lumivare_check_subsystem_folders root subsystems rootToo)
  if(NOT IS_DIRECTORY ${root})
    return()
  endif()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${root} ${root}/*.cpp ${root}/*.h)
  foreach(file ${files})
    get_filename_component(dir ${file} DIRECTORY)
    if(dir STREQUAL "" AND rootToo)
      continue()
    endif()
    list(FIND subsystems "${dir}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${root}/${file}: \"${dir}\" is not a subsystem folder of the plug-in; "
                          "add it to SUBSYSTEMS in the plug-in's CMakeLists.txt")
    endif()
  endforeach()
endfunction()
