# cmake -DTOOL=dpcc -DWORK=<folder> -DTABLES=<content/tables> -P Commands.cmake
# Compiles a table source, dumps it as JSON and compiles that back, verifies files, and tries the
# bad inputs: a repeated table name, a damaged file, a write that cannot finish.
include(${CMAKE_CURRENT_LIST_DIR}/../../common/RunTool.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

run_tool(0 OUT "^usage: dpcc \\[compile\\].*Exit codes" ARGS --help)
run_tool(0 OUT "^dpcc [0-9]" ARGS --version)

run_tool(0 ARGS ${TABLES}/elementdata.json ${WORK}/a.dpc)
run_tool(0 OUT "\"common_language\": {\n      \"row\": \"type[0-9]+\",\n      \"keys\": .\n        \"templateID\"" ARGS dump ${WORK}/a.dpc)
set(first "${RUN_OUT}")
run_tool(0 ARGS dump ${WORK}/a.dpc ${WORK}/a.json)
run_tool(0 ARGS compile ${WORK}/a.json ${WORK}/b.dpc)
run_tool(0 ARGS dump ${WORK}/b.dpc)
if(NOT RUN_OUT STREQUAL first)
  message(FATAL_ERROR "the dump of the recompiled dump differs:\n${first}\n---\n${RUN_OUT}")
endif()
run_tool(0 EXACT "${WORK}/a.dpc: 3 tables, 8 rows, ok\n${WORK}/b.dpc: 3 tables, 8 rows, ok\n"
         ARGS verify ${WORK}/a.dpc ${WORK}/b.dpc)

# Two tables of one name: JSON would keep the second silently.
file(WRITE ${WORK}/twice.json
  "{\"tables\": {\"t\": {\"row\": {\"id\": \"sdword\"}}, \"t\": {\"row\": {\"id\": \"sdword\"}}}}")
run_tool(1 ERR "twice.json: tables: \"t\" is given twice" ARGS ${WORK}/twice.json ${WORK}/twice.dpc)
if(EXISTS ${WORK}/twice.dpc)
  message(FATAL_ERROR "a failed compile left its output")
endif()

# A damaged file fails verify and dump, naming it; the others are still verified.
file(WRITE ${WORK}/short.dpc "VDPC")
run_tool(1 OUT "a.dpc: 3 tables, 8 rows, ok" ERR "short.dpc: " ARGS verify ${WORK}/short.dpc ${WORK}/a.dpc)
run_tool(1 ERR "short.dpc: " ARGS dump ${WORK}/short.dpc)
run_tool(1 ERR "cannot read '.*missing.json': No such file or directory" ARGS ${WORK}/missing.json ${WORK}/m.dpc)

# The output is a folder: the rename fails, and the temporary file must not stay behind.
file(MAKE_DIRECTORY ${WORK}/out/target.dpc)
run_tool(1 ERR "cannot write '.*target.dpc': " ARGS ${TABLES}/elementdata.json ${WORK}/out/target.dpc)
file(GLOB left ${WORK}/out/*)
if(NOT left STREQUAL "${WORK}/out/target.dpc")
  message(FATAL_ERROR "a failed write left ${left}")
endif()

run_tool(2 ERR "unknown option '--frobnicate'" ARGS --frobnicate)
run_tool(2 ERR "needs a source and an output" ARGS ${WORK}/a.json)
