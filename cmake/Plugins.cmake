# A plug-in is a loadable module built with hidden visibility: it exports GetPlugIn and the C functions
# meant for export, nothing else. Each links the host kit, the SDK's plug-in object and its own copy of
# shared/, so every module keeps its own shared state.
function(lumivare_add_plugin name)
  cmake_parse_arguments(P "" "RESOURCES" "OBJECTS;EXPORTS" ${ARGN})
  add_library(${name} MODULE)
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${HOST_TREE_PLUGINDIR}
    INSTALL_RPATH "$ORIGIN/../${HOST_TREE_LIBDIR}")
  target_link_libraries(${name} PRIVATE ${P_OBJECTS} lvshared hostsdk hostkit)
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
endfunction()

# Code of a plug-in that tests link directly: an object library compiled as the module compiles it.
function(lumivare_add_plugin_objects name)
  add_library(${name} OBJECT ${ARGN})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PUBLIC hostkit Boost::filesystem Boost::system)
endfunction()
