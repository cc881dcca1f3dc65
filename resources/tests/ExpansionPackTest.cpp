/*
 * Runs the expansion pack system end to end against a local HTTP server: a list names the packs
 * with digest and size, downloads go to a temporary file, and a checked pack is moved to its
 * installed place. Tests publish a list, load it with SetPackInfo, start a download and then step
 * frames, because results come back through the main thread and the game event queue. The fixture
 * collects those events as reports, and most tests judge an outcome by the reports, the request
 * counts and the files left on disk.
 */
#include <cmath>

#include "DownloadTestFrames.h"
#include "ResourcesFixture.h"
#include "core/events/GameEventManager.h"
#include "platform/Md5.h"
#include "resources/ExpansionPackUtil.h"
#include "testing/http/HttpTestUtil.h"

using Framework::FileSys::ExpansionPackSystem;
using Framework::FileSys::ExpansionPackUtil;
using OrlaxEngine::LogType;
using Orvane::NetworkDownloader::DownloadManager;
using Orvane::NetworkDownloader::DownloadTaskErrorCode;
using Orvane::NetworkDownloader::DownloadTaskStatus;
using namespace Orvane::Testing;
namespace fs = std::filesystem;

namespace {

std::string Md5Of(const std::string& bytes, bool upper) {
    return Orvane::Platform::Md5::ToHex(Orvane::Platform::Md5::Of(bytes), upper);
}

// One received download event; code is 0 on success and otherwise a DownloadTaskErrorCode.
struct Report {
    std::string name;
    bool succeeded;
    int code;
};

class ExpansionPackTest : public restest::ResourcesTest {
protected:
    // The members are initialised before this body runs, so the server can already give its
    // address and the clock and handler are ready to hand over.
    ExpansionPackTest() {
        ExpansionPackSystem::SetRemote(server.BaseUrl() + "/", server.BaseUrl() + "/res/");
        DownloadManager::Options options;
        options.clock = clock;  // throttles and start pauses cost no real time
        options.isCarrierDataNetwork = [] { return false; };
        ExpansionPackUtil::Init(options);
        GameEventManager::Instance().RegisterEvent(ExpansionPackUtil::C_EXPANSION_PACK_DOWNLOADED_CALLBACK,
                                                   handler);
    }
    // Stalled responses are released first, so that no transfer is still held by the server when
    // Dispose shuts the downloads down. The server, clock and handler are members and so outlive
    // this body.
    ~ExpansionPackTest() override {
        server.ReleaseStalls();
        ExpansionPackUtil::Dispose();
        GameEventManager::Dispose();
        ExpansionPackSystem::ResetRoots();
    }

    // Serves the packs and the list; the list writes the digests in lower case unless upper.
    void List(const std::vector<std::pair<std::string, std::string>>& packs, const std::string& extra = "",
              bool upper = false) {
        // The extra text goes in front, so bad lines are met before the good ones. A pack "b.pak"
        // holding "bbb" becomes the line "b.pak|digest|3".
        std::string text = extra;
        for (const auto& [name, bytes] : packs) {
            server.AddFile("/res/" + name, bytes);
            text += name + "|" + Md5Of(bytes, upper) + "|" + std::to_string(bytes.size()) + "\n";
        }
        server.AddFile("/res/ExtFilesMD5.txt", text);
    }
    // The event tick after each frame is what delivers reports to the handler; stepping the player
    // alone would leave a predicate on reports waiting until the timeout.
    bool FramesUntil(const std::function<bool()>& pred) {
        return restest::StepUntil(player, pred, [] { GameEventManager::Instance().Tick(); });
    }
    // Frames until the pack's task has settled in a state that starts nothing by itself.
    void Settle(const std::string& pack) {
        // A failed assertion here marks the test as failed but returns only from this helper, so
        // the calling test goes on.
        ASSERT_TRUE(FramesUntil([&] {
            DownloadTaskStatus s = ExpansionPackUtil::GetDownloadingInfo(pack);
            return s != DownloadTaskStatus::Waiting && s != DownloadTaskStatus::Downloading &&
                   s != DownloadTaskStatus::Checking;
        }));
        Frames(5);
    }
    // Lets queued reports reach the game events.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            player.Step(0.016f);
            GameEventManager::Instance().Tick();
        }
    }

    std::shared_ptr<OrlaxEngine::ManualClock> clock = std::make_shared<OrlaxEngine::ManualClock>();
    TestHttpServer server;
    std::vector<Report> reports;
    // The event carries the pack name, the success flag and the error code, in that order.
    GameEventHandler handler{[this](const Framework::ValueArray& a) {
        ASSERT_EQ(a.size(), 3u);
        reports.push_back({a[0].AsString(), a[1].AsBool(), static_cast<int>(a[2].AsInt())});
    }};
};

}  // namespace

TEST_F(ExpansionPackTest, TheListIsReadCheckedAndReplacedOnlyWhenRead) {
    ExpansionPackSystem* system = ExpansionPackUtil::System();
    ExpansionPackUtil::Init();
    EXPECT_EQ(ExpansionPackUtil::System(), system);  // a second Init makes nothing new
    EXPECT_NE(OrlaxEngine::Zorvid::Find("ExpansionPackMainThreadTask"), nullptr);

    // The first line has too few fields, the third climbs out of the folder by its name and the
    // fourth by its digest. The digest matters as much as the name because it becomes a file name
    // under Temp. The blank line adds no pack.
    List({{"packs/a.pak", "aaa"}, {"b.pak", "bbb"}}, "broken|line\n\n../up.pak|0123|3\nc.pak|../x|3\n");
    ASSERT_TRUE(ExpansionPackUtil::SetPackInfo());
    ASSERT_EQ(system->PackInfoDict().size(), 2u);
    EXPECT_EQ(system->PackInfoDict()[0].name, "packs/a.pak");
    EXPECT_EQ(system->PackInfoDict()[0].url, server.Url("/res/packs/a.pak"));
    EXPECT_EQ(system->PackInfoDict()[1].size, "3");
    EXPECT_TRUE(log.Has(LogType::Error, "LoadExpansionPackData Invalid line : broken|line"));
    EXPECT_TRUE(log.Has(LogType::Error, "LoadExpansionPackData Unsafe line : ../up.pak|0123|3"));
    EXPECT_TRUE(log.Has(LogType::Error, "LoadExpansionPackData Unsafe line : c.pak|../x|3"));
    // A listed pack has a task from the start, but it stays paused until StartDownload.
    EXPECT_EQ(ExpansionPackUtil::GetDownloadingInfo("b.pak"), DownloadTaskStatus::Paused);
    EXPECT_TRUE(std::isnan(ExpansionPackUtil::GetDownloadingProgress("b.pak")));  // no size yet

    // An empty or unreadable list leaves the old one.
    server.AddFile("/res/ExtFilesMD5.txt", "");
    EXPECT_FALSE(ExpansionPackUtil::SetPackInfo());
    server.RemoveFile("/res/ExtFilesMD5.txt");
    EXPECT_FALSE(ExpansionPackUtil::SetPackInfo());
    EXPECT_EQ(system->PackInfoDict().size(), 2u);

    // A repeated name stops the load; the packs before it stay.
    server.AddFile("/res/ExtFilesMD5.txt", "x.pak|" + Md5Of("x", false) + "|1\nx.pak|abc|1\ny.pak|def|1\n");
    EXPECT_THROW(ExpansionPackUtil::SetPackInfo(), std::runtime_error);
    // The one entry is x.pak, so the two earlier packs were already dropped when the repeated name
    // was met, and y.pak was not reached.
    ASSERT_EQ(system->PackInfoDict().size(), 1u);
    EXPECT_EQ(ExpansionPackUtil::GetDownloadingInfo("x.pak"), DownloadTaskStatus::Failed);  // no task made

    // Unknown names get plain answers instead of an exception: Failed, 0.0 and not installed.
    EXPECT_EQ(ExpansionPackUtil::GetDownloadingInfo("unlisted"), DownloadTaskStatus::Failed);
    EXPECT_EQ(ExpansionPackUtil::GetDownloadingProgress("unlisted"), 0.0);
    EXPECT_FALSE(ExpansionPackUtil::IsPackInstalled("unlisted", true));
}

TEST_F(ExpansionPackTest, AFinishedPackReplacesTheInstalledFileAndIsReported) {
    const std::string bytes = PatternBytes(40000);
    List({{"packs/a.pak", bytes}});
    // A file with other contents sits at the target, so the installed check has to look at more
    // than existence, and the install has to overwrite.
    Write(Data("packs/a.pak"), "an older pack");
    ASSERT_TRUE(ExpansionPackUtil::SetPackInfo());
    EXPECT_FALSE(ExpansionPackUtil::IsPackInstalled("packs/a.pak", false));

    // The second argument makes the download quiet. Success is reported all the same; quiet
    // matters for failures, as a later test shows.
    ExpansionPackUtil::StartDownload("packs/a.pak", true, false, false);
    ASSERT_TRUE(FramesUntil([&] { return !reports.empty(); }));
    EXPECT_EQ(reports[0].name, "packs/a.pak");
    EXPECT_TRUE(reports[0].succeeded);
    EXPECT_EQ(reports[0].code, 0);
    EXPECT_EQ(Read(Data("packs/a.pak")), bytes);
    // The transfer is written under Temp with the digest as its name; nothing may remain there
    // after the install.
    EXPECT_FALSE(fs::exists(Data("Temp/" + Md5Of(bytes, false))));
    // The list's lower-case digest matches FileHelper's upper-case one.
    EXPECT_TRUE(ExpansionPackUtil::IsPackInstalled("packs/a.pak", true));
    EXPECT_EQ(ExpansionPackUtil::GetDownloadingInfo("packs/a.pak"), DownloadTaskStatus::Finished);
    EXPECT_EQ(ExpansionPackUtil::GetDownloadingProgress("packs/a.pak"), 1.0);

    // A finished task cannot start again in this run.
    ExpansionPackUtil::StartDownload("packs/a.pak", false, false, false);
    // Settling gives a wrongly restarted task time to send a second report before the count is
    // checked.
    Settle("packs/a.pak");
    EXPECT_EQ(reports.size(), 1u);

    // A damaged installed file is recognised, and deleted when asked.
    Write(Data("packs/a.pak"), "damaged");
    // With false the check only looks; with true it also removes a file whose contents do not
    // match.
    EXPECT_FALSE(ExpansionPackUtil::IsPackInstalled("packs/a.pak", false));
    EXPECT_TRUE(fs::exists(Data("packs/a.pak")));
    EXPECT_FALSE(ExpansionPackUtil::IsPackInstalled("packs/a.pak", true));
    EXPECT_FALSE(fs::exists(Data("packs/a.pak")));
}

TEST_F(ExpansionPackTest, AnUpperCaseDigestInTheListInstallsAndIsRecognised) {
    const std::string bytes = PatternBytes(3000);
    // Both the check after the transfer and the installed check must ignore the digest's letter
    // case, or this pack would fail or be downloaded again.
    List({{"u.pak", bytes}}, "", true);
    ASSERT_TRUE(ExpansionPackUtil::SetPackInfo());
    ExpansionPackUtil::StartDownload("u.pak", false, false, false);
    ASSERT_TRUE(FramesUntil([&] { return !reports.empty(); }));
    EXPECT_TRUE(reports[0].succeeded);
    EXPECT_EQ(reports[0].code, 0);
    EXPECT_EQ(Read(Data("u.pak")), bytes);
    EXPECT_TRUE(ExpansionPackUtil::IsPackInstalled("u.pak", false));
    EXPECT_EQ(ExpansionPackUtil::GetDownloadingInfo("u.pak"), DownloadTaskStatus::Finished);
}

TEST_F(ExpansionPackTest, AWrongDigestIsReportedAtOnceWithoutARestart) {
    List({{"a.pak", PatternBytes(20000)}});
    server.SetFault("/res/a.pak", {HttpFault::WrongBody, -1, -1});
    ASSERT_TRUE(ExpansionPackUtil::SetPackInfo());
    // The second round starts the same task again after its failure, which a finished task would
    // not allow. It also shows that a digest mismatch is reported even for a quiet pack.
    for (bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        reports.clear();
        server.ClearRequests();
        ExpansionPackUtil::StartDownload("a.pak", quiet, false, false);
        ASSERT_TRUE(FramesUntil([&] { return !reports.empty(); }));
        // The extra frames let an unwanted restart or second report show up before the counts are
        // compared.
        Settle("a.pak");
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_FALSE(reports[0].succeeded);
        EXPECT_EQ(reports[0].code, static_cast<int>(DownloadTaskErrorCode::Md5Dismatch));
        EXPECT_EQ(server.RequestCount("/res/a.pak"), 2u);  // one transfer: the size, then the body
        EXPECT_FALSE(fs::exists(Data("a.pak")));
    }
}

TEST_F(ExpansionPackTest, OtherFailuresAreRetriedAndOnlyALoudPackIsReported) {
    List({{"a.pak", PatternBytes(20000)}, {"after-loud.pak", "loud"}, {"after-quiet.pak", "quiet"}});
    server.SetFault("/res/a.pak", {HttpFault::NotFound, -1, -1});
    ASSERT_TRUE(ExpansionPackUtil::SetPackInfo());
    struct Case {
        bool quiet;
        std::size_t transfers, reports;
        std::string next;
    };
    // Every attempt stops at its size request, so the request count equals the number of attempts:
    // 4 for the loud pack, the first and three retries, and 6 for the quiet one. Each case has its
    // own following pack, because a finished pack cannot be started twice in one run.
    for (const Case& c : {Case{false, 4, 1, "after-loud.pak"}, Case{true, 6, 0, "after-quiet.pak"}}) {
        SCOPED_TRACE(c.quiet);
        reports.clear();
        server.ClearRequests();
        ExpansionPackUtil::StartDownload("a.pak", c.quiet, false, false);
        // Reaching the count is only the lower bound; the exact comparison below catches one retry
        // too many.
        ASSERT_TRUE(FramesUntil([&] { return server.RequestCount("/res/a.pak") >= c.transfers; }));
        Settle("a.pak");
        // The task shows Failed before the worker has handled its end. The worker ends one task
        // before it takes the next, so once a pack started now is reported, a's end was handled.
        ExpansionPackUtil::StartDownload(c.next, false, false, false);
        ASSERT_TRUE(FramesUntil([&] { return !reports.empty() && reports.back().name == c.next; }));
        EXPECT_EQ(server.RequestCount("/res/a.pak"), c.transfers);  // the size request fails each time
        EXPECT_EQ(ExpansionPackUtil::GetDownloadingInfo("a.pak"), DownloadTaskStatus::Failed);
        // The added one is the report of the following pack, which succeeds.
        ASSERT_EQ(reports.size(), c.reports + 1);
        EXPECT_TRUE(reports.back().succeeded);
        if (c.reports) {
            EXPECT_EQ(reports[0].name, "a.pak");
            EXPECT_FALSE(reports[0].succeeded);
            EXPECT_EQ(reports[0].code, static_cast<int>(DownloadTaskErrorCode::NetworkError));
        }
    }
}

TEST_F(ExpansionPackTest, ATaskNoLongerListedEndsWithoutInstallOrReport) {
    const std::string bytes = PatternBytes(40000);
    List({{"a.pak", bytes}});
    // The body stops after 20000 of its 40000 bytes, which keeps the task running while the list
    // is changed under it.
    server.SetFault("/res/a.pak", {HttpFault::Stall, 20000, -1});
    ASSERT_TRUE(ExpansionPackUtil::SetPackInfo());
    ExpansionPackUtil::StartDownload("a.pak", false, false, false);
    ASSERT_TRUE(
        FramesUntil([&] { return server.ActiveStalls() == 1 && server.RequestCount("/res/a.pak") == 2; }));

    // The list now names another version of the pack.
    server.AddFile("/res/ExtFilesMD5.txt", "a.pak|" + Md5Of("new", false) + "|3\n");
    ASSERT_TRUE(ExpansionPackUtil::SetPackInfo());
    server.ClearFaults();
    const std::string old = Data("Temp/" + Md5Of(bytes, false));
    // The size request's stall may still be held when the body request arrives, so the body may
    // reach its stall only after a release: release until the transfer ends.
    ASSERT_TRUE(FramesUntil([&] {
        // The temporary file keeps the old digest as its name. While the ".fp" file stands beside
        // it the transfer is unfinished, so its absence marks the end.
        server.ReleaseStalls();
        return fs::exists(old) && !fs::exists(old + ".fp");
    }));
    // The transfer is complete by now; these frames give an install or a report the chance to
    // appear, and neither may.
    Frames(10);
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(fs::exists(Data("a.pak")));
}

// A listed pack name becomes its address percent-encoded, so a space or "#" names the pack.
TEST_F(ExpansionPackTest, PackNamesAreEscapedInAddresses) {
    List({{"packs/a b#1.pak", "aaa"}});
    ASSERT_TRUE(ExpansionPackUtil::SetPackInfo());
    ASSERT_EQ(ExpansionPackUtil::System()->PackInfoDict().size(), 1u);
    // The space becomes %20 and "#" becomes %23, while the slash stays as a path separator. Left
    // as it is, "#" would start a fragment and cut the name short in the request.
    EXPECT_EQ(ExpansionPackUtil::System()->PackInfoDict()[0].url, server.Url("/res/packs/a%20b%231.pak"));
}
