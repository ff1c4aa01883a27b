# The built VST2 plug-in loaded with dlopen through orvane-host's loader, and the orvane-host command line
# on it. Included from this folder's CMakeLists.txt.
orvane_add_gtest(NAME vst2_integration_tests LABEL integration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/vst2_module_test.cpp
  LIBS orvane::host_cli)
target_compile_definitions(vst2_integration_tests PRIVATE
  ORVANE_VST2_MODULE="$<TARGET_FILE:Orvane_vst2>"
  ORVANE_HOST_EXECUTABLE="$<TARGET_FILE:orvane-host>")
add_dependencies(vst2_integration_tests Orvane_vst2 orvane-host)
