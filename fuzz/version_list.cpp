// The version lists ("FilesMD5.txt") and build numbers: the input is a list file, read as the
// update reads it. Every accepted name must stay inside the data folder, every accepted line
// must read back the same from its written form, and the written list must parse to itself.
#include "EngineLoop.h"
#include "resources/FileHelper.h"
#include "resources/FileSystem.h"
#include "resources/PathSafety.h"

using namespace Framework::FileSys;

namespace {

// The name is joined to root and normalised as text, then judged by its path relative to root.
// With root /s/data, a joined path /s/data/a/../../x becomes /s/x, whose relative form ../x starts
// with ".." and fails. A name that resolves to root itself gives "." and fails too, since an entry
// must name something below the folder. Root must already be normalised.
bool Inside(const fs::path& root, std::string_view name) {
    const auto joined = PathSafety::Join(root.string() + "/", name);
    if (!joined) return false;
    const fs::path normal = fs::path(*joined).lexically_normal();
    const fs::path rel = normal.lexically_relative(root);
    return !rel.empty() && *rel.begin() != ".." && *rel.begin() != "." &&
           normal.string().starts_with(root.string() + "/");
}

// belongDLC counts only when the entry is in a DLC; the flags are known to be equal by then, so
// testing a's is enough.
bool Same(const FileVersion& a, const FileVersion& b) {
    return a.name() == b.name() && a.md5() == b.md5() && a.size() == b.size() &&
           a.extension() == b.extension() && a.isInDLC() == b.isInDLC() &&
           (!a.isInDLC() || a.belongDLC() == b.belongDLC());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    fuzz::UseScratchDataFolder();
    FileSystem::ResetRoots();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    (void)FileSystem::ParseBuildNo(text);

    const fs::path file = fuzz::Scratch() / "FilesMD5.txt";
    fuzz::WriteFile(file, text);
    std::string error;
    auto lines = FileHelper::ReadAllLines(file.string(), error, false);
    if (!lines) return 0;

    // Normalised because Inside compares path components literally; a leftover "." or ".." in root
    // would spoil the relative path.
    const fs::path root = fs::path(fuzz::Scratch() / "data").lexically_normal();
    for (const std::string& line : *lines) {
        FileVersion entry;
        // Rejected lines are fine; only what the parser accepts is held to the rules below.
        if (!FileSystem::TryParseFileVersion(line, entry)) continue;
        fuzz::Check(Inside(root, entry.name()),
                    "an accepted name leads outside the data folder: " + std::string(entry.name()));
        FileVersion again;
        fuzz::Check(FileSystem::TryParseFileVersion(entry.ToString(), again) && Same(entry, again),
                    "an accepted line reads otherwise once written: " + entry.ToString());
    }

    VersionMap map;
    fuzz::RunToEnd(FileSystem::ParseFileVerInfo(*lines, map));
    // Rejected or repeated lines may lower the count, but no line may yield two entries.
    fuzz::Check(map.Count() <= lines->size(), "more entries than lines");
    const std::string written = map.ToText();
    std::vector<std::string> writtenLines;
    for (std::size_t at = 0; at < written.size();) {
        const std::size_t eol = written.find('\n', at);
        // On a last line without a newline eol is npos, and substr cuts the huge length at the end
        // of the text. So "a\nb" gives "a" and "b", while "a\n" gives just "a", with no empty line
        // after it.
        writtenLines.push_back(written.substr(at, eol - at));
        at = eol == std::string::npos ? written.size() : eol + 1;
    }
    VersionMap reread;
    fuzz::RunToEnd(FileSystem::ParseFileVerInfo(writtenLines, reread));
    fuzz::Check(reread.Count() == map.Count(), "a written list reads back with another count");
    // Entries are compared by index, so the written list has to keep their order as well as their
    // contents.
    for (std::size_t i = 0; i < map.Count(); ++i) {
        fuzz::Check(Inside(root, map[i].name()),
                    "a listed name leads outside the data folder: " + std::string(map[i].name()));
        fuzz::Check(Same(map[i], reread[i]), "a written list reads back otherwise: " + map[i].ToString());
    }

    // The whole-text parse the update uses, with both line-end rules.
    for (bool anyLineEnd : {false, true}) {
        VersionMap parsed;
        fuzz::RunToEnd(FileSystem::ParseFileVerText(std::string(text), anyLineEnd, parsed));
        // Written back as the local list, which the next start reads at either line end.
        VersionMap back;
        fuzz::RunToEnd(FileSystem::ParseFileVerText(parsed.ToText(), true, back));
        fuzz::Check(back.Count() == parsed.Count(), "a whole-text list reads back with another count");
        for (std::size_t i = 0; i < parsed.Count(); ++i) {
            fuzz::Check(Inside(root, parsed[i].name()),
                        "a listed name leads outside the data folder: " + std::string(parsed[i].name()));
            fuzz::Check(Same(parsed[i], back[i]),
                        "a whole-text list reads back otherwise: " + parsed[i].ToString());
        }
    }
    return 0;
}
