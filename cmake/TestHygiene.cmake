# cmake -DMODE=before|after -DSCRATCH=<build>/test-scratch -P TestHygiene.cmake
# Every test runs with TMPDIR and HOME below SCRATCH (the build tree), so a test's temporary
# files stay in the build. "before" empties the scratch folders and notes the entries of the
# file-system root with their times; "after" fails on a new or changed entry in the root and on
# anything a test left in the scratch TMPDIR or HOME. Paths written literally ("/tmp/x") escape
# both; the root is where an empty data path lands ("" + "/ImageCache").
cmake_policy(SET CMP0057 NEW)
set(stamp ${SCRATCH}/root-entries.txt)
function(root_entries out)
  file(GLOB entries LIST_DIRECTORIES true /*)
  set(lines "")
  foreach(e IN LISTS entries)
    # The system's own busy folders and the mounts change under any run; a test has no business there.
    if(e MATCHES "^/(proc|sys|dev|run|tmp|var|etc|work|farm|mnt|old_root|root|home|media|srv|opt)$")
      continue()
    endif()
    file(TIMESTAMP ${e} t "%s.%f")
    list(APPEND lines "${e} ${t}")
  endforeach()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "before")
  file(REMOVE_RECURSE ${SCRATCH})
  file(MAKE_DIRECTORY ${SCRATCH}/tmp ${SCRATCH}/home)
  root_entries(lines)
  file(WRITE ${stamp} "${lines}")
  return()
endif()

file(READ ${stamp} before)
root_entries(after)
set(problems "")
foreach(line IN LISTS after)
  if(NOT line IN_LIST before)
    string(REGEX REPLACE " [0-9.]+$" "" path "${line}")
    list(APPEND problems "  ${path} (new or changed in the file-system root)")
  endif()
endforeach()
foreach(d tmp home)
  file(GLOB_RECURSE left LIST_DIRECTORIES true ${SCRATCH}/${d}/*)
  foreach(l IN LISTS left)
    list(APPEND problems "  ${l} (left in the tests' ${d} folder)")
  endforeach()
endforeach()
if(problems)
  string(REPLACE ";" "\n" problems "${problems}")
  message(FATAL_ERROR "the test run wrote outside the build tree or left temporary files:\n${problems}")
endif()
