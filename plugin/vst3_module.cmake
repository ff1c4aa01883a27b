# The VST3 module: build/Orvane.vst3/Contents/x86_64-linux/Orvane.so, a bundle folder as Linux hosts expect.
# Only GetPluginFactory, ModuleEntry and ModuleExit leave the module.
set(ORVANE_VST3_BUNDLE ${PROJECT_BINARY_DIR}/Orvane.vst3)
add_library(Orvane_vst3 MODULE ${CMAKE_CURRENT_SOURCE_DIR}/vst3_factory_entry.cpp)
target_link_libraries(Orvane_vst3 PRIVATE orvane::plugin_vst3 orvane::vst3_binding)
target_link_options(Orvane_vst3 PRIVATE -Wl,--version-script=${CMAKE_CURRENT_SOURCE_DIR}/vst3_exports.map)
# clang links the sanitizers' runtime into executables only: a sanitized module finds it in the process that
# loads it, so only there may the module leave symbols undefined.
if(NOT (ORVANE_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
  target_link_options(Orvane_vst3 PRIVATE -Wl,--no-undefined)
endif()
set_target_properties(Orvane_vst3 PROPERTIES
  OUTPUT_NAME Orvane
  PREFIX ""
  LIBRARY_OUTPUT_DIRECTORY ${ORVANE_VST3_BUNDLE}/Contents/x86_64-linux
  LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/vst3_exports.map)
orvane_warnings(Orvane_vst3)
# The user manual travels in the bundle's resources, where the editor's link finds it from the module's own
# file.
set(ORVANE_VST3_MANUAL ${ORVANE_VST3_BUNDLE}/Contents/Resources/manual.html)
add_custom_command(OUTPUT ${ORVANE_VST3_MANUAL}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/docs/manual.html ${ORVANE_VST3_MANUAL}
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/manual.html
  COMMENT "Putting the manual into Orvane.vst3")
add_custom_target(orvane_vst3_manual ALL DEPENDS ${ORVANE_VST3_MANUAL})
add_dependencies(Orvane_vst3 orvane_vst3_manual)
# `cmake --install build` copies the bundle to ~/.vst3; a prefix given at configure or install time
# (--prefix) puts it in <prefix>/lib/vst3, where system hosts look.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"${CMAKE_INSTALL_PREFIX}\" AND \"${CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT}\")
    set(orvane_vst3_dir \"\$ENV{HOME}/.vst3\")
  else()
    set(orvane_vst3_dir \"\${CMAKE_INSTALL_PREFIX}/lib/vst3\")
  endif()
  file(INSTALL \"${ORVANE_VST3_BUNDLE}\" DESTINATION \"\${orvane_vst3_dir}\" USE_SOURCE_PERMISSIONS)
")
