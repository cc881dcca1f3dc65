#include <set>

#include "ResourcesFixture.h"
#include "platform/Md5.h"
#include "testing/http/TestHttpServer.h"

using Framework::FileSys::FileHelper;
using Framework::FileSys::FileSystem;
using OrlaxEngine::LogType;
using Orvane::Testing::TestHttpServer;
using restest::ResourcesTest;
namespace fs = std::filesystem;

namespace {
// MD5("abc"), RFC 1321.
const std::string kAbcMd5 = "900150983CD24FB0D6963F7D28E17F72";
std::string Md5Of(std::string_view bytes) {
    return Orvane::Platform::Md5::ToHex(Orvane::Platform::Md5::Of(bytes), true);
}
}  // namespace

TEST_F(ResourcesTest, PathKinds) {
    for (const char* web :
         {"http://h/x", "https://h/x", "ftp://h/x", "file:///tmp/x", "jar:file:///a.apk!/x"})
        EXPECT_TRUE(FileHelper::NeedWebRequest(web)) << web;
    for (const char* other : {"RES::Config/AppNo", "/tmp/x", "file://x", "HTTP://h/x", "data/x"})
        EXPECT_FALSE(FileHelper::NeedWebRequest(other)) << other;
    EXPECT_TRUE(FileHelper::IsRemoteRequest("ftp://h/x"));
    EXPECT_FALSE(FileHelper::IsRemoteRequest("file:///tmp/x"));
    EXPECT_FALSE(FileHelper::IsRemoteRequest("jar:x"));
    EXPECT_TRUE(FileHelper::IsResourceRequest("RES::Config/AppNo"));
    EXPECT_FALSE(FileHelper::IsResourceRequest("res::Config/AppNo"));
    EXPECT_TRUE(FileHelper::IsBundleFile(""));
    EXPECT_TRUE(FileHelper::IsBundleFile(FileSystem::BUNDLE_EXTENSION));
    EXPECT_FALSE(FileHelper::IsBundleFile("bytes"));
}

TEST_F(ResourcesTest, Md5IsUpperCaseHexOfTheBytes) {
    Write(Data("abc.txt"), "abc");
    EXPECT_EQ(FileHelper::CalcFileMd5(Data("abc.txt"), false, false), kAbcMd5);
    EXPECT_FALSE(fs::exists(Data("abc.txt.mdc")));
    EXPECT_EQ(Orvane::Platform::Md5::ToHex(Orvane::Platform::Md5::Of("abc"), false),
              "900150983cd24fb0d6963f7d28e17f72");
    Write(Data("empty"), "");
    EXPECT_EQ(FileHelper::CalcFileMd5(Data("empty"), false, false), "D41D8CD98F00B204E9800998ECF8427E");
}

TEST_F(ResourcesTest, Md5Cache) {
    const std::string file = Data("f.bytes"), cache = file + ".mdc";

    // Missing file: "" and a stale cache goes away.
    Write(cache, kAbcMd5);
    EXPECT_EQ(FileHelper::CalcFileMd5(file, true, false), "");
    EXPECT_FALSE(fs::exists(cache));

    // First computation writes the cache: the MD5 with the file's size and time, no line end.
    Write(file, "abc");
    EXPECT_EQ(FileHelper::CalcFileMd5(file, true, false), kAbcMd5);
    EXPECT_THAT(Read(cache), ::testing::StartsWith(kAbcMd5 + "|3|"));

    // A cache that matches its file is believed, until a refresh is forced.
    FileHelper::RawWriteFileMd5Cache(file, "CACHED");
    EXPECT_EQ(FileHelper::CalcFileMd5(file, true, false), "CACHED");
    EXPECT_EQ(FileHelper::CalcFileMd5(file, false, false), kAbcMd5);
    EXPECT_THAT(Read(cache), ::testing::StartsWith("CACHED|"));  // untouched without usecache
    EXPECT_EQ(FileHelper::CalcFileMd5(file, true, true), kAbcMd5);
    EXPECT_THAT(Read(cache), ::testing::StartsWith(kAbcMd5 + "|"));

    // A cache that no longer describes its file is recomputed and rewritten: an empty one, a
    // bare MD5, one of another size, one of another modification time.
    const auto stamped = fs::last_write_time(file);
    for (const std::string& stale : {std::string(), std::string("CACHED"), std::string("CACHED|4|0")}) {
        SCOPED_TRACE(stale);
        Write(cache, stale);
        EXPECT_EQ(FileHelper::CalcFileMd5(file, true, false), kAbcMd5);
        EXPECT_THAT(Read(cache), ::testing::StartsWith(kAbcMd5 + "|3|"));
    }
    FileHelper::RawWriteFileMd5Cache(file, "CACHED");
    Write(file, "abd");  // the same size, written later
    fs::last_write_time(file, stamped + std::chrono::seconds(5));
    EXPECT_EQ(FileHelper::CalcFileMd5(file, true, false), Md5Of("abd"));
    FileHelper::RawWriteFileMd5Cache(file, "CACHED");
    Write(file, "ab");  // truncated, its time put back
    fs::last_write_time(file, stamped + std::chrono::seconds(5));
    EXPECT_EQ(FileHelper::CalcFileMd5(file, true, false), Md5Of("ab"));

    // A cache planted as a link is neither read nor written through.
    const std::string outside = (root / "outside.txt").string();
    Write(outside, "CACHED|2|0");
    fs::remove(cache);
    fs::create_symlink(outside, cache);
    EXPECT_EQ(FileHelper::CalcFileMd5(file, true, false), Md5Of("ab"));
    EXPECT_EQ(Read(outside), "CACHED|2|0");
    EXPECT_FALSE(fs::is_symlink(cache));

    FileHelper::RawDeleteFileMd5Cache(file);
    EXPECT_FALSE(fs::exists(cache));
    FileHelper::RawDeleteFileMd5Cache(file);  // absent: nothing happens

    // A file that exists but cannot be read is the caller's error (reading offset 0 of the
    // process's own memory file fails, even for root).
    const std::string unreadable = "/proc/self/mem";
    ASSERT_TRUE(fs::is_regular_file(unreadable));
    EXPECT_THROW(FileHelper::CalcFileMd5(unreadable, false, false), std::runtime_error);
    std::string md5, error;
    EXPECT_FALSE(FileHelper::TryCalcFileMd5(unreadable, false, false, md5, error));
    EXPECT_THAT(error, ::testing::HasSubstr("/proc/self/mem"));
}

TEST_F(ResourcesTest, ReadTextsFromEachKind) {
    Write((root / "res" / "Config" / "AppNo.txt").string(),
          "\xEF\xBB\xBF"
          "17\n");
    std::string error = "stale";
    EXPECT_EQ(FileHelper::ReadAllText("RES::Config/AppNo", error, false), "17\n");
    EXPECT_EQ(error, "");
    EXPECT_EQ(FileHelper::ReadAllText("RES::Config/Missing", error, false), "");
    EXPECT_EQ(error, "Packaged text not found: Config/Missing");
    EXPECT_EQ(FileHelper::ReadAllText("RES::../secret", error, false), "");
    EXPECT_EQ(error, "Invalid packaged text name: ../secret");

    // Packaged and web texts split at every "\n" and keep "\r"; local files take any line end.
    Write((root / "res" / "lines.txt").string(), "a\r\nb\n");
    EXPECT_EQ(FileHelper::ReadAllLines("RES::lines", error, false),
              (std::vector<std::string>{"a\r", "b", ""}));
    Write(Data("lines.txt"), "a\r\nb\rc\n\nd");
    EXPECT_EQ(FileHelper::ReadAllLines(Data("lines.txt"), error, false),
              (std::vector<std::string>{"a", "b", "c", "", "d"}));
    EXPECT_EQ(FileHelper::ReadAllLines("file://" + Data("lines.txt"), error, false),
              (std::vector<std::string>{"a\r", "b\rc", "", "d"}));
    EXPECT_EQ(FileHelper::ReadAllLines(Data("none.txt"), error, false), std::nullopt);
    EXPECT_THAT(error, ::testing::HasSubstr("none.txt"));
}

TEST_F(ResourcesTest, Copy) {
    std::string error;
    FileHelper::Copy(Data("a"), "http://h/x", error, false);
    EXPECT_EQ(error, "FileHelper->Copy dstPath is url : http://h/x");

    // Local source: folders made, destination and its stale cache replaced.
    Write(Data("src.bytes"), "abc");
    Write(Data("deep/er/dst.bytes"), "old");
    Write(Data("deep/er/dst.bytes.mdc"), "OLD");
    FileHelper::Copy(Data("src.bytes"), Data("deep/er/dst.bytes"), error, false);
    EXPECT_EQ(error, "");
    EXPECT_EQ(Read(Data("deep/er/dst.bytes")), "abc");
    EXPECT_FALSE(fs::exists(Data("deep/er/dst.bytes.mdc")));
    FileHelper::Copy(Data("src.bytes"), Data("new/dir/dst.bytes"), error, false);
    EXPECT_EQ(Read(Data("new/dir/dst.bytes")), "abc");

    // Packaged source: written as text, and the stale cache goes too.
    Write((root / "res" / "Config" / "BuildNo.txt").string(), "5");
    Write(Data("b.txt.mdc"), "OLD");
    FileHelper::Copy("RES::Config/BuildNo", Data("b.txt"), error, false);
    EXPECT_EQ(Read(Data("b.txt")), "5");
    EXPECT_FALSE(fs::exists(Data("b.txt.mdc")));

    // A failed read writes nothing.
    FileHelper::Copy("RES::Config/None", Data("c.txt"), error, false);
    EXPECT_EQ(error, "Packaged text not found: Config/None");
    EXPECT_FALSE(fs::exists(Data("c.txt")));
    FileHelper::Copy(Data("none"), Data("d.txt"), error, false);
    EXPECT_FALSE(error.empty());
}

TEST_F(ResourcesTest, RandomQuerySuffix) {
    // Odd draws give the letter n mod 26, which is odd too; even draws the digit n mod 10.
    const std::string allowed = "02468BDFHJLNPRTVXZ";
    std::set<char> seen;
    for (int i = 0; i < 200; ++i) {
        std::string q = FileHelper::GenerateRandomURLParam(12);
        ASSERT_EQ(q.size(), 13u);
        ASSERT_EQ(q[0], '?');
        for (char c : q.substr(1)) {
            ASSERT_NE(allowed.find(c), std::string::npos) << q;
            seen.insert(c);
        }
    }
    EXPECT_EQ(seen.size(), allowed.size());
    EXPECT_EQ(FileHelper::GenerateRandomURLParam(0), "?");
}

TEST_F(ResourcesTest, BackupAddresses) {
    FileSystem::SetRemoteBackups(
        {"cdn-a.example", "mirror-a.example", "cdn-b.example", "mirror-b.example", "odd"});
    const std::string orig = "http://cdn-b.example/res/cdn-b.example.txt?odd";
    int idx = 0;
    EXPECT_EQ(FileSystem::GetRemoteBackupUrl(orig, idx),
              "http://mirror-b.example/res/mirror-b.example.txt?odd");
    EXPECT_EQ(idx, 4);
    EXPECT_TRUE(log.Has(LogType::Log,
                        "Fallback to backup url: 4 => http://mirror-b.example/res/mirror-b.example.txt?odd"));
    EXPECT_EQ(FileSystem::GetRemoteBackupUrl(orig, idx), "");  // the unpaired "odd" is ignored
    EXPECT_EQ(idx, 4);
    EXPECT_EQ(FileSystem::GetRemoteBackupUrl(orig, idx), "");

    idx = 0;
    EXPECT_EQ(FileSystem::GetRemoteBackupUrl("http://other/x", idx), "");
    EXPECT_EQ(idx, 4);

    // An empty from-text matches nothing.
    FileSystem::SetRemoteBackups({"", "x"});
    idx = 0;
    EXPECT_EQ(FileSystem::GetRemoteBackupUrl(orig, idx), "");
}

class WebReadTest : public ResourcesTest {
protected:
    std::string Url(const std::string& path) { return server.Url(path); }
    TestHttpServer server;
};

TEST_F(WebReadTest, RetriesThreeTimesThenEachBackup) {
    server.AddFile("/m2/BuildNo.txt", "42");
    FileSystem::SetRemoteBackups({"/main/", "/m1/", "/main/", "/m2/", "/main/", "/m3/"});
    std::string error;
    EXPECT_EQ(FileHelper::ReadAllText(Url("/main/BuildNo.txt"), error, true), "42");
    EXPECT_EQ(error, "");
    EXPECT_EQ(server.RequestCount("/main/BuildNo.txt"), 3u);
    EXPECT_EQ(server.RequestCount("/m1/BuildNo.txt"), 3u);
    EXPECT_EQ(server.RequestCount("/m2/BuildNo.txt"), 1u);
    EXPECT_EQ(server.RequestCount("/m3/BuildNo.txt"), 0u);
}

TEST_F(WebReadTest, FailureGivesTheLastError) {
    FileSystem::SetRemoteBackups({"/main/", "/m1/"});
    std::string error;
    EXPECT_EQ(FileHelper::ReadAllText(Url("/main/x.txt"), error, false), "");
    EXPECT_THAT(error, ::testing::HasSubstr("404"));
    EXPECT_EQ(server.RequestCount("/main/x.txt"), 3u);
    EXPECT_EQ(server.RequestCount("/m1/x.txt"), 0u);

    server.ClearRequests();
    EXPECT_EQ(FileHelper::ReadAllLines(Url("/main/x.txt"), error, true), std::nullopt);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(server.RequestCount("/main/x.txt"), 3u);
    EXPECT_EQ(server.RequestCount("/m1/x.txt"), 3u);

    // The query travels with the address.
    server.AddFile("/main/list.txt", "a|b|1\nc|d|2");
    const std::string query = FileHelper::GenerateRandomURLParam(12);
    EXPECT_EQ(FileHelper::ReadAllLines(Url("/main/list.txt") + query, error, true),
              (std::vector<std::string>{"a|b|1", "c|d|2"}));
    EXPECT_EQ(server.LastRequest("/main/list.txt")->Query(), query.substr(1));
}

// Making way for files gives the same tree whether the folders of earlier calls are remembered
// or looked at afresh, also when an entry turns a folder into a file and a later one turns it
// back.
TEST_F(ResourcesTest, MakingWayForFilesWithRememberedFolders) {
    for (const bool remember : {false, true}) {
        SCOPED_TRACE(remember);
        const std::string base = Data(remember ? "known" : "fresh");
        FileHelper::PreparedFolders known;
        FileHelper::PreparedFolders* folders = remember ? &known : nullptr;
        std::string error;
        const auto prepareAndWrite = [&](const char* name, const char* text) {
            ASSERT_TRUE(FileHelper::PrepareFileInside(base, name, error, folders)) << name << ": " << error;
            Write(base + "/" + name, text);
        };
        fs::create_directories(base);
        prepareAndWrite("a/b/f1", "1");
        prepareAndWrite("a/b/c/f2", "2");
        prepareAndWrite("a/b", "file where a folder was");
        EXPECT_TRUE(fs::is_regular_file(base + "/a/b"));
        prepareAndWrite("a/b/f3", "3");
        prepareAndWrite("a/f4", "4");
        EXPECT_TRUE(fs::is_directory(base + "/a/b"));
        EXPECT_FALSE(fs::exists(base + "/a/b/f1"));
        EXPECT_EQ(Read(base + "/a/b/f3"), "3");
        EXPECT_EQ(Read(base + "/a/f4"), "4");
        if (remember) {
            EXPECT_EQ(known, (FileHelper::PreparedFolders{base + "/a", base + "/a/b"}));
        }
    }
}
