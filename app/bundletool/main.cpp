// bundletool: builds, lists, checks and unpacks asset bundles (docs/tools/bundletool.md).
#include <algorithm>
#include <filesystem>
#include <iostream>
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
           "       bundletool list <bundle> [--offset N]\n"
           "       bundletool verify <bundle> [--offset N]\n"
           "       bundletool extract <bundle> <folder> [entry...] [--offset N]\n"
           "       bundletool --help | --version\n"
           "  pack     every file below the folder (hidden files and folders skipped) becomes an\n"
           "           entry named by its path relative to the folder, in lower case\n"
           "  list     one \"name<TAB>size\" line per entry; a damaged entry reads \"name<TAB>damaged\"\n"
           "  verify   reads every entry and checks it against its CRC\n"
           "  extract  writes the entries (all, or those named) below the folder\n"
           "  --offset N  bytes ahead of the bundle in the file (default "
        << kShippedBundleOffset
        << ", as the game ships them)\n"
           "Exit codes: 0 done, 1 bad input, a damaged bundle or an I/O error, 2 bad command line.\n";
}

bool Hidden(const fs::path& relative) {
    for (const fs::path& part : relative)
        if (part.native().starts_with('.')) return true;
    return false;
}

int Pack(const fs::path& folder, const fs::path& out, std::size_t offset) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return tool::Fail(kTool, tool::Quoted(folder) + " is not a folder" + (ec ? ": " + ec.message() : ""));
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path rel = fs::relative(it->path(), folder);
        if (Hidden(rel)) {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file()) files.push_back(it->path());
    }
    if (ec) return tool::Fail(kTool, "cannot read the folder " + tool::Quoted(folder) + ": " + ec.message());
    std::sort(files.begin(), files.end());
    AssetBundleBuilder builder;
    std::string error;
    for (const fs::path& f : files) {
        std::string bytes;
        if (!tool::ReadFile(f, bytes, error)) return tool::Fail(kTool, error);
        const std::string name = fs::relative(f, folder).generic_string();
        if (!builder.Add(name, bytes))
            return tool::Fail(kTool,
                              "entry name '" + name + "' is empty, too long or repeated (names ignore case)");
    }
    if (files.empty()) tool::Warn(kTool, tool::Quoted(folder) + " holds no files: the bundle is empty");
    if (!tool::WriteFileAtomic(out, builder.Build(offset), error)) return tool::Fail(kTool, error);
    return tool::kExitOk;
}

// The bundle, or null with the reason on standard error.
std::shared_ptr<AssetBundle> Open(const fs::path& file, std::size_t offset) {
    std::string probe, error;
    std::error_code ec;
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
    LogCapture log;
    auto bundle = AssetBundle::LoadFromFile(file.string(), 0, offset);
    if (bundle) return bundle;
    std::string reason;
    for (const std::string& line : log.Texts(LogType::Error)) reason = line;
    const std::size_t colon = reason.rfind(": ");
    reason = colon == std::string::npos ? reason : reason.substr(colon + 2);
    std::string hint;
    for (std::size_t other : {std::size_t{0}, kShippedBundleOffset})
        if (other != offset && AssetBundle::LoadFromFile(file.string(), 0, other)) {
            hint = " (it opens at offset " + std::to_string(other) + ": try --offset " +
                   std::to_string(other) + ")";
            break;
        }
    tool::Fail(kTool, tool::Quoted(file) + " at offset " + std::to_string(offset) + ": " + reason + hint);
    return nullptr;
}

// Every entry read and checked; the damaged ones are named on standard error.
template <class Each>
bool ForEachEntry(const AssetBundle& bundle, const fs::path& file, const std::vector<std::string>& only,
                  Each&& each) {
    bool intact = true;
    std::vector<std::string> names = only.empty() ? bundle.GetAllAssetNames() : only;
    for (const std::string& name : names) {
        if (!bundle.Contains(name)) {
            tool::Fail(kTool, tool::Quoted(file) + " has no entry '" + name + "'");
            intact = false;
            continue;
        }
        LogCapture quiet;
        std::optional<std::vector<std::uint8_t>> bytes = bundle.LoadBytes(name);
        if (!bytes) {
            tool::Fail(kTool,
                       tool::Quoted(file) + ": entry '" + name + "' is damaged (its bytes fail their CRC)");
            intact = false;
        }
        if (!each(name, bytes ? &*bytes : nullptr)) intact = false;
    }
    return intact;
}

int List(const fs::path& file, std::size_t offset) {
    auto bundle = Open(file, offset);
    if (!bundle) return tool::kExitFailed;
    const bool intact =
        ForEachEntry(*bundle, file, {}, [](const std::string& name, const std::vector<std::uint8_t>* b) {
            std::cout << name << '\t' << (b ? std::to_string(b->size()) : std::string("damaged")) << '\n';
            return true;
        });
    return intact ? tool::kExitOk : tool::kExitFailed;
}

int Verify(const fs::path& file, std::size_t offset) {
    auto bundle = Open(file, offset);
    if (!bundle) return tool::kExitFailed;
    std::size_t count = 0;
    const bool intact =
        ForEachEntry(*bundle, file, {}, [&](const std::string&, const std::vector<std::uint8_t>*) {
            ++count;
            return true;
        });
    if (!intact) return tool::kExitFailed;
    std::cout << file.string() << ": " << count << (count == 1 ? " entry" : " entries") << ", all intact\n";
    return tool::kExitOk;
}

// Entry names come from the file: they must stay below the folder.
bool SafeEntryName(const std::string& name) {
    const fs::path p(name);
    if (name.empty() || p.is_absolute() || name.find('\\') != std::string::npos) return false;
    for (const fs::path& part : p)
        if (part == ".." || part == "." || part.empty()) return false;
    return true;
}

int Extract(const fs::path& file, const fs::path& folder, const std::vector<std::string>& only,
            std::size_t offset) {
    auto bundle = Open(file, offset);
    if (!bundle) return tool::kExitFailed;
    const bool intact =
        ForEachEntry(*bundle, file, only, [&](const std::string& name, const std::vector<std::uint8_t>* b) {
            if (!b) return false;
            if (!SafeEntryName(name)) {
                tool::Fail(kTool, tool::Quoted(file) + ": entry name '" + name +
                                      "' would leave the folder; skipped");
                return false;
            }
            std::string error;
            if (!tool::WriteFileAtomic(folder / name,
                                       std::string_view(reinterpret_cast<const char*>(b->data()), b->size()),
                                       error)) {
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
    auto args = tool::Start(argc, argv, kTool, PrintUsage, {"--offset"}, {"--help", "--version"}, exitCode);
    if (!args) return exitCode;
    std::size_t offset = kShippedBundleOffset;
    if (const std::string* v = args->Value("--offset"); v && !tool::ParseNumber(*v, offset))
        return tool::Usage(kTool, "--offset needs a whole number of bytes, not '" + *v + "'");
    const std::vector<std::string>& p = args->positional;
    if (p.empty()) return tool::Usage(kTool, "no command given");
    const std::string& command = p[0];
    if (command == "pack" && p.size() == 3) return Pack(p[1], p[2], offset);
    if (command == "list" && p.size() == 2) return List(p[1], offset);
    if (command == "verify" && p.size() == 2) return Verify(p[1], offset);
    if (command == "extract" && p.size() >= 3)
        return Extract(p[1], p[2], std::vector<std::string>(p.begin() + 3, p.end()), offset);
    if (command == "pack" || command == "list" || command == "verify" || command == "extract")
        return tool::Usage(kTool, "wrong number of arguments for '" + command + "'");
    return tool::Usage(kTool, "unknown command '" + command + "'");
}
