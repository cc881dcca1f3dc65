#include "ResourcesFixture.h"
#include "core/reflection/PrintableText.h"
#include "resources/EmptyFileSystem.h"

using Framework::FileSys::AssetFileInfo;
using Framework::FileSys::BundleFileInfo;
using Framework::FileSys::CFileSystem;
using Framework::FileSys::DLCFilesInfo;
using Framework::FileSys::EmptyFileSystem;
using Framework::FileSys::FileHelper;
using Framework::FileSys::FileSystem;
using Framework::FileSys::FileVersion;
using Framework::FileSys::VersionMap;
using OrlaxEngine::LogType;
using restest::ResourcesTest;
using ::testing::ElementsAre;
namespace fs = std::filesystem;

namespace {

// Holds the callback values that vary during a map build; Build checks the remaining ones as they
// arrive.
struct Progress {
    std::string phase;
    float total;
    int count, index;
};

// Tests fill `newest` through Installed and Listed, call Build, and then query `fsys`. Entries
// added after Build are not in the maps until it runs again.
class MapsTest : public ResourcesTest {
protected:
    // Writes a local file and lists it with its real MD5.
    void Installed(const std::string& name, const std::string& bytes, std::optional<std::string> dlc = {}) {
        // The file has to be written before it is listed, since the MD5 is computed from the bytes
        // on disk. Passing false for the cache leaves no ".mdc" file behind.
        Write(Data(name), bytes);
        Listed(name, FileHelper::CalcFileMd5(Data(name), false, false),
               static_cast<std::int64_t>(bytes.size()), dlc);
    }
    // Adds the list entry alone and never touches the disk, so the MD5 and size may be invented or
    // differ from the file that is there.
    void Listed(const std::string& name, const std::string& md5, std::int64_t size,
                std::optional<std::string> dlc = {}) {
        newest.Set(FileVersion::Make(name, md5, size, std::move(dlc)));
    }
    // Clears the earlier reports first, so a test that builds twice judges the second run by
    // itself. `expectOk` is compared with the routine's own result flag, which is separate from
    // the error callback.
    void Build(bool expectOk = true) {
        progress.clear();
        errors.clear();
        bool ok = false;
        RunToEnd(fsys.BuildLookupMaps(
            newest,
            [this](const std::string& phase, const std::string& name, float total, float single, int count,
                   int index, std::int64_t totalSize, std::int64_t loaded) {
                // Building maps transfers nothing, so the file name is empty and the single-file
                // share and byte counts are zero.
                EXPECT_EQ(name, "");
                EXPECT_EQ(single, 0.0f);
                EXPECT_EQ(totalSize + loaded, 0);
                progress.push_back({phase, total, count, index});
            },
            [this](const std::string& phase, const std::string& message) {
                errors.push_back(phase + ": " + message);
            },
            &ok));
        EXPECT_EQ(ok, expectOk);
    }
    // Turns "not found" into null, so a test can compare records directly, including whether two
    // lookups give the same object.
    std::shared_ptr<AssetFileInfo> Asset(const std::string& path) {
        std::shared_ptr<AssetFileInfo> info;
        return fsys.TryGetAssetFileInfo(path, info) ? info : nullptr;
    }
    std::shared_ptr<BundleFileInfo> Bundle(const std::string& path) {
        std::shared_ptr<BundleFileInfo> info;
        return fsys.TryGetBundleFileInfo(path, info) ? info : nullptr;
    }

    VersionMap newest;
    FileSystem fsys;
    std::vector<Progress> progress;
    std::vector<std::string> errors;
};

}  // namespace

TEST_F(MapsTest, AssetBundleAndDlcMaps) {
    Installed("bundles/ui.bundle", "ui");
    Installed("bundles/fx.bundle", "fx");
    Installed("bundles/b_lua.bundle", "lua");  // present, no ".released" marker
    Installed("data/t.dpc", "table");
    // These two guard the extension rule: FileHelper::IsBundleFile accepts an empty extension, yet
    // a name without one must still be listed as an asset.
    Listed("noext", "M", 1);
    Listed("a.b", "M", 1);
    Installed("dlc/sea1.bytes", "abc", "sea");
    Listed("dlc/sea2.bytes", "M", 4, "sea");  // not installed
    Installed("dlc/lake.bytes", "lake", "lake");
    // Eleven bytes lie on disk while the entry gives size 4 and the MD5 of "lake", so a ready flag
    // based on mere existence would be wrong here.
    Write(Data("dlc/stale.bytes"), "other bytes");
    Listed("dlc/stale.bytes", FileHelper::CalcFileMd5(Data("dlc/lake.bytes"), false, false), 4, "stale");
    // Lines read asset, then bundle. In order they cover a plain claim, a script bundle without
    // its marker, a bundle missing from the list, a malformed line and a second claim on the first
    // asset.
    Installed("bundles/InBundleAssetsMap.txt",
              "Assets/ui/a.png|bundles/ui.bundle\n"
              "Assets/lua/main.lua|bundles/b_lua.bundle\n"
              "Assets/s/x.txt|bundles/b_sarvik.bundle\n"
              "bad line\n"
              "Assets/ui/a.png|bundles/fx.bundle\n");
    // The first field is the bundle and the rest are what it depends on. For ui.bundle the first
    // line yields fx (missing.bundle is unknown) and the second yields fx again, which gives the
    // two entries expected below.
    Installed("bundles/BundleDependency.txt",
              "bundles/ui.bundle|bundles/fx.bundle|bundles/missing.bundle\n"
              "bundles/ui.bundle|bundles/fx.bundle\n"
              "bundles/nope.bundle|bundles/fx.bundle\n"
              "short\n");
    Build();
    // Malformed lines and unknown names do not reach the error callback or fail the build; they go
    // to the log, as IndexFileErrorTexts shows.
    EXPECT_THAT(errors, ElementsAre());

    // Bundles by extension; no extension, or one character after the dot, is an asset.
    EXPECT_TRUE(fsys.BundleExists("bundles/ui.bundle"));
    EXPECT_FALSE(fsys.AssetExists("bundles/ui.bundle"));
    EXPECT_TRUE(fsys.AssetExists("noext"));
    EXPECT_TRUE(fsys.AssetExists("a.b"));
    // Three are ui, fx and b_lua. Names that occur in the index files alone, such as b_sarvik or
    // nope, add no record.
    EXPECT_EQ(fsys.BundleInfoMap().size(), 3u);
    auto table = Asset("data/t.dpc");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->realPath, FileSystem::LOCAL_ROOT() + "data/t.dpc");
    EXPECT_EQ(table->size, 5);
    EXPECT_EQ(table->md5, FileHelper::CalcFileMd5(Data("data/t.dpc"), false, false));
    EXPECT_EQ(table->belongBundle, nullptr);
    EXPECT_EQ(Asset("Data/t.dpc"), nullptr);  // exact keys

    // In-bundle assets: the first claim wins; the unreleased script bundle keeps its assets out;
    // an unlisted bundle gives no bundle record.
    auto png = Asset("Assets/ui/a.png");
    ASSERT_TRUE(png);
    // Compares pointers: the asset refers to the very record that the bundle lookup returns, not
    // to a copy.
    EXPECT_EQ(png->belongBundle, Bundle("bundles/ui.bundle"));
    EXPECT_EQ(png->realPath, std::nullopt);
    EXPECT_EQ(png->size, 0);
    EXPECT_FALSE(fsys.AssetExists("Assets/lua/main.lua"));
    // Index 0 becomes true in ReleasedScriptBundleAndProgressSlices once the marker file is
    // written; index 1 is true here without any marker.
    EXPECT_FALSE(fsys.HasBundleReleased(0));
    EXPECT_TRUE(fsys.HasBundleReleased(1));
    ASSERT_TRUE(Asset("Assets/s/x.txt"));
    EXPECT_EQ(Asset("Assets/s/x.txt")->belongBundle, nullptr);

    // Dependencies: duplicated lines append twice; unknown names are skipped.
    const auto* deps = fsys.GetBundleDependencies("bundles/ui.bundle");
    ASSERT_NE(deps, nullptr);
    EXPECT_THAT(*deps, ElementsAre(Bundle("bundles/fx.bundle"), Bundle("bundles/fx.bundle")));
    EXPECT_EQ(fsys.GetBundleDependencies("bundles/fx.bundle"), nullptr);
    // A known bundle without dependencies and an unknown bundle both give null. Clearing the log
    // ties the error below to the second case.
    log.Clear();
    EXPECT_EQ(fsys.GetBundleDependencies("bundles/x.bundle"), nullptr);
    EXPECT_TRUE(
        log.Has(LogType::Error,
                "FileSystem->GetBundleDependencies Can't find the BundleInfo with : bundles/x.bundle"));

    // DLC files in list order with their ready flags.
    auto sea = fsys.GetDLCInfo("sea");
    ASSERT_TRUE(sea);
    EXPECT_EQ(sea->dlcFiles.size(), 2u);
    EXPECT_TRUE(sea->dlcFilesReady[0]);
    EXPECT_FALSE(sea->dlcFilesReady[1]);
    EXPECT_FALSE(sea->allReady());
    // 3 bytes installed plus 4 listed make 7, of which 3 are ready; a partly present DLC counts as
    // in progress.
    EXPECT_EQ(sea->totalSize(), 7);
    EXPECT_EQ(sea->readySize(), 3);
    EXPECT_TRUE(sea->IsInProgress());
    EXPECT_TRUE(fsys.GetDLCInfo("lake")->allReady());
    EXPECT_FALSE(fsys.GetDLCInfo("stale")->allReady());  // the installed bytes differ from the list
    EXPECT_EQ(fsys.GetDLCInfo("__APP"), nullptr);

    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().phase, "build_dependency");
    // The map phases end at 0.75 of the total, not at 1.
    EXPECT_FLOAT_EQ(progress.back().total, 0.75f);
}

TEST_F(MapsTest, IndexFileErrorTexts) {
    Installed("bundles/ui.bundle", "ui");
    Installed("bundles/InBundleAssetsMap.txt", "bad line\nA|bundles/ui.bundle\n");
    Installed("bundles/BundleDependency.txt",
              "short\nbundles/nope.bundle|bundles/ui.bundle\nbundles/ui.bundle|bundles/gone.bundle\n");
    Build();
    // The whole error list is compared, so the order matters too: the asset map is parsed before
    // the dependencies, and no further error may appear.
    EXPECT_THAT(
        log.Texts(LogType::Error),
        ElementsAre("FileSystem->ParseInBundleMap Invalide line : bad line",
                    "FileSystem->ParseBundleDenpendency Invalide line : short",
                    "FileSystem->ParseBundleDenpendency Can't find the bundle : bundles/nope.bundle",
                    "FileSystem->ParseBundleDenpendency Can't find the bundle : bundles/gone.bundle"));
    // Its one dependency is unknown, so the result is null rather than an empty list.
    EXPECT_EQ(fsys.GetBundleDependencies("bundles/ui.bundle"), nullptr);
}

TEST_F(MapsTest, ReleasedScriptBundleAndProgressSlices) {
    Installed("bundles/b_lua.bundle", "lua");
    // With this marker beside it, holding the MD5 of the installed bundle, the script bundle's
    // assets enter the map.
    Write(Data("bundles/b_lua.bundle.released"),
          FileHelper::CalcFileMd5(Data("bundles/b_lua.bundle"), false, false));
    std::string map;
    for (int i = 0; i < 100; ++i) map += "Assets/lua/m" + std::to_string(i) + ".lua|bundles/b_lua.bundle\n";
    Installed("bundles/InBundleAssetsMap.txt", map);
    // Gives the asset phase a hundred entries as well, so that it too has enough work to report
    // along the way.
    for (int i = 0; i < 100; ++i) Listed(std::string("f").append(std::to_string(i)), "M", 1);
    clock->step = 0.005;
    Build();
    EXPECT_TRUE(fsys.HasBundleReleased(0));
    ASSERT_TRUE(Asset("Assets/lua/m7.lua"));
    EXPECT_EQ(Asset("Assets/lua/m7.lua")->belongBundle, Bundle("bundles/b_lua.bundle"));

    // Reports at each yield of each phase, in order, rising, each phase ending at its mark.
    std::vector<std::string> phases;
    float last = 0.0f;
    for (const Progress& p : progress) {
        if (phases.empty() || phases.back() != p.phase) phases.push_back(p.phase);
        EXPECT_GE(p.total, last);
        last = p.total;
    }
    EXPECT_THAT(phases, ElementsAre("build_asset", "build_belong", "build_dependency"));
    EXPECT_GT(progress.size(), 10u);
    auto belong = std::find_if(progress.begin(), progress.end(),
                               [](const Progress& p) { return p.phase == "build_belong"; });
    EXPECT_EQ(belong->count, 100);
    EXPECT_GT(belong->index, 0);
    // This phase covers 0.2 to 0.6 of the total, in proportion to the lines handled: 25 of 100
    // would give 0.2 + 0.4 * 0.25 = 0.3.
    EXPECT_FLOAT_EQ(belong->total, 0.2f + 0.4f * static_cast<float>(belong->index) / 100.0f);
    // Searches from the back, so it gives the last total reported for the phase, where that phase
    // ended.
    auto endOf = [&](const std::string& phase) {
        auto it = std::find_if(progress.rbegin(), progress.rend(),
                               [&](const Progress& p) { return p.phase == phase; });
        return it->total;
    };
    EXPECT_FLOAT_EQ(endOf("build_asset"), 0.2f);
    EXPECT_FLOAT_EQ(endOf("build_belong"), 0.6f);
    EXPECT_FLOAT_EQ(endOf("build_dependency"), 0.75f);
}

TEST_F(MapsTest, UnreadableIndexFileEndsWithBuildingError) {
    // An index file that is not listed is no error, as the build in MarkDlc shows. One that is
    // listed but cannot be read stops the build with a single error.
    Listed("bundles/InBundleAssetsMap.txt", "M", 1);  // listed, not installed
    Build(false);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::StartsWith("building: "));
}

TEST_F(MapsTest, MarkDlc) {
    EXPECT_FALSE(fsys.MarkDLC("sea"));  // marks not loaded before the update
    // Loading trims the names, drops the empty ones and keeps a repeated name once, so five fields
    // become two marks.
    Write(Data("DlcMarks.txt"), " old , ,x,,old");
    fsys.LoadDLCMarks();
    EXPECT_THAT(*fsys.DLCMarks(), ElementsAre("old", "x"));

    // A new mark is saved at once, and the file is rewritten in its tidied form. False means
    // nothing was added, here because the name is already marked.
    EXPECT_TRUE(fsys.MarkDLC("sea"));
    EXPECT_EQ(Read(Data("DlcMarks.txt")), "old,x,sea");
    EXPECT_FALSE(fsys.MarkDLC("sea"));
    EXPECT_FALSE(fsys.MarkDLC("old"));
    EXPECT_EQ(Read(Data("DlcMarks.txt")), "old,x,sea");
    // Names the file would read back as other marks, or as none, are refused.
    for (const char* bad : {"", "lake,x", " lake", "lake\t"}) {
        EXPECT_FALSE(fsys.MarkDLC(bad)) << bad;
        EXPECT_TRUE(
            log.Has(LogType::Error, "MarkDLC Unwritable DLC name : " + Framework::PrintableText(bad)));
    }
    EXPECT_EQ(Read(Data("DlcMarks.txt")), "old,x,sea");
    // Reloading proves that the saved text gives back the same marks in the same order.
    fsys.LoadDLCMarks();
    EXPECT_THAT(*fsys.DLCMarks(), ElementsAre("old", "x", "sea"));

    // IsDLCReady marks a complete DLC once; an unknown one is a warning and counts as ready.
    Installed("dlc/lake.bytes", "lake", "lake");
    Listed("dlc/river.bytes", "M", 1, "river");
    Build();
    // The query has a side effect: finding "lake" complete adds it to the marks file. "river" is
    // listed but not installed, so it is neither ready nor marked.
    EXPECT_TRUE(fsys.IsDLCReady("lake"));
    EXPECT_EQ(Read(Data("DlcMarks.txt")), "old,x,sea,lake");
    EXPECT_FALSE(fsys.IsDLCReady("river"));
    EXPECT_TRUE(fsys.IsDLCReady("nowhere"));
    EXPECT_TRUE(log.Has(LogType::Warning, "IsDLCReady DLC Info Not Found: nowhere"));
    // Names from callers reach the log escaped.
    EXPECT_TRUE(fsys.IsDLCReady("a\nb"));
    EXPECT_TRUE(log.Has(LogType::Warning, "IsDLCReady DLC Info Not Found: a\\nb"));
    EXPECT_EQ(fsys.GetBundleDependencies("x\r.bundle"), nullptr);
    EXPECT_TRUE(log.Has(LogType::Error,
                        "FileSystem->GetBundleDependencies Can't find the BundleInfo with : x\\r.bundle"));
    // Unknown names count as ready but must not be marked, so the file still ends with "lake".
    EXPECT_EQ(Read(Data("DlcMarks.txt")), "old,x,sea,lake");
}

TEST(DLCFilesInfoTest, EmptyAndCachedTotal) {
    DLCFilesInfo empty("none");
    // With no files nothing is outstanding, so an empty DLC is ready, and therefore not in
    // progress.
    EXPECT_TRUE(empty.allReady());
    EXPECT_EQ(empty.totalSize(), 0);
    EXPECT_FALSE(empty.IsInProgress());

    DLCFilesInfo one("one");
    auto f = std::make_shared<AssetFileInfo>();
    f->size = 10;
    one.AddFile(f, false);
    EXPECT_EQ(one.totalSize(), 10);
    // The DLC shares this record, so the new size is visible to it; the total stays 10 because it
    // was already worked out.
    f->size = 99;
    EXPECT_EQ(one.totalSize(), 10);  // kept once positive
    one.dlcFilesReady[0] = true;
    EXPECT_TRUE(one.allReady());
    EXPECT_FALSE(one.IsInProgress());  // complete, not in progress
}

TEST_F(ResourcesTest, FacadeChoosesTheClassNamedInDiFile) {
    const fs::path previous = fs::current_path();
    // The choice file is looked up relative to the working directory. Without a DI folder there,
    // the facade falls back to FileSystem.
    fs::current_path(root);
    EXPECT_NE(CFileSystem::GetFileSystem(), nullptr);

    fs::create_directories(root / "DI");
    Write((root / "DI" / "FileSystem.txt").string(), "Framework.FileSys.EmptyFileSystem\n");
    EXPECT_NE(CFileSystem::GetFileSystem(), nullptr);  // the choice lasts until reset
    CFileSystem::Reset();
    EXPECT_NE(dynamic_cast<EmptyFileSystem*>(&CFileSystem::GetInstance()), nullptr);
    // GetFileSystem gives null when the chosen instance is of another class, so callers must allow
    // for that.
    EXPECT_EQ(CFileSystem::GetFileSystem(), nullptr);

    CFileSystem::Reset();
    Write((root / "DI" / "FileSystem.txt").string(), "No.Such.Class");
    EXPECT_NE(CFileSystem::GetFileSystem(), nullptr);
    EXPECT_TRUE(
        log.Has(LogType::Error,
                "CFileSystem unknown file system class: No.Such.Class, using Framework.FileSys.FileSystem"));
    // The working directory belongs to the whole process. The checks above are all EXPECT, so this
    // line is reached even if one fails; an ASSERT would return early and leave later tests in the
    // wrong folder.
    fs::current_path(previous);
}

TEST_F(ResourcesTest, EmptyFileSystem) {
    EmptyFileSystem e;
    Write(Data("here.txt"), "x");
    EXPECT_TRUE(e.AssetExists(Data("here.txt")));
    EXPECT_FALSE(e.AssetExists(Data("gone.txt")));
    std::shared_ptr<AssetFileInfo> info;
    // Any path is accepted and returned as its own real path, without a look at the disk;
    // AssetExists above does look.
    EXPECT_TRUE(e.TryGetAssetFileInfo("any/path", info));
    EXPECT_EQ(info->path, "any/path");
    EXPECT_EQ(info->realPath, "any/path");
    EXPECT_EQ(info->belongBundle, nullptr);
    // Starts out non-null, so the null afterwards proves that the failed lookup cleared the
    // argument.
    std::shared_ptr<BundleFileInfo> bundle = std::make_shared<BundleFileInfo>();
    EXPECT_FALSE(e.TryGetBundleFileInfo("b", bundle));
    EXPECT_EQ(bundle, nullptr);
    int calls = 0;
    EXPECT_EQ(RunToEnd(e.PreUpdate([&](const std::string&, const std::string&) { ++calls; })), 1);
    EXPECT_EQ(calls, 0);
}

// Lists from the installed and packaged places merged and mapped; packaged files of other
// extensions are listed but never copied out of the package.
TEST_F(ResourcesTest, UpdateReadsListsAndBuildsMaps) {
    const std::string md5 = "0123456789ABCDEF0123456789ABCDEF";
    Write(Data("BuildNo.txt"), "3");
    // b.png stands in both lists, with size 2 here and 20 in the package. The package has the
    // higher build number, 5 against 3, and its entry is the one expected after the merge.
    Write(Data("FilesMD5.txt"), "a.txt|" + md5 + "|1|\r\nb.png|" + md5 + "|2|\r\n");
    Write((root / "res" / "Config" / "BuildNo.txt").string(), "5\n");
    Write((root / "package" / "FilesMD5.txt").string(), "b.png|" + md5 + "|20\nc.png|" + md5 + "|30|sea\n");
    Write(Data("DlcMarks.txt"), "sea");
    FileSystem fsys;
    std::vector<std::string> errors, phases;
    auto onError = [&](const std::string& p, const std::string& m) { errors.push_back(p + ": " + m); };
    RunToEnd(fsys.PreUpdate(onError));
    EXPECT_EQ(fsys.localBuildNo, 3);
    EXPECT_EQ(fsys.packageBuildNo, 5);
    EXPECT_EQ(fsys.remoteBuildNo, 0);
    // PreUpdate reads the numbers and lists but leaves the current build at the installed 3; it
    // becomes 5 in DoUpdate, which needs what PreUpdate loaded.
    EXPECT_EQ(FileSystem::currentBuildNo, 3);
    EXPECT_EQ(fsys.LocalVerMap().Count(), 2u);
    EXPECT_EQ(fsys.PackageVerMap().Count(), 2u);
    EXPECT_TRUE(log.Has(LogType::Log, "LOCAL:3  PACKAGE:5  REMOTE:0"));
    EXPECT_THAT(*fsys.DLCMarks(), ElementsAre("sea"));
    EXPECT_EQ(fsys.GetNeedDownloadFileCount(), 0);

    RunToEnd(fsys.DoUpdate(
        [&](const std::string& p, const std::string&, float, float, int, int, std::int64_t, std::int64_t) {
            // Repeated reports of one phase are folded together, so the check below also shows
            // that no copy or download phase was reported.
            if (phases.empty() || phases.back() != p) phases.push_back(p);
        },
        onError));
    EXPECT_THAT(errors, ElementsAre());
    EXPECT_THAT(phases, ElementsAre("build_asset", "build_belong", "build_dependency"));
    std::shared_ptr<AssetFileInfo> b;
    ASSERT_TRUE(fsys.TryGetAssetFileInfo("b.png", b));
    EXPECT_EQ(b->size, 20);
    EXPECT_TRUE(fsys.AssetExists("a.txt"));
    EXPECT_EQ(fsys.GetDLCInfo("sea")->dlcFiles.size(), 1u);
    // DoUpdate empties the package list once it has been merged, so its count has to be read
    // before that call.
    EXPECT_EQ(fsys.PackageVerMap().Count(), 0u);
    // The record points into the local root although no file is there: being in the map does not
    // mean being on disk.
    EXPECT_EQ(b->realPath, FileSystem::LOCAL_ROOT() + "b.png");
    EXPECT_FALSE(fs::exists(Data("b.png")));
    EXPECT_EQ(Read(Data("BuildNo.txt")), "5");
    // The saved list is the union of both: a.txt survives from the local list, line ends become
    // "\n", and a line without a DLC still ends with "|".
    EXPECT_EQ(Read(Data("FilesMD5.txt")),
              "a.txt|" + md5 + "|1|\nb.png|" + md5 + "|20|\nc.png|" + md5 + "|30|sea\n");
    EXPECT_EQ(FileSystem::currentBuildNo, 5);
}
