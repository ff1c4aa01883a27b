# The editor driven through the plug-in: opened off-screen through its own make-graphics, layout and OnUIOpen.
if(NOT TARGET orvane::plugin_vst3)
  return()
endif()
orvane_add_gtest(NAME editor_tests LABEL editor
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/editor_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layout_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/actions_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui_state_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mends_test.cpp
  LIBS orvane::plugin_vst3)
target_include_directories(editor_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(editor_tests PRIVATE
  ORVANE_EDITOR_GOLDEN_DIR="${CMAKE_CURRENT_LIST_DIR}/golden"
  ORVANE_TEST_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
