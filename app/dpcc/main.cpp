// dpcc: the table compiler and its inspection commands (docs/tools/dpcc.md).
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "DpcDump.h"
#include "DpcJson.h"
#include "common/Tool.h"

namespace {

// Turns a command line into one of three jobs: building a ".dpc" table from JSON, dumping a table
// back to JSON, or checking a list of tables. main picks the job from the first argument and hands
// the file names on as given, with "-" standing for a standard stream. Dump and Verify both get
// the path to load from Readable and both run DumpJson, but Verify drops the JSON and keeps the
// counts. Failures are printed where they occur and travel back as exit codes, and exceptions from
// the compiler and dumper are caught in these functions.
constexpr std::string_view kTool = "dpcc";

void PrintUsage() {
    std::cout << "usage: dpcc [compile] <source.json> <output.dpc>\n"
                 "       dpcc dump <table.dpc> [<output.json>]\n"
                 "       dpcc verify <table.dpc>...\n"
                 "       dpcc --help | --version\n"
                 "  compile  the JSON table source (docs/dpc-format.md) into a \".dpc\" file; the output is\n"
                 "           written beside the target and renamed, so a failed run leaves no file behind\n"
                 "  dump     the \".dpc\" file as a JSON source that compile reads back (standard output\n"
                 "           unless an output is named)\n"
                 "  verify   opens, checks and reads every value of each file; prints its tables and rows\n"
                 "  \"-\" as a file is standard input, or standard output for an output\n"
                 "Exit codes: 0 done, 1 bad input or an I/O error, 2 bad command line.\n";
}

// How a message names an input: its path, or "standard input" for "-".
std::string Shown(const std::filesystem::path& file) {
    return tool::IsStdio(file) ? std::string("standard input") : file.string();
}

int Compile(const std::filesystem::path& source, const std::filesystem::path& output) {
    std::string text, error;
    if (!tool::ReadFile(source, text, error)) return tool::Fail(kTool, error);
    std::vector<uint8_t> bytes;
    try {
        // The whole table is built in memory before WriteOutput is called, so a source that fails
        // to compile leaves the output untouched.
        bytes = dpcc::CompileJson(text);
    } catch (const dpcc::JsonSyntaxError& e) {
        // This handler has to stand before the std::exception one, which would catch the same
        // object. The message already begins with line and column, so a bare colon joins it to the
        // name, as in "t.json:3:7: ...".
        return tool::Fail(kTool, Shown(source) + ":" + e.what());
    } catch (const std::exception& e) {
        return tool::Fail(kTool, Shown(source) + ": " + e.what());
    }
    if (!tool::WriteOutput(
            output, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error))
        return tool::Fail(kTool, error);
    return tool::kExitOk;
}

// The path the loader opens (standard input held in memory for "-"), or empty with the reason
// on standard error. A file that cannot be read at all is reported before the loader's reasons.
std::string Readable(const std::filesystem::path& file) {
    std::string bytes, error;
    if (tool::IsStdio(file)) {
        static std::string held;  // standard input can be read once
        // The path outlives the call, so a second "-" in one verify run gets the same held copy
        // instead of reading an exhausted stream.
        if (held.empty() && !tool::StdinAsPath(held, error)) tool::Fail(kTool, error);
        return held;
    }
    // The bytes read here are dropped. The read is made for ReadFile's error text, and DumpJson
    // later gets the path, not this content.
    if (!tool::ReadFile(file, bytes, error)) {
        tool::Fail(kTool, error);
        return {};
    }
    return file.string();
}

int Dump(const std::filesystem::path& file, const std::filesystem::path* output) {
    const std::string path = Readable(file);
    if (path.empty()) return tool::kExitFailed;
    std::string json;
    try {
        json = dpcc::DumpJson(path);
    } catch (const std::exception& e) {
        return tool::Fail(kTool, Shown(file) + ": " + e.what());
    }
    std::string error;
    if (!tool::WriteOutput(output ? *output : "-", json, error)) return tool::Fail(kTool, error);
    return tool::kExitOk;
}

int Verify(const std::vector<std::string>& files) {
    int rc = tool::kExitOk;
    for (const std::string& file : files) {
        const std::string path = Readable(file);
        if (path.empty()) {
            // A failure sticks: no later file sets rc back, so one bad file among ten decides the
            // exit code while the other nine are still checked.
            rc = tool::kExitFailed;
            continue;
        }
        dpcc::DumpStats stats;
        try {
            dpcc::DumpJson(path, &stats);
        } catch (const std::exception& e) {
            rc = tool::Fail(kTool, Shown(file) + ": " + e.what());
            continue;
        }
        std::cout << file << ": " << stats.tables << (stats.tables == 1 ? " table, " : " tables, ")
                  << stats.rows << (stats.rows == 1 ? " row" : " rows") << ", ok\n";
    }
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = tool::kExitOk;
    auto args = tool::Start(argc, argv, kTool, PrintUsage, {}, {"--help", "--version"}, exitCode);
    if (!args) return exitCode;
    const std::vector<std::string>& p = args->positional;
    if (p.empty()) return tool::Usage(kTool, "no command or source given");
    // Command words are matched before the short form, so a source file named "dump" has to be
    // given as "compile dump out.dpc" or as "./dump".
    if (p[0] == "dump") {
        if (p.size() == 2) return Dump(p[1], nullptr);
        if (p.size() == 3) {
            const std::filesystem::path out = p[2];
            return Dump(p[1], &out);
        }
        return tool::Usage(kTool, "dump needs a table file and at most one output");
    }
    if (p[0] == "verify") {
        if (p.size() < 2) return tool::Usage(kTool, "verify needs at least one table file");
        return Verify({p.begin() + 1, p.end()});
    }
    if (p[0] == "compile") {
        if (p.size() != 3) return tool::Usage(kTool, "compile needs a source and an output");
        if (tool::RefuseTerminal(kTool, p[2], "a table file", exitCode)) return exitCode;
        return Compile(p[1], p[2]);
    }
    if (p.size() != 2) return tool::Usage(kTool, "needs a source and an output (or a command: dump, verify)");
    if (tool::RefuseTerminal(kTool, p[1], "a table file", exitCode)) return exitCode;
    return Compile(p[0], p[1]);
}
