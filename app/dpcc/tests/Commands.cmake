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

# "-" is standard input and standard output everywhere.
run_tool(0 INPUT ${TABLES}/elementdata.json TO_FILE ${WORK}/piped.dpc ARGS - -)
expect_same_bytes(${WORK}/piped.dpc ${WORK}/a.dpc)
run_tool(0 EXACT "${first}" INPUT ${WORK}/a.dpc ARGS dump -)
run_tool(0 EXACT "${first}" ARGS dump ${WORK}/a.dpc -)
run_tool(0 EXACT "-: 3 tables, 8 rows, ok\n" INPUT ${WORK}/a.dpc ARGS verify -)
run_tool(1 ERR "^dpcc: standard input: bad file size\n$" INPUT ${WORK}/short.dpc ARGS verify -)

# Each message names the file once; JSON syntax errors read file:line:column.
run_tool(1 ERR "^dpcc: [^\n]*short.dpc: bad file size\n$" ARGS dump ${WORK}/short.dpc)
file(WRITE ${WORK}/syntax.json "{\"tables\":\n{\"t\" 1}}")
run_tool(1 ERR "^dpcc: [^\n]*syntax.json:2:6: parse error while parsing object separator" ARGS ${WORK}/syntax.json ${WORK}/s.dpc)
if(RUN_ERR MATCHES "json.exception")
  message(FATAL_ERROR "the JSON library's prefix shows: ${RUN_ERR}")
endif()

# An out-of-range value names the value and the range; a repeated key value is an error.
file(WRITE ${WORK}/range.json "{\"tables\": {\"t\": {\"row\": {\"id\": \"sdword\", \"b\": \"byte\"}, \"rows\": [[1, 300]]}}}")
run_tool(1 ERR "range.json: t\\[0\\].b: integer out of range for its field: 300, the field holds 0 to 255" ARGS ${WORK}/range.json ${WORK}/r.dpc)
file(WRITE ${WORK}/keys.json "{\"tables\": {\"t\": {\"row\": {\"id\": \"sdword\"}, \"keys\": [\"id\"], \"rows\": [[1], {\"id\": 2}, [1]]}}}")
run_tool(1 ERR "keys.json: table t: rows 0 and 2 have the same key id = 1" ARGS ${WORK}/keys.json ${WORK}/k.dpc)
run_tool(1 ERR "cannot write '.*nodir/k.dpc': the folder '.*nodir' does not exist" ARGS ${TABLES}/elementdata.json ${WORK}/nodir/k.dpc)
if(EXISTS ${WORK}/- OR EXISTS ${CMAKE_CURRENT_BINARY_DIR}/-)
  message(FATAL_ERROR "'-' was taken for a file name")
endif()
