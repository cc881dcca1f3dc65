#include <cstring>

#include "ResourcesFixture.h"
#include "resources/PathSafety.h"
#include "resources/VersionMap.h"

using Framework::FileSys::FileSystem;
using Framework::FileSys::FileVersion;
using Framework::FileSys::PathSafety;
using Framework::FileSys::VersionMap;
using OrlaxEngine::LogType;
using restest::ResourcesTest;
namespace fs = std::filesystem;

namespace {

const std::string kMd5 = "0123456789ABCDEF0123456789ABCDEF";

struct LineCase {
    std::string line;
    bool entry;
    std::string name;
    std::int64_t size;
    std::optional<std::string> dlc;
    std::string errorLine;  // "" when nothing is logged
};

VersionMap Map(std::initializer_list<std::pair<std::string, std::string>> entries) {
    VersionMap m;
    for (auto& [name, md5] : entries) m.Set(FileVersion::Make(name, md5, 1));
    return m;
}

std::vector<std::string> Describe(const VersionMap& m) {
    std::vector<std::string> out;
    for (const FileVersion& v : m) out.push_back(std::string(v.name()) + "=" + std::string(v.md5()));
    return out;
}

}  // namespace

TEST_F(ResourcesTest, VersionListLines) {
    const std::string invalid = "FileSystem->ParseFileVerInfo Invalide line : ";
    const std::vector<LineCase> cases = {
        {"a/b.bytes|" + kMd5 + "|120", true, "a/b.bytes", 120, std::nullopt, ""},
        {"a/b.bytes|" + kMd5 + "|120|", true, "a/b.bytes", 120, "", ""},
        {"x.bundle|" + kMd5 + "|7|  dlc_sea \r", true, "x.bundle", 7, "dlc_sea", ""},
        {"x.txt|" + kMd5 + "|  42 \r", true, "x.txt", 42, std::nullopt, ""},
        {"x.txt|" + kMd5 + "|12ab", true, "x.txt", 0, std::nullopt, ""},
        {"x.txt|" + kMd5 + "|", true, "x.txt", 0, std::nullopt, ""},
        {"x.txt|" + kMd5 + "|+-3", true, "x.txt", 0, std::nullopt, ""},
        {"x.txt|" + kMd5 + "|-5", true, "x.txt", 0, std::nullopt, ""},
        {"x.txt|" + kMd5 + "|8796093022208", true, "x.txt", FileSystem::MAX_FILE_SIZE, std::nullopt, ""},
        {"x.txt|" + kMd5 + "|8796093022209", true, "x.txt", 0, std::nullopt, ""},
        {"x.txt|" + kMd5 + "|9223372036854775807|sea", true, "x.txt", 0, "sea", ""},
        {"", false, "", 0, std::nullopt, ""},
        {"   \r", false, "", 0, std::nullopt, ""},
        {"x.txt|" + kMd5, false, "", 0, std::nullopt, invalid + "x.txt|" + kMd5},
        {"a|b|1|d|e", false, "", 0, std::nullopt, invalid + "a|b|1|d|e"},
        // A "\r" inside md5 or dlc (a list read at "\n" only) would not survive the local list.
        {"x.txt|AB\rCD|1", false, "", 0, std::nullopt, invalid + "x.txt|AB\\rCD|1"},
        {"x.txt|" + kMd5 + "|1| se\ra \r", false, "", 0, std::nullopt,
         invalid + "x.txt|" + kMd5 + "|1| se\\ra \\r"},
        {"../x|" + kMd5 + "|1", false, "", 0, std::nullopt,
         "FileSystem->ParseFileVerInfo Unsafe name : ../x|" + kMd5 + "|1"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        log.Clear();
        FileVersion v;
        ASSERT_EQ(FileSystem::TryParseFileVersion(c.line, v), c.entry);
        if (c.entry) {
            EXPECT_EQ(v.name(), c.name);
            EXPECT_EQ(v.md5(), kMd5);  // unchanged, not trimmed
            EXPECT_EQ(v.size(), c.size);
            EXPECT_EQ(v.belongDLC(), c.dlc);
        }
        if (c.errorLine.empty()) {
            EXPECT_EQ(log.Count(LogType::Error), 0u);
        } else {
            EXPECT_THAT(log.Texts(LogType::Error), ::testing::ElementsAre(c.errorLine));
        }
    }
}

TEST_F(ResourcesTest, FileVersionFields) {
    EXPECT_EQ(FileVersion::ExtensionOf("a/b.lua"), "lua");
    EXPECT_EQ(FileVersion::ExtensionOf("a/b.bytes"), "bytes");
    EXPECT_EQ(FileVersion::ExtensionOf("a/b.c"), std::nullopt);
    EXPECT_EQ(FileVersion::ExtensionOf("a/b."), std::nullopt);
    EXPECT_EQ(FileVersion::ExtensionOf("noext"), std::nullopt);

    EXPECT_FALSE(FileVersion::Make("a", kMd5, 1).isInDLC());
    EXPECT_FALSE(FileVersion::Make("a", kMd5, 1, "").isInDLC());
    EXPECT_FALSE(FileVersion::Make("a", kMd5, 1, "__APP").isInDLC());
    EXPECT_FALSE(FileVersion::Make("a", kMd5, 1, "__FIRST").isInDLC());
    EXPECT_TRUE(FileVersion::Make("a", kMd5, 1, "sea").isInDLC());
    FileVersion spaced;
    ASSERT_TRUE(FileSystem::TryParseFileVersion("a|" + kMd5 + "|1| __APP ", spaced));
    EXPECT_FALSE(spaced.isInDLC());

    EXPECT_EQ(FileVersion::Make("a.txt", kMd5, 5).ToString(), "a.txt|" + kMd5 + "|5|");
    EXPECT_EQ(FileVersion::Make("a.txt", kMd5, 5, "sea").ToString(), "a.txt|" + kMd5 + "|5|sea");
}

TEST_F(ResourcesTest, BuildNumbers) {
    EXPECT_EQ(FileSystem::ParseBuildNo(" 1234\r\n"), 1234);
    EXPECT_EQ(FileSystem::ParseBuildNo("9000000000"), 9000000000LL);
    EXPECT_EQ(FileSystem::ParseBuildNo("12 3"), std::nullopt);
    EXPECT_EQ(FileSystem::ParseBuildNo("abc"), std::nullopt);
    EXPECT_EQ(FileSystem::ParseBuildNo("-7"), -7);
    EXPECT_EQ(FileSystem::ParseBuildNo("+-7"), std::nullopt);
    EXPECT_EQ(FileSystem::ParseBuildNo("-+7"), std::nullopt);
    EXPECT_EQ(FileSystem::ParseBuildNo(""), std::nullopt);
    EXPECT_EQ(FileSystem::ParseBuildNo("99999999999999999999"), std::nullopt);
}

TEST_F(ResourcesTest, NewestListMerge) {
    const VersionMap local = Map({{"only_local", "L"}, {"both", "L"}, {"pkg_only", "L"}});
    const VersionMap package = Map({{"both", "P"}, {"pkg_only", "P"}, {"new_pkg", "P"}});
    const VersionMap remote = Map({{"both", "R"}, {"new_remote", "R"}});
    struct Case {
        std::int64_t local, package, remote;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        // A name in both package and remote takes the remote entry; package-only names the package one.
        {3, 5, 7, {"only_local=L", "both=R", "pkg_only=P", "new_pkg=P", "new_remote=R"}},
        // Equal package and remote: the remote pass runs last.
        {3, 7, 7, {"only_local=L", "both=R", "pkg_only=P", "new_pkg=P", "new_remote=R"}},
        // A newer package keeps its own copy of a name the remote list also has.
        {3, 9, 7, {"only_local=L", "both=P", "pkg_only=P", "new_pkg=P", "new_remote=R"}},
        // Nothing newer than the installed build.
        {7, 5, 7, {"only_local=L", "both=L", "pkg_only=L"}},
        {5, 5, 7, {"only_local=L", "both=R", "pkg_only=L", "new_remote=R"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.local) + "/" + std::to_string(c.package) + "/" +
                     std::to_string(c.remote));
        EXPECT_EQ(Describe(FileSystem::BuildNewestList(local, package, remote, c.local, c.package, c.remote)),
                  c.expected);
    }
}

// The merge tries the entry after the last one it matched first: lists in another order, or
// with names between, must merge the same.
TEST_F(ResourcesTest, NewestListMergeInAnyOrder) {
    const VersionMap local = Map({{"a", "L"}, {"b", "L"}, {"c", "L"}, {"d", "L"}});
    const VersionMap package = Map({{"d", "P"}, {"c", "P"}, {"x", "P"}, {"a", "P"}});
    const VersionMap remote = Map({{"c", "R"}, {"y", "R"}, {"a", "R"}});
    EXPECT_THAT(Describe(FileSystem::BuildNewestList(local, package, remote, 1, 3, 2)),
                ::testing::ElementsAre("a=P", "b=L", "c=P", "d=P", "x=P", "y=R"));
    EXPECT_THAT(Describe(FileSystem::BuildNewestList(local, package, remote, 1, 2, 3)),
                ::testing::ElementsAre("a=R", "b=L", "c=R", "d=P", "x=P", "y=R"));
}

TEST_F(ResourcesTest, UnsafeNames) {
    for (const char* bad : {"../x", "a/../../x", "..", "/etc/passwd", "\\x", "a\\..\\x", "C:x", "a//b", "./a",
                            "a/", "a/./b", ""})
        EXPECT_FALSE(PathSafety::IsSafeName(bad)) << bad;
    EXPECT_FALSE(PathSafety::IsSafeName(std::string("a\0b", 3)));
    EXPECT_FALSE(PathSafety::IsSafeName(std::string(PathSafety::MAX_NAME_LENGTH + 1, 'a')));
    // The characters are checked to the last one, and the last segment as well as the others.
    for (const char* bad :
         {"a/b\x1f", "a/b\x7f", "\tx", "a/\nb", "a/..", "a/.", "a/b/", "x\\", "assets/f\x01lder/file.bytes",
          "assets\\folder/file.bytes", "assets/folder/file\x7f.bytes", "assets/folder/file.bytes/.."})
        EXPECT_FALSE(PathSafety::IsSafeName(bad)) << bad;
    EXPECT_TRUE(PathSafety::IsSafeName(std::string(PathSafety::MAX_NAME_LENGTH, 'a')));
    for (const char* good :
         {"a", "bundles/x.bundle", "a..b/c", "...x", "LanguageDPC/en.dpc", "a/.b", "\xc3\xa9t\xc3\xa9/x",
          "a b/c~", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9/\xff\xfe\x80\x81\x9f\xa0\xc0\xdf",
          "assets/folder 1/file_~!#$%&'()+,;=@[]^`{}.bytes"})
        EXPECT_TRUE(PathSafety::IsSafeName(good)) << good;
}

// A remote list naming "../x" loses that entry and nothing outside the data folder is touched.
TEST_F(ResourcesTest, VersionListNamingParentRejected) {
    Write((root / "x").string(), "outside");
    Write(Data("ok.txt"), "ok");
    const std::string md5 = Framework::FileSys::FileHelper::CalcFileMd5(Data("ok.txt"), false, false);
    VersionMap remote;
    RunToEnd(FileSystem::ParseFileVerInfo({"../x|" + kMd5 + "|7|sea", "ok.txt|" + md5 + "|2|sea"}, remote));
    ASSERT_EQ(remote.Count(), 1u);
    EXPECT_EQ(remote[0].name(), "ok.txt");
    EXPECT_TRUE(
        log.Has(LogType::Error, "FileSystem->ParseFileVerInfo Unsafe name : ../x|" + kMd5 + "|7|sea"));

    FileSystem fsys;
    bool ok = false;
    RunToEnd(fsys.BuildLookupMaps(remote, nullptr, nullptr, &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(fsys.AssetInfoMap().size(), 1u);
    EXPECT_EQ(fsys.GetDLCInfo("sea")->dlcFiles.size(), 1u);
    EXPECT_EQ(Read((root / "x").string()), "outside");
    EXPECT_FALSE(fs::exists((root / "x").string() + ".mdc"));
}

// Names a server could choose against an unseeded name hash: each 8-byte name is the inverse of
// a hash whose low 32 bits are all zero, so under that hash they would all share one probe run.
std::vector<std::string> NamesCollidingWithoutSeed(std::size_t count) {
    const auto inverse = [](std::uint64_t odd) {
        std::uint64_t x = odd;  // Newton: each step doubles the correct low bits
        for (int i = 0; i < 6; ++i) x *= 2 - odd * x;
        return x;
    };
    const auto unshift = [](std::uint64_t y, int bits) {
        std::uint64_t x = y;
        for (int s = bits; s < 64; s += bits) x ^= y >> s;
        return x;
    };
    std::vector<std::string> names;
    for (std::uint64_t i = 1; names.size() < count; ++i) {
        std::uint64_t h = unshift(i << 32, 29);
        h = unshift(h * inverse(0x94D049BB133111EBull), 32);
        const std::uint64_t w =
            (unshift(h, 31) * inverse(0xBF58476D1CE4E5B9ull)) ^ (0x9E3779B97F4A7C15ull ^ 8);
        std::string name(8, '\0');
        std::memcpy(name.data(), &w, 8);
        names.push_back(std::move(name));
    }
    return names;
}

TEST_F(ResourcesTest, ChosenNamesDoNotShareAProbeRun) {
    VersionMap map;
    for (const std::string& name : NamesCollidingWithoutSeed(4096))
        ASSERT_TRUE(map.Add(FileVersion::Make(name, "m", 1)));
    EXPECT_EQ(map.Count(), 4096u);
    EXPECT_LT(map.LongestProbe(), 64u);  // all 4096 in one run without the seed
}

TEST_F(ResourcesTest, ParseKeepsOrderAndRejectsRepeats) {
    VersionMap m;
    m.Set(FileVersion::Make("stale", kMd5, 1));
    RunToEnd(
        FileSystem::ParseFileVerInfo({"b|" + kMd5 + "|1", "garbage", "a|" + kMd5 + "|2", "b|" + kMd5 + "|3",
                                      "", "../c|" + kMd5 + "|4", "x", "c|" + kMd5 + "|4|"},
                                     m));
    EXPECT_THAT(Describe(m), ::testing::ElementsAre("b=" + kMd5, "a=" + kMd5, "c=" + kMd5));
    EXPECT_EQ(m.Find("b")->size(), 1);
    // In line order, though lines are split ahead of their adding.
    EXPECT_THAT(log.Texts(LogType::Error),
                ::testing::ElementsAre("FileSystem->ParseFileVerInfo Invalide line : garbage",
                                       "FileSystem->ParseFileVerInfo Duplicate name : b|" + kMd5 + "|3",
                                       "FileSystem->ParseFileVerInfo Unsafe name : ../c|" + kMd5 + "|4",
                                       "FileSystem->ParseFileVerInfo Invalide line : x"));
    auto costs = log.Texts(LogType::Log);
    ASSERT_EQ(costs.size(), 1u);
    EXPECT_THAT(costs[0], ::testing::StartsWith("PARSE MD5 COST: "));
}

// Each clock reading costs 1 ms: an entry costs one reading, so a slice holds about 20 entries
// and the parse of 200 entries spreads over about 10 frames.
TEST_F(ResourcesTest, ParseYieldsEvery20msOfRealTime) {
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i)
        lines.push_back(std::string("f").append(std::to_string(i)) + "|" + kMd5 + "|1");
    VersionMap m;
    clock->step = 0.001;
    const int frames = RunToEnd(FileSystem::ParseFileVerInfo(lines, m));
    EXPECT_EQ(m.Count(), 200u);
    EXPECT_GE(frames, 8);
    EXPECT_LE(frames, 11);

    clock->step = 0.0;  // no time passes: one slice holds everything
    EXPECT_EQ(RunToEnd(FileSystem::ParseFileVerInfo(lines, m)), 0);
    EXPECT_EQ(m.Count(), 200u);
}

// Parsed entries point into their list's text: entries copied out, copies of the map and lists
// merged from it must stay whole after the parsed lists are gone.
TEST_F(ResourcesTest, ParsedEntriesOutliveTheirLists) {
    const std::string other(32, 'F');
    auto local = std::make_unique<VersionMap>(), remote = std::make_unique<VersionMap>();
    RunToEnd(
        FileSystem::ParseFileVerText("a.txt|" + kMd5 + "|1\nb.bytes|" + kMd5 + "|2| sea \n", false, *local));
    RunToEnd(
        FileSystem::ParseFileVerText("b.bytes|" + other + "|3|deep\nc|" + other + "|4\n", false, *remote));
    const FileVersion copied = (*local)[1];
    VersionMap copy = *local;
    VersionMap picked;
    picked.Set(*remote->Find("c"));
    VersionMap newest = FileSystem::BuildNewestList(*local, VersionMap(), *remote, 1, 0, 2);
    local.reset();
    remote.reset();

    EXPECT_EQ(copied, FileVersion::Make("b.bytes", kMd5, 2, "sea"));
    EXPECT_EQ(copied.extension(), "bytes");
    EXPECT_EQ(copy.ToText(), "a.txt|" + kMd5 + "|1|\nb.bytes|" + kMd5 + "|2|sea\n");
    EXPECT_EQ(picked.ToText(), "c|" + other + "|4|\n");
    EXPECT_EQ(newest.ToText(), "a.txt|" + kMd5 + "|1|\nb.bytes|" + other + "|3|deep\nc|" + other + "|4|\n");
    EXPECT_EQ(newest.Find("b.bytes")->belongDLC(), "deep");
    EXPECT_FALSE(newest.Find("c")->belongDLC());

    // A new parse into one map that shares a text leaves the others whole.
    RunToEnd(FileSystem::ParseFileVerText("z|" + kMd5 + "|9\n", false, copy));
    EXPECT_EQ(newest.Count(), 3u);
    EXPECT_EQ(newest[0].name(), "a.txt");
    EXPECT_EQ(copy.ToText(), "z|" + kMd5 + "|9|\n");
}

// The update writes the newest list with "\n" ends and reads it back at the next start as a
// local file (either line end): a list read at "\n" only must come back entry for entry.
TEST_F(ResourcesTest, WrittenListReadsBackAsLocalList) {
    const std::string text =
        "a.txt|" + kMd5 + "|1\r\nb|AB\rCD|2\nc|" + kMd5 + "|3|se\ra\nd|" + kMd5 + "|4|sea\r\n";
    VersionMap remote;
    RunToEnd(FileSystem::ParseFileVerText(text, false, remote));
    VersionMap local;
    RunToEnd(FileSystem::ParseFileVerText(remote.ToText(), true, local));
    EXPECT_EQ(local.ToText(), remote.ToText());
    EXPECT_THAT(Describe(local), ::testing::ElementsAre("a.txt=" + kMd5, "d=" + kMd5));
    EXPECT_EQ(local.Find("d")->belongDLC(), "sea");
}

// The line ends are counted ahead to refuse a long list before parsing it: exactly the cap
// passes, one line more does not, whichever line end the text uses.
TEST_F(ResourcesTest, WholeTextLineCap) {
    for (const char* end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(::testing::PrintToString(std::string(end)));
        std::string text = "a|" + kMd5 + "|1";
        for (std::size_t i = 1; i < FileSystem::MAX_LIST_LINES; ++i) text += end;
        for (bool over : {false, true}) {
            if (over) text += end;
            VersionMap m;
            FileSystem::ParseResult seen;
            RunToEnd(FileSystem::ParseFileVerText(text, true, m, &seen));
            EXPECT_EQ(seen.tooManyLines, over);
            EXPECT_EQ(m.Count(), over ? 0u : 1u);
        }
    }
}
