# Sources of the settings library, with absolute paths so that other folders (the fuzz targets) can build them.
set(ORVANE_SETTINGS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/default_settings_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parameter_access.cpp
  ${CMAKE_CURRENT_LIST_DIR}/plugin_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_document.cpp
  ${CMAKE_CURRENT_LIST_DIR}/state_codec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_defaults.cpp
)
