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

# encode names a missing required field as decode does, and warns of a value outside its enumeration.
run_tool(1 ERR "TTypeIdAndCount: the required field 'id' \\(2, i64\\) is missing" ARGS encode TTypeIdAndCount "{\"typ\": 1}")
run_tool(0 EXACT "08 00 0C 00 00 00 63 00\n" ERR "warning: CSReportMsg.rType: 99 is not a member of ReportType"
         ARGS encode CSReportMsg "{\"rType\": 99}")
run_tool(0 ERR "warning: CSReportMsg.rType: 99 is not a member of ReportType" ARGS decode CSReportMsg "08 00 0C 00 00 00 63 00")
# Unknown names list what there is; an enumeration where a class belongs points at enum.
run_tool(1 ERR "CSReportMsg.rType: ReportType has no member 'Fraud'; its members: Harassment, Violence, "
         ARGS encode CSReportMsg "{\"rType\": \"Fraud\"}")
run_tool(1 ERR "CSReportMsg: no field 'rTyp'; the fields of CSReportMsg: rType" ARGS encode CSReportMsg "{\"rTyp\": 1}")
run_tool(1 ERR "ReportType is an enumeration, not a class: msgtool enum ReportType" ARGS fields ReportType)

# The hex forms of the common dumps; a group must hold whole bytes.
foreach(form "08000C0000000400" "08:00:0C:00:00:00:04:00" "0x08 0x00 0x0C 0x00 0x00 0x00 0x04 0x00"
             "08,00,0c,00,00,00,04,00" "08000c00\n00000400\n" "0800 0c00 0000 0400")
  run_tool(0 EXACT "CSReportMsg(rType: ScamsFrauds)\n" ARGS decode CSReportMsg "${form}")
endforeach()
run_tool(1 ERR "hex digits come in pairs: '0x8'" ARGS decode CSReportMsg "0x8 00")
run_tool(1 ERR "not a hex digit: 'g'" ARGS decode CSReportMsg "08 0g")

# --binary for encode writes the raw bytes; -o writes a file; "-" is standard input for --file.
run_tool(0 ARGS encode CSReportMsg "{\"rType\": 4}" --binary -o ${WORK}/raw.bin)
run_tool(0 EXACT "CSReportMsg(rType: ScamsFrauds)\n" ARGS decode CSReportMsg --binary --file ${WORK}/raw.bin)
run_tool(0 TO_FILE ${WORK}/piped.bin ARGS encode CSReportMsg "{\"rType\": 4}" --binary)
expect_same_bytes(${WORK}/raw.bin ${WORK}/piped.bin)
file(SIZE ${WORK}/raw.bin size)
if(NOT size EQUAL 8)
  message(FATAL_ERROR "encode --binary wrote ${size} bytes")
endif()
run_tool(0 EXACT "CSReportMsg(rType: ScamsFrauds)\n" INPUT ${WORK}/raw.bin ARGS decode CSReportMsg --binary --file -)
run_tool(0 ARGS decode CSReportMsg "08 00 0C 00 00 00 04 00" --json -o ${WORK}/report.json)
run_tool(0 EXACT "08 00 0C 00 00 00 04 00\n" INPUT ${WORK}/report.json ARGS encode CSReportMsg --file -)
run_tool(1 ERR "the folder '.*nodir' does not exist" ARGS encode CSReportMsg "{}" -o ${WORK}/nodir/x.hex)
