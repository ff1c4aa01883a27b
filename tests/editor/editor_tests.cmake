# The editor driven through the plug-in: opened off-screen through its own make-graphics, layout and OnUIOpen.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORVANE_TEST_CAIRO REQUIRED IMPORTED_TARGET cairo-png)
orvane_add_gtest(NAME editor_tests LABEL editor
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/editor_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layout_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/actions_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui_state_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/menu_choices_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host_changes_while_open_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/failed_opening_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/manual_address_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/drawing_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/redraw_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/threads_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/png_comparison.cpp
  LIBS orvane::plugin_vst3 orvane::editor PkgConfig::ORVANE_TEST_CAIRO)
target_include_directories(editor_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(editor_tests PRIVATE
  ORVANE_EDITOR_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/golden"
  ORVANE_TEST_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
