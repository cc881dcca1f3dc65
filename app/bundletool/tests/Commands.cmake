# cmake -DTOOL=bundletool -DWORK=<folder> -P Commands.cmake
# Packs a small folder (with hidden files to skip) at the default offset, then lists, verifies
# and extracts it, damages it, and tries the bad inputs.
include(${CMAKE_CURRENT_LIST_DIR}/../../common/RunTool.cmake)
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/src/Lua/Main.lua "print('hi')")
file(WRITE ${WORK}/src/readme.txt "x")
file(WRITE ${WORK}/src/.hidden "secret")
file(WRITE ${WORK}/src/.git/config "[core]")

run_tool(0 OUT "^usage: bundletool pack.*Exit codes" ARGS --help)
run_tool(0 OUT "^bundletool [0-9]" ARGS --version)

run_tool(0 ARGS pack ${WORK}/src ${WORK}/out.bundle)
file(GLOB left ${WORK}/*.tmp*)
if(left)
  message(FATAL_ERROR "pack left ${left}")
endif()
run_tool(0 EXACT "lua/main.lua\t11\nreadme.txt\t1\n" ARGS list ${WORK}/out.bundle)
run_tool(0 EXACT "lua/main.lua\t11\nreadme.txt\t1\n" ARGS list --offset=32 ${WORK}/out.bundle)
run_tool(0 OUT "out.bundle: 2 entries, all intact" ARGS verify ${WORK}/out.bundle)
run_tool(0 ARGS extract ${WORK}/out.bundle ${WORK}/x)
file(READ ${WORK}/x/lua/main.lua extracted)
if(NOT extracted STREQUAL "print('hi')" OR NOT EXISTS ${WORK}/x/readme.txt)
  message(FATAL_ERROR "extract wrote '${extracted}'")
endif()
run_tool(0 ARGS extract ${WORK}/out.bundle ${WORK}/y readme.txt)
if(EXISTS ${WORK}/y/lua/main.lua OR NOT EXISTS ${WORK}/y/readme.txt)
  message(FATAL_ERROR "extract of one entry wrote others")
endif()

# The last byte of the data belongs to the last entry: list and verify must fail on it.
execute_process(COMMAND sh -c "head -c -1 '${WORK}/out.bundle' > '${WORK}/damaged.bundle' && printf z >> '${WORK}/damaged.bundle'")
run_tool(1 OUT "lua/main.lua\t11\nreadme.txt\tdamaged\n" ERR "entry 'readme.txt' is damaged"
         ARGS list ${WORK}/damaged.bundle)
run_tool(1 ERR "entry 'readme.txt' is damaged" ARGS verify ${WORK}/damaged.bundle)

run_tool(1 ERR "at offset 0: not an asset bundle \\(it opens at offset 32: try --offset 32\\)"
         ARGS list ${WORK}/out.bundle --offset 0)
run_tool(1 ERR "cannot read '.*missing.bundle': No such file or directory" ARGS verify ${WORK}/missing.bundle)
run_tool(1 ERR "has no entry 'nope.txt'" ARGS extract ${WORK}/out.bundle ${WORK}/z nope.txt)
run_tool(1 ERR "'.*nofolder' is not a folder" ARGS pack ${WORK}/nofolder ${WORK}/o.bundle)
run_tool(2 ERR "unknown command 'frobnicate'" ARGS frobnicate)
run_tool(2 ERR "--offset needs a whole number of bytes, not 'x'" ARGS list ${WORK}/out.bundle --offset=x)
run_tool(2 ERR "wrong number of arguments for 'list'" ARGS list)
