# Included before the modules: every test of the tree joins the fixture "test_hygiene" and runs
# with TMPDIR and HOME below <build>/test-scratch; the fixture's setup and cleanup tests
# (cmake/TestHygiene.cmake) run first and last and fail the run when a test wrote to the
# file-system root or left temporary files. orvane_module hands ORVANE_TEST_PROPERTIES to
# gtest_discover_tests; add_test below does the same for the tests the folders add themselves.
set(ORVANE_TEST_SCRATCH ${PROJECT_BINARY_DIR}/test-scratch)
# One value per property: gtest_discover_tests passes its properties on as a flat list.
set(ORVANE_TEST_PROPERTIES FIXTURES_REQUIRED test_hygiene ENVIRONMENT "TMPDIR=${ORVANE_TEST_SCRATCH}/tmp"
    ENVIRONMENT_MODIFICATION "HOME=set:${ORVANE_TEST_SCRATCH}/home")

function(add_test)
  _add_test(${ARGV})
  if(ARGV0 STREQUAL "NAME")
    set_property(TEST ${ARGV1} APPEND PROPERTY FIXTURES_REQUIRED test_hygiene)
    set_property(TEST ${ARGV1} APPEND PROPERTY ENVIRONMENT "TMPDIR=${ORVANE_TEST_SCRATCH}/tmp")
    set_property(TEST ${ARGV1} APPEND PROPERTY ENVIRONMENT_MODIFICATION "HOME=set:${ORVANE_TEST_SCRATCH}/home")
  endif()
endfunction()

# The fixture's own two tests, by the command underneath, so they do not require themselves.
foreach(mode before after)
  _add_test(NAME test_hygiene_${mode} COMMAND ${CMAKE_COMMAND} -DMODE=${mode} -DSCRATCH=${ORVANE_TEST_SCRATCH}
                                               -P ${PROJECT_SOURCE_DIR}/cmake/TestHygiene.cmake)
endforeach()
set_tests_properties(test_hygiene_before PROPERTIES FIXTURES_SETUP test_hygiene)
set_tests_properties(test_hygiene_after PROPERTIES FIXTURES_CLEANUP test_hygiene)
