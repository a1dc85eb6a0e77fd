# Run by ctest before the tests: one ctest test for each test suite of a test
# program (the program run with --gtest_filter=<suite>.*), listed from the
# program itself so that a new suite needs no edit of the build.
# Expects PROGRAM, NAME (the program's name, the tests' prefix and label),
# WORKING_DIR and LIST_FILE (where the list is kept between runs).
#
# One process per suite rather than per test: starting a sanitizer test
# program (loading, the sanitizer's setup, the leak check at exit) costs
# about 0.3 CPU-s, more than most tests themselves.

if(NOT EXISTS "${PROGRAM}")
  add_test(${NAME}_NOT_BUILT ${NAME}_NOT_BUILT)
  return()
endif()

if(NOT EXISTS "${LIST_FILE}" OR NOT "${LIST_FILE}" IS_NEWER_THAN "${PROGRAM}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            "${PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKING_DIR}"
    OUTPUT_VARIABLE _listing ERROR_VARIABLE _errors RESULT_VARIABLE _result
    TIMEOUT 60)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${_result}):\n${_listing}${_errors}")
  endif()
  # A suite's line is its name and a dot, a typed suite's followed by a
  # comment; the tests' lines below it are indented.
  string(REGEX MATCHALL "(^|\n)[A-Za-z_][A-Za-z0-9_/]*\\." _suites "${_listing}")
  list(TRANSFORM _suites REPLACE "^\n?(.*)\\.$" "\\1")
  if(NOT _suites)
    message(FATAL_ERROR "${PROGRAM} lists no test suite:\n${_listing}${_errors}")
  endif()
  set(_script "")
  foreach(_suite IN LISTS _suites)
    string(APPEND _script
      "add_test([==[${NAME}/${_suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${_suite}.*]==] --gtest_also_run_disabled_tests)\n"
      "set_tests_properties([==[${NAME}/${_suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
      " ENVIRONMENT QT_QPA_PLATFORM=offscreen LABELS ${NAME})\n")
  endforeach()
  file(WRITE "${LIST_FILE}" "${_script}")
endif()
include("${LIST_FILE}")
