orvane_add_gtest(NAME settings_tests LABEL plugin
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/settings_document_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/state_codec_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/state_hostile_input_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/default_settings_file_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/user_defaults_test.cpp
  LIBS orvane::settings)
