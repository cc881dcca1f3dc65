# include(RunTool.cmake) in a tool's test script, then
#   run_tool(<rc> [OUT regex] [ERR regex] [EXACT text] ARGS arg...)
# runs ${TOOL} with the arguments and checks the exit code, that standard output matches OUT (or
# equals EXACT) and that standard error matches ERR. The output is left in RUN_OUT and RUN_ERR.
# A pattern must not hold an unbalanced "[": CMake would join the list items after it.
function(run_tool rc)
  cmake_parse_arguments(R "" "OUT;ERR;EXACT;INPUT" "ARGS" ${ARGN})
  if(DEFINED R_INPUT)
    execute_process(COMMAND ${TOOL} ${R_ARGS} INPUT_FILE ${R_INPUT} RESULT_VARIABLE got OUTPUT_VARIABLE out
                    ERROR_VARIABLE err)
  else()
    execute_process(COMMAND ${TOOL} ${R_ARGS} RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
  endif()
  set(what "${TOOL} ${R_ARGS}")
  if(NOT "${got}" STREQUAL "${rc}")
    message(FATAL_ERROR "${what}: exit code ${got}, expected ${rc}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
  if(DEFINED R_OUT AND NOT out MATCHES "${R_OUT}")
    message(FATAL_ERROR "${what}: standard output does not match '${R_OUT}':\n${out}\nstderr:\n${err}")
  endif()
  if(DEFINED R_EXACT AND NOT out STREQUAL "${R_EXACT}")
    message(FATAL_ERROR "${what}: standard output is not '${R_EXACT}':\n${out}")
  endif()
  if(DEFINED R_ERR AND NOT err MATCHES "${R_ERR}")
    message(FATAL_ERROR "${what}: standard error does not match '${R_ERR}':\n${err}")
  endif()
  set(RUN_OUT "${out}" PARENT_SCOPE)
  set(RUN_ERR "${err}" PARENT_SCOPE)
endfunction()
