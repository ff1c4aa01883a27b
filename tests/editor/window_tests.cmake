# The editor in a window: X event translation and our own menus and text fields without a server; the X11
# window, the VST3 view and the VST2 editor on a private X server (Xvfb) that each test starts.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WINDOW_TEST_DEPS REQUIRED IMPORTED_TARGET x11 cairo)

orvane_add_gtest(NAME window_tests LABEL editor
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/x11_event_translator_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/window_overlays_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/editor_window_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/vst3_view_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/vst2_editor_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/x11_test_host.cpp
  LIBS orvane::graphics orvane::vst3_binding orvane::vst2_binding PkgConfig::WINDOW_TEST_DEPS)
