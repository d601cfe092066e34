# One CTest test per GoogleTest suite, rather than one per test.  Every
# process of a sanitizer build pays for loading and registering the whole
# program (about a second of CPU time on a small machine), which is far more
# than most tests take; a suite runs its tests in one process, and a failure
# still names the suite in CTest and the test in its output.
#
# The suites are listed when CTest starts, and again only after the
# program was rebuilt (as gtest_discover_tests's PRE_TEST mode does).
#
#   kalviro_suite_tests(<target> [ENVIRONMENT <var=value>...])

set(KALVIRO_SUITE_DISCOVERY ${CMAKE_CURRENT_LIST_DIR}/suite_discovery.cmake)

function(kalviro_suite_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "ENVIRONMENT")
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(KALVIRO_SUITE_EXE [==[$<TARGET_FILE:${target}>]==])
set(KALVIRO_SUITE_LIST [==[${list_file}]==])
set(KALVIRO_SUITE_ENV [==[${arg_ENVIRONMENT}]==])
include([==[${KALVIRO_SUITE_DISCOVERY}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
