// The DLC operations of the file helper and the expansion packs' report, as scripts reach them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/events/FrameworkNotis.h"
#include "core/events/GameEventManager.h"
#include "core/events/NotiCenter.h"
#include "core/util/CoroutineProxy.h"
#include "engine/objects/Zorvid.h"
#include "platform/Md5.h"
#include "resources/CFileSystem.h"
#include "resources/ExpansionPackUtil.h"
#include "resources/FileSystem.h"
#include "resources/FileVersion.h"
#include "resources/VersionMap.h"
#include "testing/script/ScriptApiFixture.h"

using Framework::Value;
using Framework::FileSys::CFileSystem;
using Framework::FileSys::FileVersion;
using Orvane::Lua::LuaException;

namespace {

// Sets up a file system with listed DLC files, some of them present on disk. A test first calls
// List for each file, then BuildMaps once, and only then runs its script. The pack helper, the
// file system and the event manager are reached statically, so the destructor resets them for the
// next test.
class ScriptApiDlcTest : public scriptapi::ScriptApiTest {
protected:
    ~ScriptApiDlcTest() override {
        Framework::FileSys::ExpansionPackUtil::Dispose();
        CFileSystem::Reset();
        GameEventManager::Dispose();
    }

    // A listed DLC file, installed with its digest when asked.
    void List(const std::string& name, const std::string& bytes, const std::string& dlc, bool installed) {
        // Digest and size are computed from the same bytes that are written below, so an installed
        // file agrees with its listed version.
        const std::string md5 = Orvane::Platform::Md5::ToHex(Orvane::Platform::Md5::Of(bytes), true);
        versions.Set(FileVersion::Make(name, md5, static_cast<std::int64_t>(bytes.size()), dlc));
        // The file stays listed in versions but is absent from disk, which is how a test gets an
        // incomplete DLC.
        if (!installed) return;
        // Names such as dlc/sea1.bytes contain a folder, and an ofstream does not create missing
        // folders.
        std::filesystem::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    void BuildMaps() {
        Framework::FileSys::FileSystem* fsys = CFileSystem::GetFileSystem();
        ASSERT_NE(fsys, nullptr);
        bool ok = false;
        // The map building is a coroutine, so it moves on only as the loop below steps the player;
        // its outcome arrives in ok.
        auto running = Framework::Utils::OrlaxEx::CoroutineProxy::Instance()->StartCoroutine(
            fsys->BuildLookupMaps(versions, nullptr, nullptr, &ok));
        // The frame limit turns a coroutine that does not finish into a failed check instead of an
        // endless loop.
        for (int i = 0; i < 1000 && running.IsRunning(); ++i) player.Step();
        ASSERT_TRUE(ok);
        // The marks are loaded once the lookup maps have been built.
        fsys->LoadDLCMarks();
    }

    // Filled by List and read by BuildMaps, so a file listed after BuildMaps would not be in the
    // lookup maps.
    Framework::FileSys::VersionMap versions;
};

TEST_F(ScriptApiDlcTest, FileHelperReachesEveryDlcOperation) {
    List("dlc/sea1.bytes", "wave", "sea", true);
    List("dlc/sea2.bytes", "tide!", "sea", false);
    List("dlc/lake1.bytes", "pond", "lake", true);
    BuildMaps();

    std::vector<std::string> completed;
    // Notifications that do not carry a string fail the cast and are ignored; the string is the
    // name of the completed DLC.
    Framework::Noti::NotiListener listener([&](Framework::Noti::INotification& n) {
        if (auto* c = dynamic_cast<Framework::Noti::Notification<std::string>*>(&n))
            completed.push_back(c->data);
    });
    Framework::Noti::NotiCenter::AddStaticListener(
        Framework::Noti::FrameworkNotis::FILE_SYS_DLC_DOWNLOAD_COMPLETE, listener);
    Run(R"(
        local F = Framework.FileSys.FileHelper
        ready = tostring(F.DLC_IsDLCReady('lake')) .. ' ' .. tostring(F.DLC_IsDLCReady('sea'))
        counts = F.DLC_GetDLCFileCount('sea') .. ' ' .. F.DLC_GetDLCFileCount('lake')
        local info = F.DLC_GetDLCInfo('sea')
        described = info.dlcName .. ' ' .. info.dlcFiles[1].path .. ',' .. info.dlcFiles[2].path .. ':' ..
            info.dlcFiles[2].size .. ' ' .. tostring(info.dlcFilesReady[1]) ..
            tostring(info.dlcFilesReady[2]) .. ' ' .. tostring(info.allReady) .. ' ' .. info.readySize .. '/' ..
            info.totalSize .. ' ' .. tostring(info:IsInProgress())
        progress = tostring(F.DLC_IsInProgress('sea')) .. ' ' .. tostring(F.DLC_IsInProgress('none'))
        missing = F.DLC_GetDLCInfo('none') == nil
        marks = tostring(F.DLC_MarkDLC('sea')) .. ' ' .. tostring(F.DLC_MarkDLC('sea'))
        F.DLC_DownloadDLC('lake')
        F.DLC_SetCarrierDataNetworkPremitted(false)
        permitted = F.DLC_GetCarrierDataNetworkPermitted()
    )");
    // Both files of sea are listed but one is missing, so sea is not ready, while lake has its
    // single file.
    EXPECT_EQ(Global("ready"), Value("true false"));
    EXPECT_EQ(Global("counts"), Value("2 1"));
    // "wave" is 4 bytes and "tide!" is 5, so with just sea1 installed the sizes read 4/9. One file
    // of two being present also makes the pack count as in progress.
    EXPECT_EQ(Global("described"), Value("sea dlc/sea1.bytes,dlc/sea2.bytes:5 truefalse false 4/9 true"));
    EXPECT_EQ(Global("progress"), Value("true false"));
    EXPECT_EQ(Global("missing"), Value(true));
    // The first call marks sea; the second reports false because the mark is already there.
    EXPECT_EQ(Global("marks"), Value("true false"));
    // peek gives EOF for a file that cannot be opened as well as for an empty one, so this shows
    // that the marks file exists and has content.
    EXPECT_NE(std::ifstream(dir / "DlcMarks.txt").peek(), EOF);
    EXPECT_EQ(completed, std::vector<std::string>{"lake"});  // all present: complete at once
    EXPECT_EQ(Global("permitted"), Value(false));
    EXPECT_NE(OrlaxEngine::Zorvid::Find("dlc_downloader"), nullptr);
    // A name not in the DLC map is an error for the file count only.
    EXPECT_THROW(Run("Framework.FileSys.FileHelper.DLC_GetDLCFileCount('none')"), LuaException);
    // The listener is a local of this test, so it has to leave the static list before it is
    // destroyed.
    Framework::Noti::NotiCenter::RemoveStaticListener(
        Framework::Noti::FrameworkNotis::FILE_SYS_DLC_DOWNLOAD_COMPLETE, listener);
}

TEST_F(ScriptApiDlcTest, ExpansionPackReportHandlerSendsTheGameEvent) {
    Run("args = Framework.FileSys.ExpansionPackSystem.DownloadEndEventArgs.New('ocean', true, "
        "Orvane.NetworkDownloader.DownloadTaskErrorCode.Md5Dismatch)");
    // The same call succeeds further down, after ExpansionPackUtil.Init; before it, the callback
    // raises an error.
    EXPECT_THROW(Run("Framework.FileSys.ExpansionPackUtil.OnDownloadedCallback(nil, args)"), LuaException);
    // The bare number 4 is refused as an error code, whereas the enum member above is accepted.
    EXPECT_THROW(Run("Framework.FileSys.ExpansionPackSystem.DownloadEndEventArgs.New('x', false, 4)"),
                 LuaException);

    Framework::ValueArray heard;
    // Its address, together with that of heard, forms the key that identifies the handler.
    static char tag = 0;
    GameEventManager::Instance().RegisterEvent(
        "C_EXPANSION_PACK_DOWNLOADED_CALLBACK",
        GameEventHandler(Framework::DelegateKey{&heard, &tag},
                         [&](const Framework::ValueArray& a) { heard = a; }));
    Run("Framework.FileSys.ExpansionPackUtil.Init() "
        "Framework.FileSys.ExpansionPackUtil.OnDownloadedCallback(nil, args)");
    EXPECT_TRUE(heard.empty());  // queued for the next tick
    GameEventManager::Instance().Tick();
    // The event carries the id, the success flag and the error code, in that order. The code
    // arrives as the plain number 3, and it is passed on even though the flag says success.
    EXPECT_EQ(heard, (Framework::ValueArray{Value("ocean"), Value(true), Value(3)}));
    EXPECT_EQ(Eval("args.id .. tostring(args.bSucceeded) .. args.errorCode"), Value("oceantrue3"));
}

}  // namespace
