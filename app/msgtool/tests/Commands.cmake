# cmake -DTOOL=msgtool -DWORK=<folder> -P Commands.cmake
# Lists, enumerations, decoding to text and to JSON that encode reads back, captured frames and
# binary files, and the bad inputs: a missing required field, trailing bytes, truncated data.
include(${CMAKE_CURRENT_LIST_DIR}/../../common/RunTool.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

run_tool(0 OUT "^usage: msgtool list.*Exit codes" ARGS --help)
run_tool(0 OUT "^msgtool [0-9]" ARGS --version)
run_tool(0 OUT "^1\tCSActivationCodeUseMsg\taccount\n2\tSCActivationCodeUseMsg\taccount\n" ARGS list)
run_tool(0 OUT "(^|\n)-\tTTypeIdAndCount\tshared\n" ARGS list --all)
run_tool(0 OUT "^1\tHarassment\n2\tViolence\n" ARGS enum ReportType)
run_tool(0 OUT "(^|\n)ReportType\t[0-9]+ values\n" ARGS enum)

# Containers are shown element by element; the JSON form encodes back to the same bytes.
set(json "{\"tiacs\": [{\"typ\": 1, \"id\": 2, \"count\": 3}, {\"typ\": 4, \"id\": 5, \"count\": 6}]}")
run_tool(0 ARGS encode TTypeIdAndCountList "${json}")
set(hex "${RUN_OUT}")
run_tool(0 EXACT "TTypeIdAndCountList(tiacs: [TTypeIdAndCount(typ: 1, id: 2, count: 3), TTypeIdAndCount(typ: 4, id: 5, count: 6)])\n"
         ARGS decode TTypeIdAndCountList "${hex}")
run_tool(0 ARGS decode TTypeIdAndCountList "${hex}" --json)
file(WRITE ${WORK}/list.json "${RUN_OUT}")
run_tool(0 EXACT "${hex}" ARGS encode TTypeIdAndCountList --file ${WORK}/list.json)

# A captured frame: id 248 (CSReportMsg), plain body of 8 bytes; and the body alone as a binary file.
run_tool(0 EXACT "CSReportMsg(rType: ScamsFrauds)\n" ERR "frame: id 248 \\(CSReportMsg\\), 8 body bytes"
         ARGS decode --frame "00 00 00 F8 00 00 00 00 00 00 00 00 00 08 08 00 0C 00 00 00 04 00")
# The same body as raw DEFLATE data (header byte 5 is 1).
run_tool(0 EXACT "CSReportMsg(rType: ScamsFrauds)\n" ERR "frame: id 248 \\(CSReportMsg\\), compressed body, 8 body bytes"
         ARGS decode --frame "00 00 00 F8 00 01 00 00 00 00 00 00 00 0A E3 60 E0 61 60 60 60 61 00 00")
run_tool(1 ERR "the body is not valid raw DEFLATE data"
         ARGS decode --frame "00 00 00 F8 00 01 00 00 00 00 00 00 00 02 FF FF")
execute_process(COMMAND sh -c "printf '\\010\\000\\014\\000\\000\\000\\004\\000' > '${WORK}/body.bin'")
run_tool(0 EXACT "CSReportMsg(rType: ScamsFrauds)\n" ARGS decode CSReportMsg --binary --file ${WORK}/body.bin)
run_tool(0 EXACT "CSReportMsg(rType: ScamsFrauds)\n" INPUT ${WORK}/body.bin ARGS decode 248 --binary)

run_tool(0 EXACT "CSReportMsg(rType: ScamsFrauds)\n" ERR "warning: 2 trailing bytes after the end of the message"
         ARGS decode CSReportMsg "08 00 0C 00 00 00 04 00 00 11")
run_tool(1 ERR "TTypeIdAndCount: the required field 'id' \\(2, i64\\) is missing" ARGS decode TTypeIdAndCount "08 00 01 00 00 00 01 00")
run_tool(1 ERR "the data ends after 3 bytes" ARGS decode CSReportMsg "08 00 0C")
run_tool(1 ERR "the header announces a body of 9 bytes, the input holds 8"
         ARGS decode --frame "00 00 00 F8 00 00 00 00 00 00 00 00 00 09 08 00 0C 00 00 00 04 00")
run_tool(1 ERR "not a hex digit: 'x'" ARGS decode CSReportMsg "0x")
run_tool(1 ERR "no class or message id NoSuchMsg" ARGS decode NoSuchMsg "00")
run_tool(1 ERR "no enumeration NoSuchEnum" ARGS enum NoSuchEnum)
run_tool(1 ERR "cannot read '.*missing.bin': No such file or directory" ARGS decode CSReportMsg --binary --file ${WORK}/missing.bin)
run_tool(2 ERR "unknown command 'frobnicate'" ARGS frobnicate)
run_tool(2 ERR "option --file needs a value" ARGS decode CSReportMsg --file)
