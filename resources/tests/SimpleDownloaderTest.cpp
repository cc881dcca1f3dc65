/*
 * Runs downloads and remote list reads against a local HTTP server and checks how they end. The
 * fixture points the remote root at the server's "/res/" path, so list names resolve there, while
 * the downloader is given full addresses. Downloads are routines that need frames stepped until
 * they finish; the list read returns its map directly. The server has to hold a file before the
 * request for it is made.
 */
#include "DownloadTestFrames.h"
#include "ResourcesFixture.h"
#include "platform/Md5.h"
#include "resources/SimpleDownloader.h"
#include "resources/SimpleExpansionHelper.h"
#include "testing/http/HttpTestUtil.h"

using Framework::FileSys::e_DownLoadErrorType;
using Framework::FileSys::FileSystem;
using Framework::FileSys::SimpleDownloader;
using Framework::FileSys::SimpleExpansionHelper;
using OrlaxEngine::LogType;
using namespace Orvane::Testing;

namespace {

class SimpleDownloaderTest : public restest::ResourcesTest {
protected:
    SimpleDownloaderTest() { FileSystem::SetRemote(server.BaseUrl() + "/", server.BaseUrl() + "/res/"); }

    // Network work takes real time, so frames are stepped until the routine ends rather than for a
    // fixed count. StepUntil giving false fails the test.
    void Run(OrlaxEngine::Routine routine) {
        OrlaxEngine::Coroutine c = host->StartCoroutine(std::move(routine));
        EXPECT_TRUE(restest::StepUntil(player, [&] { return !c.IsRunning(); }));
    }

    TestHttpServer server;
};

}  // namespace

TEST_F(SimpleDownloaderTest, EndsDoneOrWithTheKindOfItsError) {
    const std::string body = PatternBytes(50000);
    const std::string md5 = Orvane::Platform::Md5::ToHex(Orvane::Platform::Md5::Of(body), false);
    server.AddFile("/f.bin", body);
    // One download and its expected end. The type tells a failed check from a failed connection.
    struct Case {
        std::string url, md5;
        e_DownLoadErrorType type;
        std::string error;  // "" when any
        bool done;
    };
    const std::vector<Case> cases = {
        {server.Url("/f.bin"), md5, e_DownLoadErrorType::NONE, "", true},
        {server.Url("/f.bin"), "0123456789abcdef0123456789abcdef", e_DownLoadErrorType::MD5_ERROR, "md5Error",
         false},
        // The server's error page lands in the file and fails the check.
        {server.Url("/missing"), md5, e_DownLoadErrorType::MD5_ERROR, "md5Error", false},
        {RefusedUrl(), md5, e_DownLoadErrorType::NETWORK_ERROR, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::string path = Data("dl/f.bin");
        // An existing target must be replaced: if the download were appended to it, neither the
        // checksum nor the final comparison would match.
        Write(path, "old bytes");
        SimpleDownloader d;
        Run(d.Start(c.url, path, c.md5));
        EXPECT_EQ(d.done, c.done);
        EXPECT_EQ(d.errorType, c.type);
        if (!c.error.empty()) {
            EXPECT_EQ(d.error, c.error);
        }
        // The wording of a connection error is left open; it just has to be present.
        if (c.type == e_DownLoadErrorType::NETWORK_ERROR) {
            EXPECT_FALSE(d.error.empty());
        }
        if (c.done) {
            EXPECT_EQ(Read(path), body);
            EXPECT_EQ(d.downloadProgress, 1.0f);
        }
    }
}

TEST_F(SimpleDownloaderTest, RemoteListIsReadIntoAMapOrNothing) {
    // Five lines, two of them usable. The line without separators is logged and dropped, the blank
    // one is skipped, and "../up" is refused although its fields are well formed. The fourth field
    // is optional, as the first line shows.
    server.AddFile("/res/ext.txt", "a.bytes|MD5A|10\nbroken line\n\nb/c.bundle|MD5B|20|sea\n../up|MD5C|1\n");
    auto map = SimpleExpansionHelper::GetFileVerInfo("ext.txt");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->Count(), 2u);
    ASSERT_TRUE(map->Find("b/c.bundle"));
    EXPECT_EQ(map->Find("b/c.bundle")->size(), 20);
    EXPECT_EQ(map->Find("b/c.bundle")->belongDLC(), "sea");
    EXPECT_TRUE(log.Has(LogType::Error, "FileSystem->ParseFileVerInfo Invalide line : broken line"));
    // The caller passed a bare name, so the 12-character query is added by GetFileVerInfo itself.
    EXPECT_EQ(server.LastRequest("/res/ext.txt")->Query().size(), 12u);

    // An empty list gives no map, just like a missing one, so callers cannot tell the two apart.
    server.AddFile("/res/empty.txt", "");
    EXPECT_FALSE(SimpleExpansionHelper::GetFileVerInfo("empty.txt"));
    EXPECT_FALSE(SimpleExpansionHelper::GetFileVerInfo("missing.txt"));
}
