#include <algorithm>
#include <map>

#include "UpdateFixture.h"
#include "engine/runtime/Time.h"

using Framework::FileSys::FileHelper;
using Framework::FileSys::FileSession;
using Framework::FileSys::FileSystem;
using OrlaxEngine::LogType;
using Orvane::Testing::HttpFault;
using Orvane::Testing::HttpFaultRule;
using Orvane::Testing::PatternBytes;
using restest::Md5Of;
using ::testing::ElementsAre;
using ::testing::StartsWith;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const std::optional<std::vector<FileSession>>& jobs) {
    std::vector<std::string> out;
    if (jobs)
        for (const FileSession& s : *jobs) out.push_back(s.name);
    return out;
}

class ResourceUpdateTest : public restest::UpdateTest {
protected:
    std::size_t FileRequests() {
        std::size_t n = 0;
        for (const auto& [name, line] : remoteList) n += server.RequestCount("/res/" + name);
        return n;
    }
    std::string ListText() {
        std::string text;
        for (const auto& [name, line] : remoteList) text += line + "\n";
        return text;
    }
};

// A fresh install takes every listed file of the base game and of marked DLCs, installs it
// with its MD5 cache and writes the list and build number; a second run downloads and writes
// nothing; a DLC marked later and a file changed under the same build come with the next runs,
// still without rewriting the installed list.
TEST_F(ResourceUpdateTest, FreshInstallThenNothingNewThenChanges) {
    const std::string big = PatternBytes(700000);
    Remote("a.txt", "alpha");
    Remote("bundles/ui.bundle", "ui bundle");
    Remote("data/big.bin", big);
    Remote("empty.bytes", "");
    Remote("dlc/sea.bytes", "sea", "sea");
    Remote("dlc/lake.bytes", "lake", "lake");
    Publish(7);
    Write(Data("DlcMarks.txt"), "sea");
    std::vector<float> bar;
    FileSystem::SetFakeProgressHandler([&](float begin, float end, float duration) {
        EXPECT_EQ(begin, end);
        EXPECT_EQ(duration, 0.0f);
        bar.push_back(end);
    });
    clock->step = 0.03;  // every slice is used up: each step of the walks yields

    FileSystem fsys;
    auto pre = Update(fsys, true);
    EXPECT_THAT(pre.errors, ElementsAre());
    EXPECT_EQ(fsys.GetNeedDownloadFileCount(), 5);
    EXPECT_EQ(fsys.GetNeedDownloadBytes(), 5 + 9 + 700000 + 0 + 3);
    EXPECT_TRUE(log.Has(LogType::Log, "LOCAL:0  PACKAGE:0  REMOTE:7"));
    ASSERT_FALSE(bar.empty());
    EXPECT_FLOAT_EQ(bar.back(), 1.0f);
    for (const char* list : {"/res/BuildNo.txt", "/res/FilesMD5.txt"}) {
        auto request = server.LastRequest(list);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->Query().size(), 12u);  // a fresh random query
    }

    std::vector<std::string> errors, phases;
    ASSERT_TRUE(RunUntilDone(fsys.DoUpdate(
        [&](const std::string& p, const std::string&, float, float, int, int, std::int64_t, std::int64_t) {
            if (phases.empty() || phases.back() != p) phases.push_back(p);
        },
        [&](const std::string& p, const std::string& m) { errors.push_back(p + ": " + m); })));
    EXPECT_THAT(errors, ElementsAre());
    EXPECT_THAT(phases,
                ElementsAre("downloading", "moving", "build_asset", "build_belong", "build_dependency"));
    for (const auto& [name, bytes] :
         std::vector<std::pair<std::string, std::string>>{{"a.txt", "alpha"},
                                                          {"bundles/ui.bundle", "ui bundle"},
                                                          {"data/big.bin", big},
                                                          {"empty.bytes", ""},
                                                          {"dlc/sea.bytes", "sea"}}) {
        EXPECT_EQ(Read(Data(name)), bytes) << name;
        EXPECT_EQ(Read(Data(name + ".mdc")).substr(0, 32), Md5Of(bytes)) << name;
    }
    EXPECT_FALSE(fs::exists(Data("dlc/lake.bytes")));
    EXPECT_FALSE(fs::exists(Data("Temp")));
    EXPECT_EQ(Read(Data("FilesMD5.txt")), ListText());
    EXPECT_EQ(Read(Data("BuildNo.txt")), "7");
    EXPECT_EQ(FileSystem::currentBuildNo, 7);
    EXPECT_TRUE(fsys.BundleExists("bundles/ui.bundle"));
    EXPECT_FALSE(fsys.GetDLCInfo("lake")->allReady());
    EXPECT_EQ(fsys.GetNeedDownloadFileCount(), 0);
    const auto events = Analytics();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_THAT(events[0], StartsWith("TRACK Internal_before_res_unzip {\"param\":\""));
    EXPECT_THAT(events[1], StartsWith("TRACK Internal_after_res_unzip {\"param\":\""));
    for (int step = 0; step <= 5; ++step) {
        const std::string prefix = "game_init_step_" + std::to_string(step) + " cost: ";
        const auto lines = log.Texts(LogType::Log);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind(prefix, 0) == 0;
        })) << prefix;
    }

    // Installed texts in other forms show whether anything was rewritten.
    std::string crlfList;
    for (const auto& [name, line] : remoteList) crlfList += line + "\r\n";
    Write(Data("FilesMD5.txt"), crlfList);
    Write(Data("BuildNo.txt"), " 7\n");
    server.ClearRequests();
    {
        FileSystem again;
        auto r = Update(again);
        EXPECT_THAT(r.errors, ElementsAre());
        EXPECT_EQ(FileRequests(), 0u);
        EXPECT_EQ(Read(Data("BuildNo.txt")), " 7\n");
        EXPECT_EQ(Read(Data("FilesMD5.txt")), crlfList);
        EXPECT_THAT(r.phases, ElementsAre("build_asset", "build_belong", "build_dependency"));

        // Marked now, so the next update takes it.
        EXPECT_TRUE(again.MarkDLC("lake"));
    }
    {
        FileSystem third;
        Remote("a.txt", "alpha, changed");  // same build number
        Publish(7);
        auto r = Update(third);
        EXPECT_THAT(r.errors, ElementsAre());
        EXPECT_EQ(server.RequestCount("/res/dlc/lake.bytes"), 1u);
        EXPECT_EQ(server.RequestCount("/res/a.txt"), 1u);
        EXPECT_EQ(FileRequests(), 2u);
        EXPECT_EQ(Read(Data("dlc/lake.bytes")), "lake");
        EXPECT_EQ(Read(Data("a.txt")), "alpha, changed");
        EXPECT_TRUE(third.GetDLCInfo("lake")->allReady());
        EXPECT_EQ(Read(Data("BuildNo.txt")), " 7\n");
        EXPECT_EQ(Read(Data("FilesMD5.txt")), crlfList);  // the installed list stays as it was
    }
}

// A failed pass keeps the verified files in "Temp/": the next update counts only the rest and
// does not fetch them again.
TEST_F(ResourceUpdateTest, TempKeptAfterFailureSoTheNextRunAsksForFewerBytes) {
    Remote("a.bin", PatternBytes(1000));
    Remote("b.bin", PatternBytes(2000));
    Publish(3);
    server.SetFault("/res/b.bin", HttpFaultRule{HttpFault::NotFound});
    {
        FileSystem fsys;
        auto r = Update(fsys);
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_THAT(r.errors[0], StartsWith("downloading: "));
        EXPECT_THAT(r.errors[0], ::testing::HasSubstr("404"));
        EXPECT_EQ(Read(Data("Temp/a.bin")), PatternBytes(1000));
        EXPECT_FALSE(fs::exists(Data("a.bin")));
        EXPECT_FALSE(fs::exists(Data("BuildNo.txt")));
    }
    server.ClearFaults();
    FileSystem fsys;
    Update(fsys, true);
    EXPECT_EQ(fsys.GetNeedDownloadFileCount(), 2);
    EXPECT_EQ(fsys.GetNeedDownloadBytes(), 2000);
    std::vector<std::string> errors;
    ASSERT_TRUE(RunUntilDone(
        fsys.DoUpdate({}, [&](const std::string& p, const std::string& m) { errors.push_back(p + m); })));
    EXPECT_THAT(errors, ElementsAre());
    EXPECT_EQ(server.RequestCount("/res/a.bin"), 1u);
    EXPECT_EQ(Read(Data("a.bin")), PatternBytes(1000));
    EXPECT_EQ(Read(Data("b.bin")), PatternBytes(2000));
    EXPECT_EQ(Read(Data("BuildNo.txt")), "3");
}

// Frames spent waiting for one file are not the pass's work: the files that arrived meanwhile
// are taken in the frame the wait ends, not one frame each after a slice that the wait used up.
TEST_F(ResourceUpdateTest, FilesThatArriveDuringAWaitAreTakenInTheFrameItEnds) {
    Remote("a.bin", PatternBytes(100));
    Remote("b.bin", PatternBytes(200));
    Remote("c.bin", PatternBytes(300));
    Publish(3);
    server.SetFault("/res/a.bin", HttpFaultRule{HttpFault::StallBeforeHead, -1, 1});
    FileSystem fsys;
    Update(fsys, true);
    ASSERT_EQ(fsys.GetNeedDownloadFileCount(), 3);

    std::map<std::string, int> takenIn;  // frame of each file's last download report
    std::vector<std::string> errors;
    OrlaxEngine::Coroutine c = host->StartCoroutine(fsys.DoUpdate(
        [&](const std::string& phase, const std::string& name, float, float single, int, int, std::int64_t,
            std::int64_t) {
            if (phase == "downloading" && single == 1.0f) takenIn[name] = OrlaxEngine::Time::frameCount();
        },
        [&](const std::string& p, const std::string& m) { errors.push_back(p + ": " + m); }));
    auto arrived = [&](const std::string& name, std::uintmax_t size) {
        std::error_code ec;
        return fs::file_size(Data("Temp/" + name), ec) == size && !ec;
    };
    int stalledFrames = 0;
    // Every frame takes 50 ms of real time, more than a slice. The stall ends once the files
    // behind it are in.
    ASSERT_TRUE(StepWhile([&] {
        clock->SleepUntil(clock->Now() + 0.05);
        if (server.ActiveStalls() == 1 && arrived("b.bin", 200) && arrived("c.bin", 300) &&
            ++stalledFrames == 3)
            server.ReleaseStalls();
        return c.IsRunning();
    }));
    EXPECT_THAT(errors, ElementsAre());
    ASSERT_EQ(takenIn.size(), 3u);
    EXPECT_GE(stalledFrames, 3);
    EXPECT_EQ(takenIn["b.bin"], takenIn["a.bin"]);
    EXPECT_EQ(takenIn["c.bin"], takenIn["a.bin"]);
    EXPECT_EQ(Read(Data("c.bin")), PatternBytes(300));
}

// Listed names reach the server percent-encoded segment by segment, so a space, "?", "#", "%",
// "+" or a non-ASCII letter names the file instead of breaking the address; each is installed
// under its listed name.
TEST_F(ResourceUpdateTest, ListedNamesAreEscapedInAddresses) {
    const std::vector<std::pair<std::string, std::string>> names = {
        {"a b.txt", "/res/a%20b.txt"},
        {"q?x=1.txt", "/res/q%3Fx%3D1.txt"},
        {"hash#1.txt", "/res/hash%231.txt"},
        {"100%.txt", "/res/100%25.txt"},
        {"dir+1/\xc3\xa9.txt", "/res/dir%2B1/%C3%A9.txt"}};
    for (const auto& [name, target] : names) Remote(name, "bytes of " + name);
    Publish(3);
    FileSystem fsys;
    EXPECT_THAT(Update(fsys).errors, ElementsAre());
    for (const auto& [name, target] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Read(Data(name)), "bytes of " + name);
        ASSERT_EQ(server.RequestCount("/res/" + name), 1u);
        EXPECT_EQ(server.LastRequest("/res/" + name)->target, target);
    }
}

// Which remote files are downloaded and which packaged ones extracted, for a package build
// older and newer than the remote one.
TEST_F(ResourceUpdateTest, GatheringRules) {
    Remote("c.txt", "remote c");  // the package holds another c
    Remote("s.txt", "same");      // the package holds the same
    Remote("r.txt", "remote only");
    Remote("d.txt", "dlc", "deep");  // unmarked DLC
    Remote("l.txt", "installed");    // installed already
    Remote("Temp/x.txt", "aliases a job file");
    Publish(7);
    const std::string packageList = Packaged("c.txt", "package c") + Packaged("s.txt", "same") +
                                    Packaged("l.txt", "package l") + Packaged("p.png", "png") +
                                    Packaged("bundles/b_lua.bundle", "lua");
    Write((root / "package" / "FilesMD5.txt").string(), packageList);

    struct Case {
        int packageBuild;
        std::vector<std::string> downloads, extracts;
    };
    // The installed script bundle is the remote one: an older package leaves it.
    for (const Case& c : {Case{5, {"c.txt", "r.txt"}, {"s.txt"}},
                          Case{9, {"r.txt"}, {"c.txt", "s.txt", "l.txt", "bundles/b_lua.bundle"}}}) {
        SCOPED_TRACE(c.packageBuild);
        Write(Data("l.txt"), "installed");
        Write((root / "res" / "Config" / "BuildNo.txt").string(), std::to_string(c.packageBuild));
        FileSystem fsys;
        auto r = Update(fsys, true);
        EXPECT_THAT(r.errors, ElementsAre());
        EXPECT_EQ(Names(fsys.DownloadSessions()), c.downloads);
        EXPECT_EQ(Names(fsys.ExtractSessions()), c.extracts);
        EXPECT_TRUE(log.Has(LogType::Error, "FileSystem->GatherSessions Reserved name : Temp/x.txt"));
        // An installed copy about to be extracted over is gone already.
        EXPECT_EQ(fs::exists(Data("l.txt")), c.packageBuild < 7);
    }
}

// With REMOTE_IP on the loopback host nothing remote is read and only extractions happen; a
// packaged copy whose bytes do not match the package list fails the install check.
TEST_F(ResourceUpdateTest, LoopbackAddressReadsNothingRemote) {
    FileSystem::SetLoopbackIsRemote(false);
    Remote("t.txt", "remote");
    Publish(9);
    Write((root / "res" / "Config" / "BuildNo.txt").string(), "5");
    Write((root / "package" / "FilesMD5.txt").string(),
          Packaged("t.txt", "tables") + Packaged("m.png", "png") + Packaged("noext", "raw") +
              "bad.txt|00000000000000000000000000000000|3\n");
    Write((root / "package" / "bad.txt").string(), "abc");
    {
        FileSystem fsys;
        auto r = Update(fsys);
        EXPECT_EQ(fsys.remoteBuildNo, 0);
        EXPECT_THAT(r.errors, ElementsAre("extracting: Check MD5 failed: bad.txt [" + Md5Of("abc") +
                                          "|3] [00000000000000000000000000000000|3]"));
        EXPECT_EQ(server.RequestCount("/res/BuildNo.txt") + server.RequestCount("/res/FilesMD5.txt"), 0u);
        EXPECT_TRUE(fs::exists(Data("Temp/bad.txt")));
    }

    Write((root / "package" / "FilesMD5.txt").string(),
          Packaged("t.txt", "tables") + Packaged("m.png", "png") + Packaged("noext", "raw"));
    FileSystem fsys;
    auto r = Update(fsys);
    EXPECT_THAT(r.errors, ElementsAre());
    EXPECT_EQ(server.RequestCount("/res/BuildNo.txt"), 0u);
    EXPECT_EQ(Read(Data("t.txt")), "tables");
    EXPECT_FALSE(fs::exists(Data("m.png")));
    EXPECT_FALSE(fs::exists(Data("noext")));
    std::shared_ptr<Framework::FileSys::AssetFileInfo> png;
    ASSERT_TRUE(fsys.TryGetAssetFileInfo("m.png", png));
    EXPECT_EQ(png->realPath, Data("m.png"));
    EXPECT_EQ(Read(Data("BuildNo.txt")), "5");
}

TEST_F(ResourceUpdateTest, RemoteReadFailuresEndThePreUpdate) {
    struct Case {
        const char* missing;
        const char* phase;
    };
    for (const Case& c :
         {Case{"/res/BuildNo.txt", "remote_no"}, Case{"/res/FilesMD5.txt", "read_remote_md5"}}) {
        SCOPED_TRACE(c.phase);
        Publish(4);
        server.RemoveFile(c.missing);
        server.ClearRequests();
        FileSystem fsys;
        auto r = Update(fsys, true);
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_THAT(r.errors[0], StartsWith(std::string(c.phase) + ": "));
        EXPECT_EQ(server.RequestCount(c.missing), 3u);  // three attempts, no backups configured
        EXPECT_EQ(fsys.GetNeedDownloadFileCount(), 0);
    }
}

TEST_F(ResourceUpdateTest, ForceClearDeletesTheListedFilesThenItself) {
    FileSystem::SetLoopbackIsRemote(false);
    for (const char* name : {"forceclear", "aquamapinfo.dpc", "elementdata.dpc", "elementdata_split.dpc",
                             "bundles/ui.bundle", "bundles/sub/x.bundle", "LanguageDPC/en.dpc", "keep.dpc"})
        Write(Data(name), "x");
    FileSystem fsys;
    EXPECT_THAT(Update(fsys, true).errors, ElementsAre());
    for (const char* gone : {"forceclear", "aquamapinfo.dpc", "elementdata.dpc", "elementdata_split.dpc",
                             "bundles", "LanguageDPC"})
        EXPECT_FALSE(fs::exists(Data(gone))) << gone;
    EXPECT_TRUE(fs::exists(Data("keep.dpc")));

    // Without the marker nothing is deleted.
    Write(Data("elementdata.dpc"), "x");
    FileSystem again;
    Update(again, true);
    EXPECT_TRUE(fs::exists(Data("elementdata.dpc")));
}

}  // namespace

namespace {

// A healthy server and a data folder installed from it once; each case then damages the folder
// and one more run must leave every listed file installed with its MD5 and the maps whole.
class ConvergeTest : public ResourceUpdateTest {
protected:
    void SetUp() override {
        Remote("a.txt", "alpha");
        Remote("bundles/ui.bundle", "ui bundle");
        Remote("data/table.dpc", PatternBytes(5000));
        Publish(7);
        FileSystem fsys;
        ASSERT_THAT(Update(fsys).errors, ElementsAre());
        ASSERT_TRUE(Converged(fsys));
    }

    ::testing::AssertionResult Converged(FileSystem& fsys) {
        if (fs::is_symlink(Data("FilesMD5.txt")) || !fs::is_regular_file(Data("FilesMD5.txt")))
            return ::testing::AssertionFailure() << "the installed list is not a plain file";
        const std::string list = Read(Data("FilesMD5.txt"));
        for (const auto& [name, bytes] : remoteBytes) {
            if (fs::is_symlink(Data(name)) || !fs::is_regular_file(Data(name)))
                return ::testing::AssertionFailure() << name << " is not a plain file";
            if (Read(Data(name)) != bytes) return ::testing::AssertionFailure() << name << " has other bytes";
            if (!fsys.AssetExists(name) && !fsys.BundleExists(name))
                return ::testing::AssertionFailure() << name << " is not in the maps";
            if (list.find(name + "|" + Md5Of(bytes) + "|") == std::string::npos)
                return ::testing::AssertionFailure() << "the installed list lacks " << name;
        }
        return ::testing::AssertionSuccess();
    }
    // Damage comes later than the install; file times are coarser than the test's steps.
    static void Later(const std::string& path) {
        fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
    }
};

TEST_F(ConvergeTest, DamagedDataFolderConvergesInOneRun) {
    const fs::path outside = root / "outside";
    fs::create_directories(outside);
    struct Case {
        const char* what;
        std::function<void()> damage;
    };
    const std::vector<Case> cases = {
        {"a table truncated, its cache kept", [&] { fs::resize_file(Data("data/table.dpc"), 100); }},
        {"a table zeroed",
         [&] {
             Write(Data("data/table.dpc"), std::string(5000, '\0'));
             Later(Data("data/table.dpc"));
         }},
        {"one byte of a bundle flipped",
         [&] {
             std::string b = Read(Data("bundles/ui.bundle"));
             b[3] ^= 1;
             Write(Data("bundles/ui.bundle"), b);
             Later(Data("bundles/ui.bundle"));
         }},
        {"the installed list empty", [&] { Write(Data("FilesMD5.txt"), ""); }},
        {"the installed list garbage", [&] { Write(Data("FilesMD5.txt"), "<html>\n\x01\x02|x\n"); }},
        {"the installed list deleted", [&] { fs::remove(Data("FilesMD5.txt")); }},
        {"a file where bundles/ belongs",
         [&] {
             fs::remove_all(Data("bundles"));
             Write(Data("bundles"), "not a folder");
         }},
        {"a file where Temp/ belongs, and a file to fetch",
         [&] {
             Write(Data("Temp"), "not a folder");
             fs::remove(Data("a.txt"));
         }},
        {"a folder where a file belongs",
         [&] {
             fs::remove(Data("a.txt"));
             Write(Data("a.txt/inner"), "x");
         }},
        {"an installed file linked outside",
         [&] {
             Write((outside / "a.txt").string(), "alpha");
             fs::remove(Data("a.txt"));
             fs::create_symlink(outside / "a.txt", Data("a.txt"));
         }},
        {"the installed list linked outside",
         [&] {
             fs::copy_file(Data("FilesMD5.txt"), outside / "FilesMD5.txt",
                           fs::copy_options::overwrite_existing);
             fs::remove(Data("FilesMD5.txt"));
             fs::create_symlink(outside / "FilesMD5.txt", Data("FilesMD5.txt"));
             Write((outside / "FilesMD5.txt.writing").string(), "");
             fs::create_symlink(outside / "FilesMD5.txt.writing", Data("FilesMD5.txt.writing"));
         }},
        {"bundles/ linked outside",
         [&] {
             fs::copy(Data("bundles"), outside / "bundles", fs::copy_options::recursive);
             fs::remove_all(Data("bundles"));
             fs::create_directory_symlink(outside / "bundles", Data("bundles"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        const auto outsideBefore = [&] {
            std::vector<std::string> seen;
            for (const auto& e : fs::recursive_directory_iterator(outside))
                seen.push_back(e.path().string() + "=" +
                               (e.is_regular_file() ? Read(e.path().string()) : ""));
            return seen;
        }();
        FileSystem fsys;
        EXPECT_THAT(Update(fsys).errors, ElementsAre());
        EXPECT_TRUE(Converged(fsys));
        // Nothing outside the data folder was read through or written.
        std::vector<std::string> outsideAfter;
        for (const auto& e : fs::recursive_directory_iterator(outside))
            outsideAfter.push_back(e.path().string() + "=" +
                                   (e.is_regular_file() ? Read(e.path().string()) : ""));
        EXPECT_EQ(outsideAfter, outsideBefore);
    }
}

// A server answering with a list that is no list, or with a bad build number, is an update
// error; the installed list stays and the next run against the healthy server converges.
TEST_F(ConvergeTest, ServerFaultsAreRefusedAndTheNextRunConverges) {
    std::string lacking;
    for (const auto& [name, line] : remoteList)
        if (name != "bundles/b_lua.bundle") lacking += line + "\n";
    struct Case {
        const char* what;
        const char* file;
        std::string body;
        const char* phase;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"an HTML page", "/res/FilesMD5.txt", "<html><body>503 Service Unavailable</body></html>\n",
         "read_remote_md5", "The version list has no valid line"},
        {"wrong bytes", "/res/FilesMD5.txt", std::string("\x89PNG\r\n\x1a\n\0\0\0|\xff\x01|", 15),
         "read_remote_md5", "The version list has no valid line"},
        {"an empty list", "/res/FilesMD5.txt", "", "read_remote_md5", "The version list has no valid line"},
        {"no script bundle", "/res/FilesMD5.txt", lacking, "read_remote_md5",
         "The version list lacks bundles/b_lua.bundle"},
        {"too many lines", "/res/FilesMD5.txt", std::string(FileSystem::MAX_LIST_LINES + 1, '\n'),
         "read_remote_md5", "The version list has more than 500000 lines"},
        {"a build number with control characters", "/res/BuildNo.txt", "8\x1b[2J\r\n", "remote_no",
         "Invalid build number: 8\\x1B[2J\\r\\n"},
    };
    Remote("a.txt", "alpha, next build");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Publish(8);
        const std::string installed = Read(Data("FilesMD5.txt"));
        server.AddFile(c.file, c.body);
        {
            FileSystem fsys;
            auto r = Update(fsys);
            EXPECT_THAT(r.errors, ElementsAre(std::string(c.phase) + ": " + c.message));
            EXPECT_EQ(Read(Data("FilesMD5.txt")), installed);
            EXPECT_EQ(Read(Data("BuildNo.txt")), "7");
        }
        for (const std::string& line : log.Texts(LogType::Error))
            EXPECT_EQ(line.find_first_of("\x1b\r\n\x01"), std::string::npos) << line;
    }
    Publish(8);
    FileSystem fsys;
    EXPECT_THAT(Update(fsys).errors, ElementsAre());
    EXPECT_TRUE(Converged(fsys));
    EXPECT_EQ(Read(Data("BuildNo.txt")), "8");
}

// Listed names that would alias the client's own files are never installed.
TEST_F(ResourceUpdateTest, ReservedNamesAreNotInstalled) {
    Remote("a.txt", "alpha");
    Remote("a.txt.mdc", "00000000000000000000000000000000");
    Remote("FilesMD5.txt", "x|y|1");
    Remote("Temp", "t");
    Publish(3);
    FileSystem fsys;
    EXPECT_THAT(Update(fsys).errors, ElementsAre());
    EXPECT_EQ(Read(Data("a.txt")), "alpha");
    EXPECT_EQ(FileHelper::CalcFileMd5(Data("a.txt"), true, false), Md5Of("alpha"));
    EXPECT_EQ(server.RequestCount("/res/a.txt.mdc") + server.RequestCount("/res/Temp"), 0u);
    for (const char* name : {"a.txt.mdc", "FilesMD5.txt", "Temp"})
        EXPECT_TRUE(
            log.Has(LogType::Error, std::string("FileSystem->GatherSessions Reserved name : ") + name));
}

}  // namespace

namespace {

class QuitOnFrame : public OrlaxEngine::Component {
public:
    int frames = 0;
    int quitAt = 0;

protected:
    void Update() override {
        if (++frames == quitAt) OrlaxEngine::Application::Quit(0);
    }
};

// The web reads of the pre-update wait on the pool: the frames go on while the server holds
// its answer, a quit asked for in a frame ends the loop, and shutting down drops the pending
// read without waiting for the server.
TEST_F(ResourceUpdateTest, AQuitIsAnsweredWhileAWebReadIsPending) {
    Publish(3);
    server.SetFault("/res/BuildNo.txt", HttpFaultRule{HttpFault::StallBeforeHead});
    FileSystem fsys;
    std::vector<std::string> errors;
    OrlaxEngine::Coroutine pre = host->StartCoroutine(
        fsys.PreUpdate([&](const std::string& p, const std::string&) { errors.push_back(p); }));
    ASSERT_TRUE(StepWhile([&] { return server.ActiveStalls() == 0; }));
    auto* quitter = OrlaxEngine::Zorvid::Create("quitter")->AddComponent<QuitOnFrame>();
    quitter->quitAt = 30;
    player.RunFrames(1000000);
    EXPECT_EQ(quitter->frames, 30);
    EXPECT_TRUE(pre.IsRunning());
    EXPECT_EQ(server.ActiveStalls(), 1u);  // the read is still pending
    player.Shutdown();
    EXPECT_FALSE(pre.IsRunning());
    EXPECT_THAT(errors, ElementsAre());
    server.ReleaseStalls();
}

}  // namespace

namespace {

// Only a named host of a web address is looked up ahead of the update: nothing for file
// addresses, the loopback host or numeric addresses.
TEST(NameLookupTest, OnlyNamedHostsOfWebAddresses) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://res.example.org:8090/orvane_res/", "res.example.org"},
        {"https://CDN.Example.org/", "cdn.example.org"},
        {"file:///opt/content/server/", ""},
        {"http://127.0.0.1:8090/", ""},
        {"http://localhost/", ""},
        {"https://10.1.2.3/", ""},
        {"http://[::1]:80/", ""},
        {"ftp://files.example.org/", ""},
        {"", ""},
        {"http://", ""},
    };
    for (const auto& [address, host] : cases) EXPECT_EQ(FileSystem::NameLookupHost(address), host) << address;
}

}  // namespace
