# Run by CTest (see suite_tests.cmake): lists the suites of one test program
# and declares a test for each.  Input: KALVIRO_SUITE_EXE, KALVIRO_SUITE_LIST
# (the cached declarations), KALVIRO_SUITE_ENV (a list of var=value).

if(NOT EXISTS "${KALVIRO_SUITE_EXE}")
  add_test(NOT_BUILT "${KALVIRO_SUITE_EXE}")
  return()
endif()

if(NOT EXISTS "${KALVIRO_SUITE_LIST}" OR "${KALVIRO_SUITE_EXE}" IS_NEWER_THAN "${KALVIRO_SUITE_LIST}")
  foreach(assignment IN LISTS KALVIRO_SUITE_ENV)
    string(FIND "${assignment}" "=" eq)
    string(SUBSTRING "${assignment}" 0 ${eq} variable)
    math(EXPR eq "${eq} + 1")
    string(SUBSTRING "${assignment}" ${eq} -1 value)
    set(ENV{${variable}} "${value}")
  endforeach()
  execute_process(
    COMMAND "${KALVIRO_SUITE_EXE}" --gtest_list_tests
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${KALVIRO_SUITE_EXE} failed (${status}):\n${listing}\n${errors}")
  endif()
  # A suite's line starts at the left margin and ends with its dot (typed
  # and parameterized suites add a comment after it); its tests are
  # indented.  A value-parameterized suite runs one process per value
  # ("Test/Value"), so that its instances share the cores as single tests do.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(entries "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
      set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  [^ ]+/([^ /]+)( |$)")
      list(APPEND entries "${suite}|${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  [^ ]")
      list(APPEND entries "${suite}|")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES entries)
  set(declarations "")
  foreach(entry IN LISTS entries)
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} suite)
    math(EXPR bar "${bar} + 1")
    string(SUBSTRING "${entry}" ${bar} -1 value)
    if(NOT value STREQUAL "")
      set(name "${suite}/${value}")
      set(filter "${suite}.*/${value}")
    else()
      set(name "${suite}")
      set(filter "${suite}.*")
    endif()
    string(APPEND declarations
      "add_test([==[${name}]==] [==[${KALVIRO_SUITE_EXE}]==] [==[--gtest_filter=${filter}]==] --gtest_brief=1)\n")
    if(KALVIRO_SUITE_ENV)
      string(APPEND declarations
        "set_tests_properties([==[${name}]==] PROPERTIES ENVIRONMENT [==[${KALVIRO_SUITE_ENV}]==])\n")
    endif()
  endforeach()
  file(WRITE "${KALVIRO_SUITE_LIST}" "${declarations}")
endif()
include("${KALVIRO_SUITE_LIST}")
