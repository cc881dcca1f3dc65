# cmake -DEXE=orvane-client -P DemoSeed.cmake
# The demo's random stream: two runs with the default seed print the same, and so do two with
# --seed 7; --seed 7 plays another run than the default. Every run lands at least one catch, named
# with its frame.
function(demo out_var)
  execute_process(COMMAND ${EXE} --demo --frames 3000 ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "orvane-client --demo ${ARGN} exited with ${rc}\n${out}${err}")
  endif()
  if(NOT out MATCHES "\ndemo: catch 1 at frame [0-9]+: ([^\n]+, size [0-9]\\.[0-9][0-9]|escaped)\n")
    message(FATAL_ERROR "no catch line\n${out}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

demo(first)
demo(second)
demo(seven --seed 7)
demo(seven_again --seed=7)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "two runs with the default seed differ:\n${first}\n----\n${second}")
endif()
if(NOT seven STREQUAL seven_again)
  message(FATAL_ERROR "two runs with --seed 7 differ:\n${seven}\n----\n${seven_again}")
endif()
if(first STREQUAL seven)
  message(FATAL_ERROR "--seed 7 plays the same run as the default seed:\n${first}")
endif()
message(STATUS "${first}")
