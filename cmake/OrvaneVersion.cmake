# The version has one source, project() in the top CMakeLists.txt. This generates plugin/plugin_version.h from it
# into the build tree; orvane::version puts that on the include path.
# A build configured from a sub-folder (the fuzz targets on their own) reads the version from that file.
if(NOT DEFINED Orvane_VERSION)
  file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../CMakeLists.txt orvane_project_line REGEX "^project\\(Orvane VERSION ")
  string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" Orvane_VERSION "${orvane_project_line}")
endif()
if(NOT Orvane_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "The project's version must be major.minor.patch, not '${Orvane_VERSION}'")
endif()
set(ORVANE_VERSION_MAJOR ${CMAKE_MATCH_1})
set(ORVANE_VERSION_MINOR ${CMAKE_MATCH_2})
set(ORVANE_VERSION_PATCH ${CMAKE_MATCH_3})
# The hosts' packed form keeps 8 bits for the minor and patch numbers.
if(ORVANE_VERSION_MINOR GREATER 255 OR ORVANE_VERSION_PATCH GREATER 255)
  message(FATAL_ERROR "Minor and patch numbers above 255 do not fit the packed version")
endif()

set(ORVANE_VERSION_INCLUDE_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/plugin_version.h.in ${ORVANE_VERSION_INCLUDE_DIR}/plugin/plugin_version.h
               @ONLY)
add_library(orvane_version INTERFACE)
add_library(orvane::version ALIAS orvane_version)
target_include_directories(orvane_version INTERFACE ${ORVANE_VERSION_INCLUDE_DIR})
