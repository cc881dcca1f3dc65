# cmake -DEXE=prog -DARGS=a|b -DRC=code [-DEMPTY_LAST=1] [-DPATTERN=regex] [-DLAST=regex] [-DABSENT=regex]
#       -P ExpectRun.cmake
# Runs the program (with one more, empty, argument when EMPTY_LAST is set) and checks its exit
# code, that its output (stdout + stderr) matches PATTERN and not ABSENT, and that the last line
# of its standard output matches LAST.
string(REPLACE "|" ";" ARGS "${ARGS}")
if(EMPTY_LAST)
  execute_process(COMMAND ${EXE} ${ARGS} "" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
else()
  execute_process(COMMAND ${EXE} ${ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()
set(all "${out}${err}")
if(NOT "${rc}" STREQUAL "${RC}")
  message(FATAL_ERROR "expected exit code ${RC}, got ${rc}\n${all}")
endif()
if(DEFINED PATTERN AND NOT all MATCHES "${PATTERN}")
  message(FATAL_ERROR "output does not match '${PATTERN}':\n${all}")
endif()
if(DEFINED ABSENT AND all MATCHES "${ABSENT}")
  message(FATAL_ERROR "output should not match '${ABSENT}':\n${all}")
endif()
if(DEFINED LAST)
  string(REGEX REPLACE "\n$" "" trimmed "${out}")
  string(REGEX REPLACE "^.*\n" "" last "${trimmed}")
  if(NOT last MATCHES "${LAST}")
    message(FATAL_ERROR "the last line of standard output does not match '${LAST}':\n${last}\n\n${all}")
  endif()
endif()
message(STATUS "${all}")
