# The editor in a window: X event translation and our own menus and text fields without a server; the X11
# window, the VST3 view and the VST2 editor on a private X server (Xvfb) that each test starts.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WINDOW_TEST_DEPS REQUIRED IMPORTED_TARGET x11 xext cairo)

orvane_add_gtest(NAME window_tests LABEL editor
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/x11_event_translator_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/window_overlays_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/editor_window_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/x11_connection_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/vst3_view_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/vst3_context_menu_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/vst2_editor_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/x11_test_host.cpp
  LIBS orvane::graphics orvane::vst3_binding orvane::vst2_binding orvane::host_show PkgConfig::WINDOW_TEST_DEPS)

# Test modules of both formats with the test editor, and orvane-host show on them.
add_library(orvane_window_test_vst3 MODULE ${CMAKE_CURRENT_SOURCE_DIR}/window_test_vst3_module.cpp)
target_link_libraries(orvane_window_test_vst3 PRIVATE orvane::vst3_binding orvane::graphics)
set_target_properties(orvane_window_test_vst3 PROPERTIES
  OUTPUT_NAME WindowTest
  PREFIX ""
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/WindowTest.vst3/Contents/x86_64-linux)
orvane_warnings(orvane_window_test_vst3)

add_library(orvane_window_test_vst2 MODULE ${CMAKE_CURRENT_SOURCE_DIR}/window_test_vst2_module.cpp)
target_link_libraries(orvane_window_test_vst2 PRIVATE orvane::vst2_binding orvane::graphics)
set_target_properties(orvane_window_test_vst2 PROPERTIES
  OUTPUT_NAME WindowTest
  PREFIX ""
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/vst2)
orvane_warnings(orvane_window_test_vst2)

orvane_add_gtest(NAME show_command_tests LABEL editor
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/show_command_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/window_picture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/x11_test_host.cpp
  LIBS orvane::graphics orvane::host_show PkgConfig::WINDOW_TEST_DEPS)
target_compile_definitions(show_command_tests PRIVATE
  ORVANE_HOST_EXECUTABLE="$<TARGET_FILE:orvane-host>"
  WINDOW_TEST_VST3_BUNDLE="${CMAKE_CURRENT_BINARY_DIR}/WindowTest.vst3"
  WINDOW_TEST_VST2_MODULE="$<TARGET_FILE:orvane_window_test_vst2>")
add_dependencies(show_command_tests orvane-host orvane_window_test_vst3 orvane_window_test_vst2)

# orvane-host show on the built modules, compared with the plug-in's editor drawn off-screen.
orvane_add_gtest(NAME real_module_show_tests LABEL editor
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/real_module_show_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/window_picture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/editor_fixture.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/x11_test_host.cpp
  LIBS orvane::plugin_vst3 orvane::editor orvane::host_show PkgConfig::WINDOW_TEST_DEPS)
# The bundle is the folder two levels above the module's binary.
target_compile_definitions(real_module_show_tests PRIVATE
  ORVANE_HOST_EXECUTABLE="$<TARGET_FILE:orvane-host>"
  ORVANE_VST3_BUNDLE="$<PATH:GET_PARENT_PATH,$<PATH:GET_PARENT_PATH,$<TARGET_FILE_DIR:Orvane_vst3>>>"
  ORVANE_VST2_MODULE="$<TARGET_FILE:Orvane_vst2>")
add_dependencies(real_module_show_tests orvane-host Orvane_vst3 Orvane_vst2)
