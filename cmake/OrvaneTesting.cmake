include_guard(GLOBAL)

# orvane_add_gtest(NAME <target> LABEL <label> SOURCES <files...> [LIBS <targets...>] [PREFIX <text>])
# Builds one GoogleTest executable, linked with the test support library, and registers each of its
# tests with ctest under the given label (the source folder's name). PREFIX goes before each test's name,
# for a suite built more than once (against each host binding).
function(orvane_add_gtest)
  cmake_parse_arguments(ARG "" "NAME;LABEL;PREFIX" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  orvane_warnings(${ARG_NAME})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} orvane::test_support GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${ARG_NAME}
    TEST_PREFIX "${ARG_PREFIX}"
    PROPERTIES LABELS ${ARG_LABEL}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
endfunction()
