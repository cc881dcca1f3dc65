// msgtool: the message classes from the command line (docs/tools/msgtool.md).
#include <thrift/Thrift.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <string>

#include "WireView.h"
#include "common/Tool.h"
#include "protocol/MsgCodec.h"
#include "protocol/SchemaInfo.h"
#include "protocol/json/MsgJson.h"

namespace {

constexpr std::string_view kTool = "msgtool";
// A frame: message id (4 bytes), 6 header bytes (byte 5: 1 when the body is raw DEFLATE data),
// body length (4 bytes), all big-endian, then the body.
constexpr std::size_t kFrameHeader = 14;
// The 14 header bytes count towards the 1048576, so an inflated body may take 1048562 bytes.
// Inflate is the only user; a body that arrives uncompressed is not measured against it.
constexpr std::size_t kMaxInflated = 1048576 - kFrameHeader;

using orvane::msg::EnumInfo;
using orvane::msg::MsgCodec;
using orvane::msg::MsgJson;
using orvane::msg::SchemaInfo;
using orvane::msg::StructInfo;

void PrintUsage() {
    std::cout
        << "usage: msgtool list [--all]                       the messages by id (--all: every structure)\n"
           "       msgtool fields <class|id>                  fields in declaration order: id, name, type, "
           "kind, default\n"
           "       msgtool enum [<name>]                      an enumeration's values (without a name: the "
           "enumerations)\n"
           "       msgtool encode <class|id> [json]           hex bytes of the message the JSON fields "
           "describe\n"
           "                                                  (--binary: the raw bytes)\n"
           "       msgtool decode <class|id> [hex] [--json]   the message in the bytes, containers included\n"
           "       msgtool decode --frame [hex] [--json]      a captured frame: header, then the body of its "
           "id\n"
           "       msgtool --help | --version\n"
           "Input comes from the argument, else from --file PATH (\"-\": standard input), else from "
           "standard\n"
           "input. decode reads hex digits (\"08 00\", \"0800\", \"08:00\", \"0x08 0x00\", xxd -p lines) "
           "unless\n"
           "--binary says raw bytes. The output goes to standard output, or to -o FILE. decode --json "
           "prints\n"
           "JSON that encode reads back.\n"
           "Exit codes: 0 done, 1 bad input (unknown class, bytes that do not decode), 2 bad command line.\n";
}

// Hex digits in the forms dumps come in: "08 00", "0800", "08:00", "08,00", "0x08 0x00" and the
// lines of `xxd -p`. Each group holds whole bytes.
std::vector<std::uint8_t> FromHexDump(const std::string& text) {
    // The cast matters in both lambdas: the ctype functions are undefined for a negative char,
    // which a byte above 0x7F can be.
    const auto separator = [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) || c == ':' || c == ',';
    };
    const auto digit = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::vector<std::uint8_t> bytes;
    // Each pass either skips one separator or takes one whole group and leaves i at its end, so
    // the loop header does not advance i. Empty text, or separators alone, give an empty result
    // and no error.
    for (std::size_t i = 0; i < text.size();) {
        if (separator(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        // The prefix counts only at the start of a group and only with a hex digit behind it. A
        // bare "0x" is therefore read as the digit 0 followed by x, and the check below reports
        // the x.
        if (text[i] == '0' && i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
            digit(text[i + 2]))
            i += 2;
        const std::size_t first = i;
        while (i < text.size() && digit(text[i])) ++i;
        if (i < text.size() && !separator(text[i]))
            throw std::invalid_argument(std::string("not a hex digit: '") + text[i] + "'");
        // Pairs are counted per group, after the prefix. "0x080" has start 0, first 2 and i 5, so
        // three digits are left and the message quotes the whole "0x080". "8 00" is refused too,
        // since digits are not joined across a separator.
        if ((i - first) % 2 != 0)
            throw std::invalid_argument("hex digits come in pairs: '" + text.substr(start, i - start) + "'");
        // Both characters are known hex digits here, so stoi cannot fail and the value is at most
        // 255: "0800" gives 0x08, then 0x00.
        for (std::size_t k = first; k < i; k += 2)
            bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(k, 2), nullptr, 16)));
    }
    return bytes;
}

// Text made of digits alone is taken as a message id and is not tried as a name afterwards;
// everything else is looked up as a name. Returns null when nothing matches, which callers have to
// check.
const StructInfo* FindClass(const std::string& nameOrId) {
    if (!nameOrId.empty() && nameOrId.find_first_not_of("0123456789") == std::string::npos) {
        // Base 10 is fixed, so leading zeros do not change the meaning: "010" is id 10. The digits
        // cannot give a negative number, so structures with a negative msgId are reached by name
        // only.
        const long id = std::strtol(nameOrId.c_str(), nullptr, 10);
        for (const StructInfo* s : SchemaInfo::Structs())
            if (s->msgId == id) return s;
        return nullptr;
    }
    return SchemaInfo::FindStruct(nameOrId);
}

// A negative msgId marks a structure that is not a message by itself, so no id is printed for it.
// A null defaultValue means there is no default to show, which differs from an empty one.
void PrintFields(const StructInfo& cls) {
    std::cout << cls.name;
    if (cls.msgId >= 0) std::cout << " id " << cls.msgId;
    std::cout << " (" << cls.family << (cls.global ? ", no namespace" : "") << ")\n";
    for (unsigned i = 0; i < cls.fieldCount; ++i) {
        const auto& f = cls.fields[i];
        std::cout << "  " << f.id << ' ' << f.name << ' ' << f.type
                  << (f.required ? " required" : " optional");
        if (f.defaultValue != nullptr) std::cout << " = " << f.defaultValue;
        std::cout << '\n';
    }
}

int List(bool all) {
    // A vector of its own, so erasing and sorting leave the schema's list alone.
    std::vector<const StructInfo*> structs = SchemaInfo::Structs();
    if (!all) std::erase_if(structs, [](const StructInfo* s) { return s->msgId < 0; });
    // The sort key follows the listing: names when all structures are shown, since many may share
    // a negative msgId, else the ids. Stable sorting keeps entries with equal keys in schema
    // order.
    std::stable_sort(structs.begin(), structs.end(), [all](const StructInfo* a, const StructInfo* b) {
        return all ? std::string_view(a->name) < b->name : a->msgId < b->msgId;
    });
    for (const StructInfo* s : structs)
        std::cout << (s->msgId >= 0 ? std::to_string(s->msgId) : std::string("-")) << '\t' << s->name << '\t'
                  << s->family << '\n';
    return tool::kExitOk;
}

// A null name asks for the overview of all enumerations; a name that is not found is a failure,
// not an empty listing.
int Enum(const std::string* name) {
    if (!name) {
        std::vector<const EnumInfo*> enums = SchemaInfo::Enums();
        std::sort(enums.begin(), enums.end(),
                  [](const EnumInfo* a, const EnumInfo* b) { return std::string_view(a->name) < b->name; });
        for (const EnumInfo* e : enums) std::cout << e->name << '\t' << e->memberCount << " values\n";
        return tool::kExitOk;
    }
    const EnumInfo* e = SchemaInfo::FindEnum(*name);
    if (!e) return tool::Fail(kTool, "no enumeration " + *name);
    for (unsigned i = 0; i < e->memberCount; ++i)
        std::cout << e->members[i].value << '\t' << e->members[i].name << '\n';
    return tool::kExitOk;
}

// Expands one complete raw DEFLATE stream in memory. Throws instead of returning a partial result.
std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& in) {
    z_stream z{};
    // Negative window bits tell zlib to expect no zlib header or checksum; 15 allows the largest
    // window, 32 KB. With a positive value a raw body would be rejected at its first bytes.
    if (inflateInit2(&z, -15) != Z_OK) throw std::runtime_error("cannot start inflation");
    std::vector<std::uint8_t> out(kMaxInflated + 1);
    // zlib declares next_in without const unless told otherwise, but inflate does not write
    // through it.
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // All input and all output space are at hand, so a single Z_FINISH call has to reach the end
    // of the stream. Each other return code counts as failure below.
    const int rc = inflate(&z, Z_FINISH);
    const std::size_t produced = out.size() - z.avail_out;
    // Released before the result is judged, so the throws below leave no zlib state behind.
    inflateEnd(&z);
    if (rc != Z_STREAM_END) {
        // A stream that stopped with the buffer full is reported as too large; one that stopped
        // with room left is damaged or cut short.
        if (produced > kMaxInflated)
            throw std::runtime_error("the body inflates beyond " + std::to_string(kMaxInflated) + " bytes");
        throw std::runtime_error("the body is not valid raw DEFLATE data");
    }
    out.resize(produced);
    return out;
}

// ParseFrame fills body with the bytes ready to decode, already inflated. compressed still tells
// how the body arrived, for the line main prints.
struct Frame {
    std::int32_t id = 0;
    bool compressed = false;
    std::vector<std::uint8_t> body;
};

// The caller must guarantee four readable bytes. The casts come before the shifts because a byte
// promotes to signed int, where 0x80 shifted by 24 would not fit. Bytes 00 00 01 02 give 258.
std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

Frame ParseFrame(const std::vector<std::uint8_t>& bytes) {
    // This has to come first: the fixed offsets below rely on it, and so does size minus 14, which
    // is unsigned and would wrap to a huge number for shorter input.
    if (bytes.size() < kFrameHeader)
        throw std::runtime_error("a frame needs a 14-byte header, the input has " +
                                 std::to_string(bytes.size()) + " bytes");
    Frame f;
    f.id = static_cast<std::int32_t>(BigEndian32(bytes.data()));
    f.compressed = bytes[5] == 1;
    // The length sits at offsets 10 to 13, behind the id and the six header bytes. It counts the
    // body as transmitted, so before inflation.
    const std::uint32_t length = BigEndian32(bytes.data() + 10);
    // With 20 input bytes, 6 are left for the body: a length of 7 fails here, while a length of 4
    // passes and gives a warning about 2 ignored bytes.
    if (length > bytes.size() - kFrameHeader)
        throw std::runtime_error("the header announces a body of " + std::to_string(length) +
                                 " bytes, the input holds " + std::to_string(bytes.size() - kFrameHeader));
    if (length < bytes.size() - kFrameHeader)
        tool::Warn(kTool, std::to_string(bytes.size() - kFrameHeader - length) +
                              " bytes after the frame's body ignored");
    f.body.assign(bytes.begin() + kFrameHeader, bytes.begin() + kFrameHeader + length);
    if (f.compressed) f.body = Inflate(f.body);
    return f;
}

// Reads the message twice, by schema for the printed view and by class as a check. Both readers
// throw on bad data and the output is written last, so a message that either one refuses prints
// nothing.
int Decode(const StructInfo& cls, const std::vector<std::uint8_t>& bytes, bool json, const std::string& out) {
    msgtool::WireView view = msgtool::ViewMessage(cls, bytes.data(), bytes.size());
    for (const std::string& note : view.notes) tool::Warn(kTool, note);
    if (view.consumed < bytes.size())
        tool::Warn(kTool, std::to_string(bytes.size() - view.consumed) +
                              " trailing bytes after the end of the message");
    // The class must read it too, as a receiver would.
    const auto msg = cls.create();
    // Only the consumed bytes are handed over, so trailing bytes that were just warned about do
    // not reach the class.
    MsgCodec::Decode(*msg, bytes.data(), view.consumed);
    std::string error;
    if (!tool::WriteOutput(out, (json ? view.json.dump(2) : view.text) + "\n", error))
        return tool::Fail(kTool, error);
    return tool::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = tool::kExitOk;
    auto args = tool::Start(argc, argv, kTool, PrintUsage, {"--file", "-o", "--output"},
                            {"--help", "--version", "--json", "--binary", "--frame", "--all"}, exitCode);
    // An empty result means Start has settled the run itself and left the code to return in
    // exitCode.
    if (!args) return exitCode;
    std::string error;
    const std::vector<std::string>& p = args->positional;
    if (p.empty()) return tool::Usage(kTool, "no command given");
    const std::string& command = p[0];
    if (command == "list")
        return p.size() == 1 ? List(args->Has("--all")) : tool::Usage(kTool, "list takes no arguments");
    if (command == "enum") {
        if (p.size() > 2) return tool::Usage(kTool, "enum takes at most one name");
        return Enum(p.size() == 2 ? &p[1] : nullptr);
    }
    if (command != "fields" && command != "encode" && command != "decode")
        return tool::Usage(kTool, "unknown command '" + command + "'");

    const bool frame = command == "decode" && args->Has("--frame");
    // With --frame the class comes from the id inside the frame, so no class argument is expected
    // and the input moves one place forward: p[1] in "decode --frame HEX", p[2] in "decode NAME
    // HEX".
    const std::size_t classArgs = frame ? 0 : 1;
    if (p.size() < 1 + classArgs) return tool::Usage(kTool, command + " needs a class name or message id");
    if (p.size() > 2 + classArgs || (command == "fields" && p.size() > 2))
        return tool::Usage(kTool, "too many arguments for '" + command + "'");
    // Declared outside the try block because a frame sets it late and the Thrift handler names it;
    // it may still be null there.
    const StructInfo* cls = nullptr;
    if (!frame) {
        cls = FindClass(p[1]);
        // Looked up only to give a more helpful message when the name belongs to an enumeration.
        if (!cls && SchemaInfo::FindEnum(p[1]))
            return tool::Fail(kTool, p[1] + " is an enumeration, not a class: msgtool enum " + p[1]);
        if (!cls) return tool::Fail(kTool, "no class or message id " + p[1]);
    }
    if (command == "fields") {
        PrintFields(*cls);
        return tool::kExitOk;
    }

    const std::string* output = args->Value("-o") ? args->Value("-o") : args->Value("--output");
    if (args->Value("-o") && args->Value("--output"))
        return tool::Usage(kTool, "give -o or --output, not both");
    const std::string out = output ? *output : "-";
    const bool rawOut = command == "encode" && args->Has("--binary");
    // Settled before the input is read, so a refusal does not first wait for standard input.
    if (rawOut && tool::RefuseTerminal(kTool, out, "raw bytes", exitCode)) return exitCode;

    // The input: the argument, the file, or standard input.
    std::string input;
    if (p.size() == 2 + classArgs) {
        if (args->Value("--file"))
            return tool::Usage(kTool, "give the input as an argument or with --file, not both");
        input = p[1 + classArgs];
    } else {
        const std::string* file = args->Value("--file");
        if (!tool::ReadFile(file ? *file : "-", input, error)) return tool::Fail(kTool, error);
    }
    try {
        if (command == "encode") {
            // Through the class, so defaults are written and required fields checked as a sender would.
            const auto given = MsgJson::Encode(*cls, input);
            // Read by the schema first: a missing required field is named, as decode names it.
            for (const std::string& note : msgtool::ViewMessage(*cls, given.data(), given.size()).notes)
                tool::Warn(kTool, note);
            const auto msg = cls->create();
            MsgCodec::Decode(*msg, given);
            // What goes out is the class's own encoding, not the bytes in given, so the output is
            // what the class makes of the JSON.
            const std::vector<std::uint8_t> bytes = MsgCodec::Encode(*msg);
            // The string is built from a range, so zero bytes survive. Raw output gets no newline,
            // which would become part of the message.
            const std::string text =
                rawOut ? std::string(bytes.begin(), bytes.end()) : MsgCodec::ToHex(bytes) + "\n";
            if (!tool::WriteOutput(out, text, error)) return tool::Fail(kTool, error);
            return tool::kExitOk;
        }
        std::vector<std::uint8_t> bytes = args->Has("--binary")
                                              ? std::vector<std::uint8_t>(input.begin(), input.end())
                                              : FromHexDump(input);
        if (frame) {
            Frame f = ParseFrame(bytes);
            // A negative id becomes text such as "-5", which is not all digits, so FindClass tries
            // it as a name.
            cls = FindClass(std::to_string(f.id));
            if (!cls)
                return tool::Fail(kTool, "the frame's message id " + std::to_string(f.id) + " has no class");
            // Goes to standard error, so standard output holds nothing but the decoded message.
            // The size is read before the body is moved away below.
            std::cerr << "frame: id " << f.id << " (" << cls->name << "), "
                      << (f.compressed ? "compressed body, " : "") << f.body.size() << " body bytes\n";
            bytes = std::move(f.body);
        }
        return Decode(*cls, bytes, args->Has("--json"), out);
    } catch (const msgtool::WireError& e) {
        return tool::Fail(kTool, e.what());
    } catch (const apache::thrift::TException& e) {
        // TException derives from std::exception, so this handler must stand before the general
        // one or the class name would be lost from the message.
        return tool::Fail(kTool, std::string(cls ? cls->name : "message") + ": " + e.what());
    } catch (const std::exception& e) {
        // Bad hex digits, short frames and failed inflation arrive here and end as ordinary
        // failures with their own text.
        return tool::Fail(kTool, e.what());
    }
}
