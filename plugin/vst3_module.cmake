# The VST3 module: build/Orvane.vst3/Contents/x86_64-linux/Orvane.so, a bundle folder as Linux hosts expect, with
# the editor library beside the binary (hosts load only the binary named after the bundle). Only
# GetPluginFactory, ModuleEntry and ModuleExit leave the module.
set(ORVANE_VST3_BUNDLE ${PROJECT_BINARY_DIR}/Orvane.vst3)
orvane_add_module(Orvane_vst3
  OUTPUT_DIRECTORY ${ORVANE_VST3_BUNDLE}/Contents/x86_64-linux
  EXPORTS ${CMAKE_CURRENT_SOURCE_DIR}/vst3_exports.map
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/vst3_factory_entry.cpp
  LIBS orvane::plugin_vst3 orvane::vst3_binding orvane::editor_loader
  INSTALL_ITEMS ${ORVANE_VST3_BUNDLE}
  INSTALL_SUBDIR vst3
  HOME_DIR .vst3)
# The user manual travels in the bundle's resources, where the editor's link finds it from the module's own
# file.
set(ORVANE_VST3_MANUAL ${ORVANE_VST3_BUNDLE}/Contents/Resources/manual.html)
add_custom_command(OUTPUT ${ORVANE_VST3_MANUAL}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/docs/manual.html ${ORVANE_VST3_MANUAL}
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/manual.html
  COMMENT "Putting the manual into Orvane.vst3")
add_custom_target(orvane_vst3_manual ALL DEPENDS ${ORVANE_VST3_MANUAL})
add_dependencies(Orvane_vst3 orvane_vst3_manual)
