# cmake -DEXE=orvane-client -DDATA=<data folder> -DFRAMES=N -P FishingRound.cmake
# Runs the client for FRAMES game frames with the call recorder on and its records dumped at
# exit. The fishing round of the content must log each of its steps in order and the run no
# error or warning; the records and the round's figures must show every part of the fishing scene
# at work: the ocean, its reflection and FFT tiles rendered, rain, wetness and wind set, the
# splash played and put away by its leftovers, audio played, the school swimming and the rod's
# bones moving.
file(REMOVE_RECURSE "${DATA}")
file(MAKE_DIRECTORY "${DATA}")
set(dump "${DATA}/calls.tsv")
execute_process(COMMAND ${EXE} --frames ${FRAMES} --data ${DATA}/client --record-calls=${FRAMES} --record-dump ${dump}
                RESULT_VARIABLE rc OUTPUT_VARIABLE all ERROR_VARIABLE all)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "orvane-client exited with ${rc}\n${all}")
endif()
if(all MATCHES "(^|\n)[^\n]*(Internal_LogError|Internal_LogWarning|LogWarning|Exception)[^\n]*")
  message(FATAL_ERROR "the run logged '${CMAKE_MATCH_0}'\n${all}")
endif()
if(NOT all MATCHES "orvane-client: ok: reached the game; state GAME; 0 errors logged")
  message(FATAL_ERROR "no clean outcome line\n${all}")
endif()

# Each pattern must follow the one before it.
set(rest "${all}")
foreach(p "FishingRound: loading FishingScene from bundles/b_scene_fishing.bundle"
          "FishingRound: cast the line 10 m out" "FishingRound: a fish is hooked" "FishingRound: fought "
          "FishingRound: caught the fish")
  string(FIND "${rest}" "${p}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing, or out of order: '${p}'\n${all}")
  endif()
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()

string(REGEX MATCH "school swam ([0-9.]+) m, the rod tip moved ([0-9.]+) m" figures "${all}")
if(NOT figures OR CMAKE_MATCH_1 LESS_EQUAL 0.05 OR CMAKE_MATCH_2 LESS_EQUAL 0.0005)
  message(FATAL_ERROR "the school or the rod's bones stood still: '${figures}'\n${all}")
endif()

file(READ "${dump}" calls)
set(calls "\n${calls}")
# channel, subject, action of a record line, as regular expressions.
foreach(wanted "camera\tProjector\tRender" "camera\tPlanar Refl Camera[^\t]*\tRender" "material\tocean\tSetVector"
               "material\tocean \\(Instance\\)\tSetTexture" "commandbuffer\tRainDrop\tBlit" "shader\t_OrvaneWetness\t"
               "shader\tGW_WindSpeed\t" "particles\tSplash\tPlay" "particles\tSplash\tStop" "audio\tAudio\tsource")
  if(NOT calls MATCHES "\n[0-9]+\t${wanted}")
    string(REPLACE "\t" " | " shown "${wanted}")
    message(FATAL_ERROR "no call record '${shown}' in ${dump}\n${all}")
  endif()
endforeach()
message(STATUS "${all}")
