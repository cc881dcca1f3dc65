// bundletool: builds, lists, checks and unpacks asset bundles (docs/tools/bundletool.md).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "common/Tool.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleBuilder.h"
#include "engine/runtime/Debug.h"

namespace fs = std::filesystem;
using namespace OrlaxEngine;

namespace {

constexpr std::string_view kTool = "bundletool";

void PrintUsage() {
    std::cout
        << "usage: bundletool pack <folder> <out.bundle> [--offset N]\n"
           "       bundletool list <bundle> [-l] [--offset N]\n"
           "       bundletool verify <bundle>... [--offset N]\n"
           "       bundletool extract <bundle> <folder> [entry...] [--offset N]\n"
           "       bundletool --help | --version\n"
           "  pack     every file below the folder (hidden files and folders skipped, and the output\n"
           "           itself) becomes an entry named by its path relative to the folder, in lower case\n"
           "  list     one \"name<TAB>size\" line per entry; a damaged entry reads \"name<TAB>damaged\";\n"
           "           -l: \"name<TAB>size<TAB>offset<TAB>crc\", the offset counted from the file's start\n"
           "  verify   reads every entry of each bundle and checks it against its CRC\n"
           "  extract  writes the entries (all, or those named) below the folder, which must exist;\n"
           "           with \"-\" as the folder, their bytes go to standard output\n"
           "  \"-\" as a bundle is standard input (or standard output for pack's output)\n"
           "  --offset N  bytes ahead of the bundle in the file (default "
        << kShippedBundleOffset
        << ", as the game ships them)\n"
           "Exit codes: 0 done, 1 bad input, a damaged bundle or an I/O error, 2 bad command line.\n";
}

// Looks at each part of the relative path, so "art/.cache/a.png" counts as hidden through its
// folder. The path must be relative to the packed folder, or a dot folder somewhere above it would
// hide everything.
bool Hidden(const fs::path& relative) {
    for (const fs::path& part : relative)
        if (part.native().starts_with('.')) return true;
    return false;
}

// Changes only A to Z (65 + 32 = 97, 'A' to 'a') and leaves other bytes alone, so UTF-8 names keep
// their bytes and the result doesn't depend on the locale.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return s;
}

// Gathers and sorts the paths first, then reads the files, and writes the output last, so a file
// that can't be read or a name clash ends the run before any output is touched.
int Pack(const fs::path& folder, const fs::path& out, std::size_t offset) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return tool::Fail(kTool, tool::Quoted(folder) + " is not a folder" + (ec ? ": " + ec.message() : ""));
    // A bundle written into the folder it packs would hold its previous self.
    const fs::path self = tool::IsStdio(out) ? fs::path() : fs::weakly_canonical(out, ec);
    std::vector<fs::path> files;
    // The error_code forms don't throw: a failed open or step ends the loop just as the end of the
    // tree does. The check of ec after the loop tells the two apart, so a half-read folder is
    // never packed.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path rel = fs::relative(it->path(), folder);
        if (Hidden(rel)) {
            // Entries below a hidden folder would be rejected one by one anyway; not descending
            // saves the walk and any read errors inside it.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        // Folders get no entry of their own, so an empty folder leaves no trace in the bundle.
        if (!it->is_regular_file()) continue;
        // Kept apart from ec, which the loop condition tests: a path that can't be resolved here
        // must not end the walk.
        std::error_code own;
        if (!self.empty() && fs::weakly_canonical(it->path(), own) == self) continue;
        files.push_back(it->path());
    }
    if (ec) return tool::Fail(kTool, "cannot read the folder " + tool::Quoted(folder) + ": " + ec.message());
    // Directory order differs between file systems; sorting makes the order of entries depend on
    // the paths alone.
    std::sort(files.begin(), files.end());
    AssetBundleBuilder builder;
    // Lower-case name to the spelling first seen, so that the error can quote both files.
    std::map<std::string, std::string> byLowerName;
    std::string error;
    for (const fs::path& f : files) {
        std::string bytes;
        if (!tool::ReadFile(f, bytes, error)) return tool::Fail(kTool, error);
        const std::string name = fs::relative(f, folder).generic_string();
        // emplace leaves an existing element alone, so at->second is the earlier file. "Art/A.png"
        // and "art/a.png" both give the key "art/a.png", and the second one stops the run.
        if (auto [at, fresh] = byLowerName.emplace(Lower(name), name); !fresh)
            return tool::Fail(kTool, "entries '" + at->second + "' and '" + name +
                                         "' differ only in case: entry names ignore case");
        if (!builder.Add(name, bytes))
            return tool::Fail(kTool, "entry name '" + name + "' is longer than 1024 bytes");
    }
    // Only a warning: the empty bundle is still built and written, and the exit code stays 0.
    if (files.empty()) tool::Warn(kTool, tool::Quoted(folder) + " holds no files: the bundle is empty");
    if (!tool::WriteOutput(out, builder.Build(offset), error)) return tool::Fail(kTool, error);
    return tool::kExitOk;
}

// The bundle, or null with the reason on standard error. "-" reads standard input.
std::shared_ptr<AssetBundle> Open(const fs::path& file, std::size_t offset) {
    std::string error;
    std::string path = file.string();
    if (tool::IsStdio(file)) {
        // Holds the path of the in-memory copy, not the bytes. It stays empty until a read
        // succeeds, and later calls reuse it.
        static std::string held;  // standard input can be read once; "-" twice means the same bytes
        if (held.empty() && !tool::StdinAsPath(held, error)) {
            tool::Fail(kTool, error);
            return nullptr;
        }
        path = held;
    } else {
        std::string probe;
        std::error_code ec;
        // Has to come before fopen, which on Linux opens a folder for reading without complaint.
        if (fs::is_directory(file, ec)) {
            tool::Fail(kTool, tool::Quoted(file) + " is a folder, not a bundle");
            return nullptr;
        }
        // Only to name the operating system's reason: the bundle reads its file itself.
        if (std::FILE* f = std::fopen(file.c_str(), "rb"))
            std::fclose(f);
        else if (!tool::ReadFile(file, probe, error)) {
            tool::Fail(kTool, error);
            return nullptr;
        }
    }
    // Must exist before the load, because the reason for a failure is read back from its captured
    // lines below.
    LogCapture log;
    auto bundle = AssetBundle::LoadFromFile(path, 0, offset);
    if (bundle) return bundle;
    std::string reason;
    // Keeps the last error line; with none captured, the reason stays empty.
    for (const std::string& line : log.Texts(LogType::Error)) reason = line;
    // Keeps what follows the last ": ", so "a.bundle: header: too short" becomes "too short". A
    // line without that separator is used whole; the test is needed because npos + 2 would wrap
    // round to 1.
    const std::size_t colon = reason.rfind(": ");
    reason = colon == std::string::npos ? reason : reason.substr(colon + 2);
    std::string hint;
    // Runs only after a failure and skips the offset already tried. A hit becomes a hint only: the
    // call still returns null, so the user has to choose the offset.
    for (std::size_t other : {std::size_t{0}, kShippedBundleOffset})
        if (other != offset && AssetBundle::LoadFromFile(path, 0, other)) {
            hint = " (it opens at offset " + std::to_string(other) + ": try --offset " +
                   std::to_string(other) + ")";
            break;
        }
    tool::Fail(kTool, tool::Named(file) + " at offset " + std::to_string(offset) + ": " + reason + hint);
    return nullptr;
}

// Every entry (or those named) read and checked; the damaged ones are named on standard error.
template <class Each>
bool ForEachEntry(const AssetBundle& bundle, const fs::path& file, const std::vector<std::string>& only,
                  Each&& each) {
    // Turns false for a name not found, a damaged entry or a callback that returns false. None of
    // these stops the loop, so one run reports every problem.
    bool intact = true;
    // Pointers to the bundle's own entries, so the bundle must outlive the loop below.
    std::vector<const AssetBundle::Entry*> chosen;
    for (const AssetBundle::Entry& e : bundle.entries())
        if (only.empty()) chosen.push_back(&e);
    // Does nothing when no names were given. Named entries come out in the order of the command
    // line, and a name given twice is handled twice.
    for (const std::string& name : only) {
        // Pack's names are in lower case, so "Art/A.png" typed by the user has to be lowered to
        // match "art/a.png".
        const std::string lower = Lower(name);
        auto it = std::find_if(bundle.entries().begin(), bundle.entries().end(),
                               [&](const AssetBundle::Entry& e) { return e.name == lower; });
        if (it == bundle.entries().end()) {
            tool::Fail(kTool, tool::Named(file) + " has no entry '" + name + "'");
            intact = false;
            continue;
        }
        chosen.push_back(&*it);
    }
    for (const AssetBundle::Entry* e : chosen) {
        // Nothing reads this capture; the missing bytes below are what reports the damage, in this
        // tool's own words.
        LogCapture quiet;
        std::optional<std::vector<std::uint8_t>> bytes = bundle.LoadBytes(e->name);
        if (!bytes) {
            tool::Fail(kTool,
                       tool::Named(file) + ": entry '" + e->name + "' is damaged (its bytes fail their CRC)");
            intact = false;
        }
        // Called for damaged entries too, with null, so that List can still print their line. The
        // pointer refers to a local of this pass and must not be kept by the callback.
        if (!each(*e, bytes ? &*bytes : nullptr)) intact = false;
    }
    return intact;
}

// A damaged entry doesn't cut the list short: every line is printed and the exit code tells of the
// damage.
int List(const fs::path& file, std::size_t offset, bool details) {
    auto bundle = Open(file, offset);
    if (!bundle) return tool::kExitFailed;
    const std::uint64_t dataStart = bundle->dataStart();
    const bool intact =
        ForEachEntry(*bundle, file, {}, [&](const AssetBundle::Entry& e, const std::vector<std::uint8_t>* b) {
            if (!details) {
                std::cout << e.name << '\t' << (b ? std::to_string(b->size()) : std::string("damaged"))
                          << '\n';
                return true;
            }
            // Eight hex digits and the closing zero. The digits are padded, so 0x1a2b prints as
            // 00001a2b and the column keeps its width.
            char crc[9];
            std::snprintf(crc, sizeof crc, "%08x", e.crc);
            // The size comes from the entry's record, not from the bytes read, so it's there for a
            // damaged entry as well, which gets a fifth column. With dataStart 4096 and an entry
            // offset of 16 the third column reads 4112.
            std::cout << e.name << '\t' << e.size << '\t' << dataStart + e.offset << '\t' << crc
                      << (b ? "" : "\tdamaged") << '\n';
            return true;
        });
    return intact ? tool::kExitOk : tool::kExitFailed;
}

// Goes on to the next bundle after a failure. rc is never set back to 0, so one bad bundle among
// many decides the exit code.
int Verify(const std::vector<std::string>& files, std::size_t offset) {
    int rc = tool::kExitOk;
    for (const std::string& file : files) {
        auto bundle = Open(file, offset);
        if (!bundle) {
            rc = tool::kExitFailed;
            continue;
        }
        std::size_t count = 0;
        const bool intact =
            ForEachEntry(*bundle, file, {}, [&](const AssetBundle::Entry&, const std::vector<std::uint8_t>*) {
                // Adds no verdict of its own: ForEachEntry has already done the CRC check and
                // keeps the result.
                ++count;
                return true;
            });
        if (!intact) {
            rc = tool::kExitFailed;
            continue;
        }
        std::cout << file << ": " << count << (count == 1 ? " entry" : " entries") << ", all intact\n";
    }
    return rc;
}

// Entry names come from the file: they must stay below the folder.
bool SafeEntryName(const std::string& name) {
    const fs::path p(name);
    // An absolute name would replace the folder when joined to it with "/". A backslash is an
    // ordinary character to POSIX paths, so it needs a test of its own.
    if (name.empty() || p.is_absolute() || name.find('\\') != std::string::npos) return false;
    // Judges the parts as written, without resolving them: "a/../b" is refused although it would
    // end up below the folder. A trailing slash, as in "art/", gives an empty last part and is
    // refused too.
    for (const fs::path& part : p)
        if (part == ".." || part == "." || part.empty()) return false;
    return true;
}

int Extract(const fs::path& file, const fs::path& folder, const std::vector<std::string>& only,
            std::size_t offset) {
    std::error_code ec;
    const bool toStdout = tool::IsStdio(folder);
    // Comes before Open, so a mistyped folder is reported without reading the bundle or using up
    // standard input.
    if (!toStdout && !fs::is_directory(folder, ec))
        return tool::Fail(kTool, "the folder " + tool::Quoted(folder) +
                                     (fs::exists(folder, ec) ? " is not a folder" : " does not exist"));
    auto bundle = Open(file, offset);
    if (!bundle) return tool::kExitFailed;
    const bool intact = ForEachEntry(
        *bundle, file, only, [&](const AssetBundle::Entry& e, const std::vector<std::uint8_t>* b) {
            // ForEachEntry has already named the damaged entry; returning here keeps it from being
            // written.
            if (!b) return false;
            const std::string_view bytes(reinterpret_cast<const char*>(b->data()), b->size());
            std::string error;
            if (toStdout) {
                // Entries follow each other with no name or separator between them. Their names
                // don't become paths here, so the name check below isn't needed.
                if (tool::WriteOutput("-", bytes, error)) return true;
                tool::Fail(kTool, error);
                return false;
            }
            if (!SafeEntryName(e.name)) {
                tool::Fail(kTool, tool::Named(file) + ": entry name '" + e.name +
                                      "' would leave the folder; skipped");
                return false;
            }
            // The entry's own folders are part of its name; only the target folder must exist.
            const fs::path target = folder / e.name;
            std::error_code made;
            // Has to run before WriteFileAtomic, which refuses a missing parent folder. The return
            // value is false for a folder that already exists, so only the error code shows a
            // failure.
            fs::create_directories(target.parent_path(), made);
            if (made) {
                tool::Fail(kTool, "cannot create the folder " + tool::Quoted(target.parent_path()) + ": " +
                                      made.message());
                return false;
            }
            if (!tool::WriteFileAtomic(target, bytes, error)) {
                tool::Fail(kTool, error);
                return false;
            }
            return true;
        });
    return intact ? tool::kExitOk : tool::kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
    Debug::SetEcho(false);  // the bundle's own error lines are retold as this tool's
    int exitCode = tool::kExitOk;
    auto args =
        tool::Start(argc, argv, kTool, PrintUsage, {"--offset"}, {"--help", "--version", "-l"}, exitCode);
    // The run has ended here either with --help or --version answered (0) or with a bad command
    // line (2).
    if (!args) return exitCode;
    std::size_t offset = kShippedBundleOffset;
    // The whole text must be a number in range: "4k" and "-1" are both refused. Without the
    // option, the default set above stays.
    if (const std::string* v = args->Value("--offset"); v && !tool::ParseNumber(*v, offset))
        return tool::Usage(kTool, "--offset needs a whole number of bytes, not '" + *v + "'");
    const std::vector<std::string>& p = args->positional;
    if (p.empty()) return tool::Usage(kTool, "no command given");
    const std::string& command = p[0];
    // The sizes here include the command itself: 3 is pack, the folder and the output.
    if (command == "pack" && p.size() == 3) {
        // Asked before the folder is read, so a refusal costs no work.
        if (tool::RefuseTerminal(kTool, p[2], "a bundle", exitCode)) return exitCode;
        return Pack(p[1], p[2], offset);
    }
    if (args->Has("-l") && command != "list") return tool::Usage(kTool, "-l belongs to 'list'");
    if (command == "list" && p.size() == 2) return List(p[1], offset, args->Has("-l"));
    if (command == "verify" && p.size() >= 2) return Verify({p.begin() + 1, p.end()}, offset);
    // With exactly three arguments the list of names is empty, which ForEachEntry takes as all
    // entries.
    if (command == "extract" && p.size() >= 3)
        return Extract(p[1], p[2], std::vector<std::string>(p.begin() + 3, p.end()), offset);
    // A known command gets this far only with a number of arguments that none of the tests above
    // accepts.
    if (command == "pack" || command == "list" || command == "verify" || command == "extract")
        return tool::Usage(kTool, "wrong number of arguments for '" + command + "'");
    return tool::Usage(kTool, "unknown command '" + command + "'");
}
