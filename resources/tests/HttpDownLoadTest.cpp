#include "UpdateFixture.h"
#include "resources/HttpDownLoad.h"

using Framework::FileSys::FileSystem;
using Framework::FileSys::HttpDownLoad;
using OrlaxEngine::LogType;
using Orvane::Testing::HttpFault;
using Orvane::Testing::HttpFaultRule;
using Orvane::Testing::PatternBytes;
using restest::Md5Of;
using ::testing::ElementsAre;
using ::testing::StartsWith;
namespace fs = std::filesystem;

namespace {

struct Report {
    float total, single;
    int count, index;
    std::int64_t size, loaded;
};

class DownloadTest : public restest::UpdateTest {
protected:
    OrlaxEngine::Routine Start(const std::string& url, const std::string& md5, std::int64_t size,
                               std::int64_t buildNo = 42) {
        reports.clear();
        return dl.Start(url, target, size, md5, buildNo, "downloading", "f", 100, 100 + 2 * size, 2, 3,
                        [this](const std::string& phase, const std::string& name, float total, float single,
                               int count, int index, std::int64_t totalSize, std::int64_t loaded) {
                            EXPECT_EQ(phase, "downloading");
                            EXPECT_EQ(name, "f");
                            reports.push_back({total, single, count, index, totalSize, loaded});
                        });
    }
    std::vector<std::string> Targets(const std::string& path) {
        std::vector<std::string> out;
        for (const auto& r : server.Requests(path)) out.push_back(r.target);
        return out;
    }
    std::vector<std::string> Ranges(const std::string& path) {
        std::vector<std::string> out;
        for (const auto& r : server.Requests(path)) out.push_back(r.Header("Range").value_or("none"));
        return out;
    }

    HttpDownLoad dl;
    std::string target = Data("Temp/f");
    std::vector<Report> reports;
};

TEST_F(DownloadTest, CompleteCopyAtTargetEndsAtOnceWithoutRequest) {
    Write(target, "0123456789");
    EXPECT_TRUE(RunUntilDone(Start(server.Url("/res/f"), "not checked", 10)));
    EXPECT_TRUE(dl.done);
    EXPECT_EQ(dl.fileLength, 10);
    EXPECT_EQ(server.RequestCount("/res/f"), 0u);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FLOAT_EQ(reports[0].total, 110.0f / 120.0f);
    EXPECT_FLOAT_EQ(reports[0].single, 1.0f);
    EXPECT_EQ(reports[0].count, 3);
    EXPECT_EQ(reports[0].index, 2);
    EXPECT_EQ(reports[0].size, 10);
    EXPECT_EQ(reports[0].loaded, 10);
}

// A transfer silent for 5 s of frame time starts again from the bytes held, on the same address
// and without a query; a server that then ignores the range restarts the file from byte 0.
TEST_F(DownloadTest, StallResumesWithRange) {
    const std::string bytes = PatternBytes(300000);
    for (HttpFault second : {HttpFault::None, HttpFault::IgnoreRange}) {
        SCOPED_TRACE(static_cast<int>(second));
        fs::remove(target);
        server.ClearRequests();
        server.AddFile("/res/f", bytes);
        server.SetFault("/res/f", HttpFaultRule{HttpFault::Stall, 120000, 1});
        OrlaxEngine::Coroutine c = host->StartCoroutine(Start(server.Url("/res/f"), Md5Of(bytes), 300000));
        ASSERT_TRUE(StepWhile([&] { return dl.fileLength < 120000 || server.ActiveStalls() == 0; }));
        EXPECT_EQ(dl.fileLength, 120000);
        server.SetFault("/res/f", HttpFaultRule{second, -1, 1});

        for (int i = 0; i < 4; ++i) player.Step(1.0f);  // 4 s: not yet a stall
        EXPECT_EQ(server.RequestCount("/res/f"), 1u);
        player.Step(1.0f);
        ASSERT_TRUE(StepWhile([&] { return server.RequestCount("/res/f") < 2; }));
        ASSERT_TRUE(StepWhile([&] { return c.IsRunning(); }));
        EXPECT_TRUE(dl.done) << dl.error;
        EXPECT_THAT(Ranges("/res/f"), ElementsAre("bytes=0-", "bytes=120000-"));
        EXPECT_THAT(Targets("/res/f"), ElementsAre("/res/f", "/res/f"));
        EXPECT_EQ(Read(target), bytes);
        EXPECT_EQ(Read(target + ".mdc").substr(0, 32), Md5Of(bytes));
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back().loaded, 300000);
        EXPECT_FLOAT_EQ(reports.back().single, 1.0f);
    }
}

// A body from 4 MB on is hashed beside the transfer; after a stall the bytes already held are
// hashed first, so the resumed file still checks out.
TEST_F(DownloadTest, LargeBodyIsHashedWhileItStreams) {
    const std::string bytes = PatternBytes(std::size_t{9} << 20);
    const std::int64_t size = static_cast<std::int64_t>(bytes.size()), cut = std::int64_t{3} << 20;
    server.AddFile("/res/f", bytes);
    server.SetFault("/res/f", HttpFaultRule{HttpFault::Stall, cut, 1});
    OrlaxEngine::Coroutine c = host->StartCoroutine(Start(server.Url("/res/f"), Md5Of(bytes), size));
    ASSERT_TRUE(StepWhile([&] { return dl.fileLength < cut || server.ActiveStalls() == 0; }));
    for (int i = 0; i < 5; ++i) player.Step(1.0f);
    ASSERT_TRUE(StepWhile([&] { return c.IsRunning(); }));
    server.ReleaseStalls();
    EXPECT_TRUE(dl.done) << dl.error;
    EXPECT_THAT(Ranges("/res/f"), ElementsAre("bytes=0-", "bytes=" + std::to_string(cut) + "-"));
    EXPECT_EQ(dl.md5, Md5Of(bytes));
    EXPECT_EQ(Read(target), bytes);
}

// A wrong MD5 is fetched again with "?" + build number, then from each backup keeping that
// query; after the last the run fails and leaves no file.
TEST_F(DownloadTest, WrongMd5RetriesWithBuildNumberThenBackups) {
    const std::string bytes = "the right bytes";
    FileSystem::SetRemoteBackups({"/nowhere/", "/x/", "/res/", "/mirror/"});
    for (bool mirrorGood : {true, false}) {
        SCOPED_TRACE(mirrorGood);
        server.ClearRequests();
        log.Clear();
        server.AddFile("/res/f", bytes);
        server.AddFile("/mirror/f", bytes);
        server.SetFault("/res/f", HttpFaultRule{HttpFault::WrongBody});
        if (!mirrorGood) server.SetFault("/mirror/f", HttpFaultRule{HttpFault::WrongBody});
        ASSERT_TRUE(
            RunUntilDone(Start(server.Url("/res/f"), Md5Of(bytes), static_cast<std::int64_t>(bytes.size()))));
        EXPECT_THAT(Targets("/res/f"), ElementsAre("/res/f", "/res/f?42"));
        EXPECT_THAT(Targets("/mirror/f"), ElementsAre("/mirror/f?42"));
        EXPECT_TRUE(log.Has(LogType::Log, "TRY CDN AGAIN: f"));
        EXPECT_TRUE(log.Has(LogType::Log, "Fallback to backup url: 4 => " + server.Url("/mirror/f")));
        EXPECT_EQ(dl.done, mirrorGood);
        if (mirrorGood) {
            EXPECT_EQ(dl.error, "");
            EXPECT_EQ(Read(target), bytes);
        } else {
            EXPECT_EQ(dl.error, "Download MD5 Error: " + target);
            EXPECT_TRUE(log.Has(LogType::Error, "TRY CDN FAILED: f"));
            EXPECT_FALSE(fs::exists(target));
            EXPECT_FALSE(fs::exists(target + ".mdc"));
        }
        server.ClearFaults();
        fs::remove(target);
    }
}

// A network error moves to the next backup and starts the file over; with none left the
// request's own error is the run's.
TEST_F(DownloadTest, NetworkErrorMovesToBackup) {
    const std::string bytes = PatternBytes(5000);
    FileSystem::SetRemoteBackups({"/res/", "/mirror/"});
    server.AddFile("/res/f", bytes);
    server.SetFault("/res/f", HttpFaultRule{HttpFault::CloseMidBody, 2000});
    server.AddFile("/mirror/f", bytes);
    ASSERT_TRUE(RunUntilDone(Start(server.Url("/res/f"), Md5Of(bytes), 5000)));
    EXPECT_TRUE(dl.done) << dl.error;
    EXPECT_THAT(Ranges("/mirror/f"), ElementsAre("bytes=0-"));
    EXPECT_EQ(Read(target), bytes);

    fs::remove(target);
    server.SetFault("/mirror/f", HttpFaultRule{HttpFault::NotFound});
    ASSERT_TRUE(RunUntilDone(Start(server.Url("/res/f"), Md5Of(bytes), 5000)));
    EXPECT_FALSE(dl.done);
    EXPECT_THAT(dl.error, ::testing::HasSubstr("404"));
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(DownloadTest, MoreBytesThanListedFailsWithoutFile) {
    const std::string bytes = PatternBytes(3000);
    server.AddFile("/res/f", bytes);
    ASSERT_TRUE(RunUntilDone(Start(server.Url("/res/f"), Md5Of(bytes), 1000)));
    EXPECT_FALSE(dl.done);
    EXPECT_THAT(dl.error, StartsWith("RemoteRequest(Step2) Failed: " + server.Url("/res/f") + " -> "));
    EXPECT_FALSE(fs::exists(target));
}

// A body that ends short of the listed size is asked for again from where it ended; one that
// adds nothing is an error rather than an endless loop.
TEST_F(DownloadTest, ShortBodyResumesOnceThenFails) {
    const std::string bytes = PatternBytes(3000);
    server.AddFile("/res/f", bytes);
    ASSERT_TRUE(RunUntilDone(Start(server.Url("/res/f"), Md5Of(bytes), 4000)));
    EXPECT_FALSE(dl.done);
    EXPECT_THAT(Ranges("/res/f"), ElementsAre("bytes=0-", "bytes=3000-"));
    EXPECT_THAT(dl.error, ::testing::HasSubstr("416"));
    EXPECT_FALSE(fs::exists(target));

    server.SetFault("/res/f", HttpFaultRule{HttpFault::IgnoreRange});
    server.ClearRequests();
    ASSERT_TRUE(RunUntilDone(Start(server.Url("/res/f"), Md5Of(bytes), 4000)));
    EXPECT_EQ(dl.error, "Download ended at 3000 of 4000 bytes: " + server.Url("/res/f"));
    EXPECT_EQ(server.RequestCount("/res/f"), 2u);
}

// A body that holds every listed byte is done although the server keeps the connection open:
// it is neither waited on (frames without time would wait for ever) nor asked for again after a
// stall (which a server answers 416).
TEST_F(DownloadTest, CompleteBodyOnAnOpenConnectionIsDone) {
    const std::string bytes = PatternBytes(5000);
    server.AddFile("/res/f", bytes);
    server.SetFault("/res/f", HttpFaultRule{HttpFault::HoldOpen});
    ASSERT_TRUE(RunUntilDone(Start(server.Url("/res/f"), Md5Of(bytes), 5000), 0.0f, std::chrono::seconds(5)));
    server.ReleaseStalls();
    EXPECT_TRUE(dl.done) << dl.error;
    EXPECT_EQ(server.RequestCount("/res/f"), 1u);
    EXPECT_EQ(Read(target), bytes);
    EXPECT_EQ(Read(target + ".mdc").substr(0, 32), Md5Of(bytes));
}

// Files fetched ahead are taken over by Start without a request of their own, and one that has
// arrived ends its routine in the frame it starts. What no Start took is dropped: a whole file
// with its listed MD5 stays for the next attempt, anything else goes.
TEST_F(DownloadTest, PrefetchedFilesAreTakenOverOrDropped) {
    struct Case {
        std::string name, bytes, md5;
        bool kept;
    };
    const std::string a = PatternBytes(3000), b = PatternBytes(4000), c = PatternBytes(5000),
                      d = PatternBytes(90000);
    const std::vector<Case> cases = {{"a", a, Md5Of(a), true},
                                     {"b", b, Md5Of(b), true},
                                     {"c", c, Md5Of("other bytes"), false},
                                     {"d", d, Md5Of(d), false}};
    server.SetFault("/res/d", HttpFaultRule{HttpFault::Stall, 1000});
    for (const Case& k : cases) {
        server.AddFile("/res/" + k.name, k.bytes);
        dl.Prefetch(server.Url("/res/" + k.name), Data("Temp/" + k.name),
                    static_cast<std::int64_t>(k.bytes.size()), k.md5);
    }
    auto size = [&](const std::string& name) {
        std::error_code ec;
        const auto n = fs::file_size(Data("Temp/" + name), ec);
        return ec ? 0 : static_cast<std::size_t>(n);
    };
    ASSERT_TRUE(StepWhile([&] {
        return size("a") < a.size() || size("b") < b.size() || size("c") < c.size() ||
               server.ActiveStalls() == 0;
    }));

    target = Data("Temp/a");
    OrlaxEngine::Coroutine run = host->StartCoroutine(Start(server.Url("/res/a"), Md5Of(a), 3000));
    EXPECT_FALSE(run.IsRunning());
    EXPECT_TRUE(dl.done) << dl.error;
    EXPECT_EQ(server.RequestCount("/res/a"), 1u);
    EXPECT_EQ(Read(target), a);

    dl.DropPrefetches();
    server.ReleaseStalls();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(server.RequestCount("/res/" + k.name), 1u);
        EXPECT_EQ(fs::exists(Data("Temp/" + k.name)), k.kept);
        EXPECT_EQ(fs::exists(Data("Temp/" + k.name + ".mdc")), k.kept);
    }
    EXPECT_EQ(Read(Data("Temp/b")), b);
}

TEST_F(DownloadTest, EmptyFileAsksForNoRange) {
    server.AddFile("/res/f", "");
    ASSERT_TRUE(RunUntilDone(Start(server.Url("/res/f"), Md5Of(""), 0)));
    EXPECT_TRUE(dl.done) << dl.error;
    EXPECT_THAT(Ranges("/res/f"), ElementsAre("none"));
    EXPECT_TRUE(fs::exists(target));
}

TEST_F(DownloadTest, LocalWebPathIsOnePlainRequest) {
    const std::string source = (root / "package" / "src.bin").string();
    Write(source, "packaged bytes");
    ASSERT_TRUE(RunUntilDone(Start("file://" + source, "not checked", 14)));
    EXPECT_TRUE(dl.done) << dl.error;
    EXPECT_EQ(Read(target), "packaged bytes");

    fs::remove(target);
    const std::string missing = "file://" + (root / "package" / "missing.bin").string();
    ASSERT_TRUE(RunUntilDone(Start(missing, "x", 14)));
    EXPECT_FALSE(dl.done);
    EXPECT_THAT(dl.error, StartsWith("Web Request From FileSystem Failed: " + missing + " -> "));
    EXPECT_FALSE(fs::exists(target));
}

}  // namespace
