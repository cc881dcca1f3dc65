# cmake -DEXE=orvane-client -DDATA=<data folder> -DFRAMES=N -DSERVER=<content server folder> [-DLEVEL=debug]
#       -P StartupTwice.cmake
# Runs the client twice for FRAMES frames on a fresh data folder. The first run must install every
# file of the server's version list and reach the GAME state; the second must download nothing
# and leave the installed version list as it was. Neither may log an error. LEVEL (default info)
# is the client's --log-level: the analytics records looked for below are trace lines, shown only
# at debug.
file(REMOVE_RECURSE "${DATA}")
if(NOT DEFINED LEVEL)
  set(LEVEL info)
endif()

function(run_client out_var)
  execute_process(COMMAND ${EXE} --frames ${FRAMES} --data ${DATA} --log-level ${LEVEL} RESULT_VARIABLE rc OUTPUT_VARIABLE all ERROR_VARIABLE all)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "orvane-client exited with ${rc}\n${all}")
  endif()
  if(all MATCHES "Internal_LogError")
    message(FATAL_ERROR "the run logged an error\n${all}")
  endif()
  set(${out_var} "${all}" PARENT_SCOPE)
endfunction()

# Each pattern must follow the one before it.
function(expect_in_order text)
  set(rest "${text}")
  foreach(p IN LISTS ARGN)
    string(FIND "${rest}" "${p}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "missing, or out of order: '${p}'\n${text}")
    endif()
    string(LENGTH "${p}" n)
    math(EXPR at "${at} + ${n}")
    string(SUBSTRING "${rest}" ${at} -1 rest)
  endforeach()
endfunction()

file(STRINGS "${SERVER}/FilesMD5.txt" entries)
list(LENGTH entries listed)

run_client(first)
expect_in_order("${first}"
  "CurrentVersion:Global" "SubVersion:embedded"
  "Internal_BeforeUpdate" "\nChecking the version...\n" "Internal_before_res_check" "App Version Local:1,Remote:1"
  "App Version is Latest" "Internal_after_res_check" ">>>>>>>>>>>> totalMB:0"
  "Internal_before_res_unzip" "Internal_after_res_unzip" "\nInitializing...\n" "\nUpdated bundles/b_lua.bundle\n"
  "\nUpdated ${listed} files\n" "Internal_AfterUpdate" "Internal_UpdateSpeed" "ResolutionFitType: Approach_16_9"
  "Internal_before_lua_init"
  "Main.lua: start" "Main.lua: done" "Main0" "Main9" "Internal_after_lua_init"
  "Internal_gameinit_start" "Internal_before_shader_warmup" "Internal_after_shader_warmup"
  "Internal_gameinit_completed" "Enter Game" "GameRoot.CSCALL_Enter INITIALIZE"
  "GameRoot.CSCALL_Tick 1 " "GameRoot.CSCALL_Tick 100 "
  "Game Root OnApplicationQuit" "GameRoot.CSCALL_Exit ''" "Exit Game"
  "orvane-client: ok: reached the game; state GAME; 0 errors logged; ${FRAMES} game frames")

# The download's progress lines, plain ones as this is not a terminal. A file's request is looked
# at once a frame while it runs, so one that ends before its first look shows none: which lines
# come depends on timing, their form and order do not.
string(FIND "${first}" ">>>>>>>>>>>> totalMB:0" from)
string(FIND "${first}" "Internal_before_res_unzip" to)
math(EXPR span "${to} - ${from}")
string(SUBSTRING "${first}" ${from} ${span} download)
string(ASCII 27 escape)
if(download MATCHES "[\r${escape}]")
  message(FATAL_ERROR "terminal control characters in the download's progress lines\n${first}")
endif()
string(REGEX MATCHALL "[^\n]*Downloading[^\n]*" progress "${download}")
set(previous 1)
foreach(line IN LISTS progress)
  if(NOT line MATCHES "^Downloading ([0-9]+)% \\[([0-9]+)/${listed}\\]$")
    message(FATAL_ERROR "not a progress line of ${listed} files: '${line}'\n${first}")
  endif()
  set(percent ${CMAKE_MATCH_1})
  set(index ${CMAKE_MATCH_2})
  if(percent GREATER 100 OR index LESS previous OR index GREATER listed)
    message(FATAL_ERROR "progress out of range or going back: '${line}'\n${first}")
  endif()
  set(previous ${index})
endforeach()

# Every listed file is installed with its listed digest.
foreach(line IN LISTS entries)
  string(REPLACE "|" ";" fields "${line}")
  list(GET fields 0 name)
  list(GET fields 1 md5)
  if(NOT EXISTS "${DATA}/${name}")
    message(FATAL_ERROR "not installed: ${name}")
  endif()
  file(MD5 "${DATA}/${name}" got)
  string(TOUPPER "${got}" got)
  if(NOT got STREQUAL md5)
    message(FATAL_ERROR "${name}: installed digest ${got}, listed ${md5}")
  endif()
endforeach()
file(READ "${DATA}/BuildNo.txt" build)
if(NOT build STREQUAL "2")
  message(FATAL_ERROR "installed build number '${build}', expected 2")
endif()
file(TIMESTAMP "${DATA}/FilesMD5.txt" listed_after_first "%s")

run_client(second)
foreach(p "totalMB:" "Internal_UpdateSpeed" "Internal_LogError" "Downloading" "Updated ")
  if(second MATCHES "${p}")
    message(FATAL_ERROR "the second run should download nothing, but logged '${p}'\n${second}")
  endif()
endforeach()
expect_in_order("${second}" "App Version is Latest" "Nothing to update" "Internal_AfterUpdate" "Enter Game"
                "GameRoot.CSCALL_Enter INITIALIZE" "GameRoot.CSCALL_Tick 100 "
                "orvane-client: ok: reached the game; state GAME; 0 errors logged; ${FRAMES} game frames")
file(TIMESTAMP "${DATA}/FilesMD5.txt" listed_after_second "%s")
if(NOT listed_after_first STREQUAL listed_after_second)
  message(FATAL_ERROR "the second run rewrote the installed version list")
endif()
message(STATUS "two runs: installed, then nothing to update")
