// luapack: packs a folder of Lua scripts into a script bundle as the Lua host reads it
// (docs/tools/luapack.md). Every script's syntax is checked before anything is packed.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <lua.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Tool.h"
#include "engine/assets/AssetBundleBuilder.h"

// Collects the Lua scripts below a folder, checks their syntax with an embedded Lua state, and
// writes them into one asset bundle, with one entry per script and width. main parses the options
// and hands them to Pack, which runs in strict stages: list and sort the files, parse them all,
// add the entries, then build and write the bundle. Compile is called during the adding stage and
// runs an external program that leaves its result in a temporary file. A failure at any stage
// returns before the output is written.
extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTool = "luapack";

// The initializers are the defaults. ParseOptions overwrites a member when its option is given,
// and Pack takes the result as already checked.
struct Options {
    fs::path folder;
    fs::path out;
    std::string scripts = "lua";
    std::vector<std::string> widths{"x64", "x32"};
    bool bytecode = false;
    std::string luajit = "luajit";
    std::size_t offset = OrlaxEngine::kShippedBundleOffset;
};

void PrintUsage() {
    std::cout
        << "usage: luapack <folder> <out.bundle> [--scripts lua|sarvik] [--widths x64,x32] [--bytecode]\n"
           "               [--luajit PATH] [--offset N]\n"
           "       luapack --help | --version\n"
           "Every \"*.lua\" file below the folder (hidden files and folders skipped), its syntax checked,\n"
           "becomes the entry\n"
           "  assets/_luabuild/lua/<width>/lua/<path>.bytes            (--scripts lua, the default)\n"
           "  assets/_luabuild/sarvik/<width>/sarvik/lua/<path>.bytes  (--scripts sarvik)\n"
           "once per width (default x64,x32). --bytecode precompiles the entries of this machine's width\n"
           "with `luajit -b -g` (--luajit names the program); the others keep their source. The bundle\n"
           "follows N zero bytes (--offset, default "
        << OrlaxEngine::kShippedBundleOffset
        << ", as the host opens it).\n"
           "\"-\" as the output is standard output.\n"
           "Exit codes: 0 done, 1 bad input, a syntax error or an I/O error, 2 bad command line.\n";
}

// The options, or nullopt with the problem in error.
std::optional<Options> ParseOptions(const tool::Args& args, std::string& error) {
    Options o;
    if (const std::string* v = args.Value("--scripts")) {
        if (*v != "lua" && *v != "sarvik") {
            error = "--scripts needs lua or sarvik, not '" + *v + "'";
            return std::nullopt;
        }
        o.scripts = *v;
    }
    if (const std::string* v = args.Value("--widths")) {
        o.widths.clear();
        // The test is <= so that an empty last piece is still looked at and refused. With
        // "x64,x32" (size 7), pos goes 0, 4, 8 and the loop ends; with "x64," (size 4), pos
        // reaches 4, the piece is empty and the list is rejected.
        for (std::size_t pos = 0; pos <= v->size();) {
            std::size_t comma = v->find(',', pos);
            if (comma == std::string::npos) comma = v->size();
            const std::string w = v->substr(pos, comma - pos);
            if (w != "x64" && w != "x32") {
                error = "--widths takes x64 and x32, not '" + w + "'";
                return std::nullopt;
            }
            // A repeated width is dropped here, since adding the same entry name twice would make
            // builder.Add fail in Pack.
            if (std::find(o.widths.begin(), o.widths.end(), w) == o.widths.end()) o.widths.push_back(w);
            pos = comma + 1;
        }
    }
    if (const std::string* v = args.Value("--luajit")) o.luajit = *v;
    // ParseNumber writes straight into o.offset, so the range test sees the new value. The limit
    // itself, 1u << 20 = 1048576, is accepted.
    if (const std::string* v = args.Value("--offset");
        v && (!tool::ParseNumber(*v, o.offset) || o.offset > (1u << 20))) {
        error = "--offset needs a whole number of bytes up to 1048576, not '" + *v + "'";
        return std::nullopt;
    }
    o.bytecode = args.Has("--bytecode");
    if (args.positional.size() != 2) {
        error = "needs a folder and an output bundle";
        return std::nullopt;
    }
    o.folder = args.positional[0];
    o.out = args.positional[1];
    return o;
}

// Empty when the script parses, else LuaJIT's message ("<name>:<line>: ...").
std::string SyntaxError(lua_State* L, const std::string& source, const std::string& name) {
    // Loading compiles the chunk without running it. The "@" marks the name as a file name, so Lua
    // puts it at the start of its messages.
    const int rc = luaL_loadbuffer(L, source.data(), source.size(), ("@" + name).c_str());
    // Success leaves a function on the stack and failure a message, so one pop balances both
    // cases. The text belongs to Lua and has to be copied before that pop.
    const char* text = lua_tostring(L, -1);
    std::string message = rc == 0 ? std::string() : std::string(text ? text : "cannot be parsed");
    lua_pop(L, 1);
    return message;
}

// `luajit -b -g src out`, run directly (no shell); the bytecode, or nullopt.
std::optional<std::string> Compile(const std::string& luajit, const fs::path& src, const fs::path& tmp) {
    std::vector<std::string> args{luajit, "-b", "-g", src.string(), tmp.string()};
    std::vector<char*> argv;
    // argv holds pointers into the strings of args, so args must not change or go away until the
    // process has been started. The list needs the closing null pointer.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The program is looked up in PATH when its name has no slash, and it inherits this process's
    // environment. The error number is the return value, not errno.
    if (const int rc = posix_spawnp(&pid, luajit.c_str(), nullptr, nullptr, argv.data(), environ); rc != 0) {
        tool::Fail(kTool, "cannot run '" + luajit + "': " + std::strerror(rc));
        return std::nullopt;
    }
    int status = 0;
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested first; a child
    // killed by a signal counts as a failure too.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        tool::Fail(kTool, "'" + luajit + "' failed on " + tool::Quoted(src));
        return std::nullopt;
    }
    std::string bytes, error;
    if (!tool::ReadFile(tmp, bytes, error)) {
        tool::Fail(kTool, error);
        return std::nullopt;
    }
    return bytes;
}

bool EndsWithLua(const fs::path& p) {
    std::string ext = p.extension().string();
    // tolower needs a value in the range of unsigned char, hence the parameter type. Lowering the
    // case lets "Main.LUA" count as a script.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".lua";
}

int Pack(const Options& o) {
    std::error_code ec;
    if (!fs::is_directory(o.folder, ec))
        return tool::Fail(kTool,
                          tool::Quoted(o.folder) + " is not a folder" + (ec ? ": " + ec.message() : ""));
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(o.folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // As bundletool packs: no ".git/", no editor backups beginning with ".".
        if (it->path().filename().native().starts_with('.')) {
            // Without this the iterator would enter the hidden folder on its next step and offer
            // the files inside it, whose own names need not begin with a dot.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && EndsWithLua(it->path())) files.push_back(it->path());
    }
    // An iteration error also ends the loop, so it must be told apart from a normal end here, or a
    // partial list of scripts would be packed.
    if (ec)
        return tool::Fail(kTool, "cannot read the folder " + tool::Quoted(o.folder) + ": " + ec.message());
    // Directory order is unspecified; sorting makes the order of entries and messages the same
    // from run to run.
    std::sort(files.begin(), files.end());
    if (files.empty())
        tool::Warn(kTool, tool::Quoted(o.folder) + " holds no \"*.lua\" scripts: the bundle is empty");

    // Every script is parsed before anything is packed, so one run names every broken script.
    std::vector<std::string> sources(files.size());
    {
        std::unique_ptr<lua_State, void (*)(lua_State*)> L(luaL_newstate(), lua_close);
        if (!L) return tool::Fail(kTool, "cannot start the Lua parser");
        bool parsed = true;
        for (std::size_t i = 0; i < files.size(); ++i) {
            std::string error;
            if (!tool::ReadFile(files[i], sources[i], error)) return tool::Fail(kTool, error);
            const std::string message = SyntaxError(L.get(), sources[i], files[i].string());
            if (!message.empty()) {
                tool::Fail(kTool, "syntax error: " + message);
                // A syntax error is noted and the loop goes on, whereas an unreadable file stops
                // the run at once.
                parsed = false;
            }
        }
        if (!parsed) return tool::kExitFailed;
    }

    const std::string ownWidth = sizeof(void*) == 4 ? "x32" : "x64";
    // The process id keeps the temporary files of parallel runs apart. Within one run the same
    // file is reused for each script, because Compile reads it back before returning.
    const fs::path tmp = fs::temp_directory_path() / ("luapack_" + std::to_string(::getpid()) + ".bc");
    OrlaxEngine::AssetBundleBuilder builder;
    int rc = tool::kExitOk;
    for (std::size_t i = 0; i < files.size() && rc == tool::kExitOk; ++i) {
        std::string rel = fs::relative(files[i], o.folder).generic_string();
        // EndsWithLua has ensured a four-character extension in some letter case. "ui/Main.lua"
        // (11 characters) becomes "ui/Main", and for x64 the default entry is
        // "assets/_luabuild/lua/x64/lua/ui/Main.bytes".
        rel.resize(rel.size() - 4);  // without ".lua"
        std::optional<std::string> bytecode;
        for (const std::string& w : o.widths) {
            std::string entry = "assets/_luabuild/" +
                                (o.scripts == "lua" ? "lua/" + w + "/lua/" : "sarvik/" + w + "/sarvik/lua/") +
                                rel + ".bytes";
            const std::string* bytes = &sources[i];
            if (o.bytecode && w == ownWidth) {
                if (!bytecode) bytecode = Compile(o.luajit, files[i], tmp);
                if (!bytecode) {
                    rc = tool::kExitFailed;
                    break;
                }
                bytes = &*bytecode;
            }
            // "a.lua" and "a.LUA" in one folder end up here, because both lose their extension and
            // give the same entry name.
            if (!builder.Add(entry, *bytes)) {
                rc = tool::Fail(kTool, "entry '" + entry + "' is too long or repeated (names ignore case)");
                break;
            }
        }
    }
    // This stands before the return so that the file goes away after a failure as well. The result
    // is ignored, since without --bytecode there is nothing to remove.
    fs::remove(tmp, ec);
    if (rc != tool::kExitOk) return rc;
    std::string error;
    if (!tool::WriteOutput(o.out, builder.Build(o.offset), error)) return tool::Fail(kTool, error);
    return tool::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = tool::kExitOk;
    auto args = tool::Start(argc, argv, kTool, PrintUsage, {"--scripts", "--widths", "--luajit", "--offset"},
                            {"--bytecode", "--help", "--version"}, exitCode);
    if (!args) return exitCode;
    std::string error;
    std::optional<Options> o = ParseOptions(*args, error);
    if (!o) return tool::Usage(kTool, error);
    if (tool::RefuseTerminal(kTool, o->out, "a bundle", exitCode)) return exitCode;
    return Pack(*o);
}
