# The settings document, the host-state codec and the defaults file: no framework, so that they can be tested
# and fuzzed on their own. The plug-in library links it.
find_package(nlohmann_json 3.11 REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/settings_sources.cmake)
add_library(orvane_settings STATIC ${ORVANE_SETTINGS_SOURCES})
add_library(orvane::settings ALIAS orvane_settings)
target_include_directories(orvane_settings PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(orvane_settings PUBLIC nlohmann_json::nlohmann_json orvane::version)
orvane_warnings(orvane_settings)
