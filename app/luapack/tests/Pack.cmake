# Packs a small script folder for both widths (bytecode for this machine's width) and checks the
# entry names, that bytecode replaced the source, the syntax check, and the bad-input exits.
include(${CMAKE_CURRENT_LIST_DIR}/../../common/RunTool.cmake)
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/src/Main.lua "print('main')\n")
file(WRITE ${WORK}/src/Network/Thrift/Codec.lua "return {}\n")
file(WRITE ${WORK}/src/notes.txt "not a script")
execute_process(COMMAND ${TOOL} ${WORK}/src ${WORK}/b_lua.bundle --bytecode RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pack failed: ${rc}")
endif()
execute_process(COMMAND ${LIST} list ${WORK}/b_lua.bundle RESULT_VARIABLE rc OUTPUT_VARIABLE out)
string(REGEX REPLACE "\t[0-9]+" "" names "${out}")
set(expected "assets/_luabuild/lua/x32/lua/main.bytes\nassets/_luabuild/lua/x32/lua/network/thrift/codec.bytes\n")
string(APPEND expected "assets/_luabuild/lua/x64/lua/main.bytes\nassets/_luabuild/lua/x64/lua/network/thrift/codec.bytes\n")
if(NOT rc EQUAL 0 OR NOT names STREQUAL expected)
  message(FATAL_ERROR "list gave ${rc}:\n${out}")
endif()
# Source stays 14 bytes for x32; the x64 entry is bytecode of another size.
if(NOT out MATCHES "x32/lua/main.bytes\t14\n" OR out MATCHES "x64/lua/main.bytes\t14\n")
  message(FATAL_ERROR "bytecode did not replace the x64 source:\n${out}")
endif()

execute_process(COMMAND ${TOOL} ${WORK}/src ${WORK}/b_sarvik.bundle --scripts sarvik --widths x64 --offset 0
                RESULT_VARIABLE rc)
execute_process(COMMAND ${LIST} list ${WORK}/b_sarvik.bundle --offset 0 OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^assets/_luabuild/sarvik/x64/sarvik/lua/main.bytes\t14\n")
  message(FATAL_ERROR "sarvik pack gave ${rc}:\n${out}")
endif()

run_tool(0 OUT "^usage: luapack <folder> <out.bundle>.*Exit codes" ARGS --help)
run_tool(0 OUT "^luapack [0-9]" ARGS --version)

# Every script's syntax is checked, bytecode or not; each broken one is named with its line.
file(WRITE ${WORK}/bad/Good.lua "return 1\n")
file(WRITE ${WORK}/bad/Broken.lua "local x = 1\nthis is not lua(\n")
file(WRITE ${WORK}/bad/sub/Also.lua "end\n")
run_tool(1 ERR "syntax error: .*bad/Broken.lua:2: .*syntax error: .*bad/sub/Also.lua:1: "
         ARGS ${WORK}/bad ${WORK}/bad.bundle)
if(EXISTS ${WORK}/bad.bundle)
  message(FATAL_ERROR "a broken script still gave a bundle")
endif()
run_tool(1 ARGS ${WORK}/bad ${WORK}/bad.bundle --bytecode)

file(MAKE_DIRECTORY ${WORK}/empty)
run_tool(0 ERR "warning: '.*empty' holds no \"\\*.lua\" scripts" ARGS ${WORK}/empty ${WORK}/empty.bundle)
run_tool(1 ERR "'.*missing' is not a folder" ARGS ${WORK}/missing ${WORK}/m.bundle)
run_tool(2 ERR "needs a folder and an output bundle" ARGS ${WORK}/src)
run_tool(2 ERR "--widths takes x64 and x32, not 'x16'" ARGS ${WORK}/src ${WORK}/x.bundle --widths=x16)

# Hidden files and folders are skipped, as bundletool skips them; "-" is standard output.
file(WRITE ${WORK}/hidden/Main.lua "return 1\n")
file(WRITE ${WORK}/hidden/.git/hooks/Hook.lua "broken(\n")
file(WRITE ${WORK}/hidden/.Scratch.lua "return 2\n")
run_tool(0 TO_FILE ${WORK}/hidden.bundle ARGS ${WORK}/hidden - --widths x64)
execute_process(COMMAND ${LIST} list ${WORK}/hidden.bundle OUTPUT_VARIABLE out)
if(NOT out STREQUAL "assets/_luabuild/lua/x64/lua/main.bytes\t9\n" OR EXISTS ${WORK}/-)
  message(FATAL_ERROR "hidden files were packed or '-' is not standard output:\n${out}")
endif()
run_tool(1 ERR "cannot write '.*nodir/x.bundle': the folder '.*nodir' does not exist"
         ARGS ${WORK}/src ${WORK}/nodir/x.bundle)
