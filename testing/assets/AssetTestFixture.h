/*
 * Runs the asset manager against real bundle files in a directory of the test's own, with lookups
 * answered from maps in memory. AddBundle writes a file and lists it with its assets, and Frames
 * moves the clock and the player so that loads can progress. A listener collects the finished
 * requests in a ledger, which ExpectNothingHeld later walks to check reference counts and closed
 * bundles. The manager, the registered file system and the listener are global, so the destructor
 * has to undo what the constructor set up.
 */
#pragma once
// A player on a manual clock, a file system of bundles written for the test, and a ledger of
// every request that finished, to prove that nothing stays referenced or open.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/events/FrameworkNotis.h"
#include "core/events/NotiCenter.h"
#include "core/events/Notification.h"
#include "engine/assets/AssetBundleBuilder.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "resources/AssetManager.h"
#include "resources/CFileSystem.h"
#include "resources/EmptyFileSystem.h"
#include "resources/FileSystem.h"

namespace assettest {

namespace fs = std::filesystem;
using Framework::Asset::AssetManager;
using Framework::Asset::AssetRequestPtr;
using Framework::FileSys::AssetFileInfo;
using Framework::FileSys::BundleFileInfo;
using Framework::FileSys::BundleList;

// Maps of asset and bundle paths, as the patcher would have built them.
class FakeFileSystem : public Framework::FileSys::EmptyFileSystem {
public:
    // std::less<> lets find take a string_view without building a string.
    std::map<std::string, std::shared_ptr<AssetFileInfo>, std::less<>> assets;
    std::map<std::string, std::shared_ptr<BundleFileInfo>, std::less<>> bundles;
    std::map<std::string, BundleList, std::less<>> dependencies;

    bool BundleExists(std::string_view p) override { return bundles.find(p) != bundles.end(); }
    bool AssetExists(std::string_view p) override { return assets.find(p) != assets.end(); }
    bool TryGetAssetFileInfo(std::string_view p, std::shared_ptr<AssetFileInfo>& info) override {
        auto it = assets.find(p);
        // A miss clears info, so the caller is not left with the result of an earlier lookup. An
        // entry that holds a null pointer counts as a miss too.
        info = it == assets.end() ? nullptr : it->second;
        return info != nullptr;
    }
    bool TryGetBundleFileInfo(std::string_view p, std::shared_ptr<BundleFileInfo>& info) override {
        auto it = bundles.find(p);
        info = it == bundles.end() ? nullptr : it->second;
        return info != nullptr;
    }
    const BundleList* GetBundleDependencies(std::string_view p) override {
        auto it = dependencies.find(p);
        // The pointer leads into the map and stays valid until that entry is removed. Null means
        // that no dependencies were recorded, which is not an error.
        return it == dependencies.end() ? nullptr : &it->second;
    }
};

class AssetTest : public ::testing::Test {
protected:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    AssetTest() {
        OrlaxEngine::Debug::SetEcho(false);
        // The suite and test names keep tests that run side by side out of each other's files.
        dir = fs::path(ORVANE_BINARY_DIR) / "resources_tests_tmp" /
              (std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) + "." +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by an earlier run would otherwise make a bundle that was never written look
        // present.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The factory hands over ownership of what it makes, so it gets a thin Proxy while the
        // test keeps the maps and can change them at any time. The lambda holds this and must be
        // replaced before the fixture is gone.
        Framework::FileSys::CFileSystem::RegisterFileSystemClass(
            std::string(Framework::FileSys::CFileSystem::DEFAULT),
            [this] { return std::unique_ptr<Framework::FileSys::IFileSystem>(new Proxy(files)); });
        // Comes after the registration, so that the next file system is made by the new factory.
        Framework::FileSys::CFileSystem::Reset();
        Framework::Noti::NotiCenter::AddStaticListener(
            Framework::Noti::FrameworkNotis::ASSET_REQUEST_FINISHED, m_ledgerListener);
    }

    ~AssetTest() override {
        // Removed before the manager is disposed, so that a request finishing during the disposal
        // no longer adds to the ledger.
        Framework::Noti::NotiCenter::RemoveStaticListener(
            Framework::Noti::FrameworkNotis::ASSET_REQUEST_FINISHED, m_ledgerListener);
        AssetManager::Instance().Dispose();
        // Puts the real file system back and drops the lambda that held this.
        Framework::FileSys::CFileSystem::RegisterFileSystemClass(
            std::string(Framework::FileSys::CFileSystem::DEFAULT),
            [] { return std::make_unique<Framework::FileSys::FileSystem>(); });
        Framework::FileSys::CFileSystem::Reset();
    }

    // A bundle file (32 bytes of lead-in) holding the entries, each listed as an asset of it.
    std::shared_ptr<BundleFileInfo> AddBundle(const std::string& path, const Entries& entries,
                                              std::vector<std::string> deps = {}, bool writeFile = true) {
        auto info = std::make_shared<BundleFileInfo>();
        info->path = path;
        info->realPath = (dir / path).string();
        // Without the file the bundle is still listed, which lets a test look at an open that
        // fails.
        if (writeFile) WriteBundle(path, entries);
        files->bundles[path] = info;
        for (const auto& [name, bytes] : entries) {
            auto asset = std::make_shared<AssetFileInfo>();
            asset->path = name;
            asset->belongBundle = info;
            // An asset name used again in a later bundle moves to that bundle, as the map keeps
            // one owner for a name.
            files->assets[name] = asset;
        }
        BundleList list;
        // at() throws for an unknown path, so dependencies are added first: a bundle with deps
        // {"a"} needs an earlier AddBundle("a", ...).
        for (const std::string& d : deps) list.push_back(files->bundles.at(d));
        // A bundle without dependencies gets no entry, and its lookup returns null and not an
        // empty list.
        if (!deps.empty()) files->dependencies[path] = list;
        return info;
    }
    void WriteBundle(const std::string& path, const Entries& entries) {
        OrlaxEngine::AssetBundleBuilder builder;
        for (const auto& [name, bytes] : entries) builder.Add(name, bytes);
        fs::create_directories((dir / path).parent_path());
        // A failed assertion leaves only this function, so AddBundle would still list the bundle.
        ASSERT_TRUE(builder.WriteFile((dir / path).string(), 32));
    }
    std::string RealPath(const std::string& bundlePath) const { return (dir / bundlePath).string(); }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock->Advance(0.02);
            player.Step();
        }
    }

    AssetManager& mgr() { return AssetManager::Instance(); }

    // Every request that ever finished, in completion order.
    std::vector<AssetRequestPtr> ledger;
    std::vector<std::string> FinishedPaths() const {
        std::vector<std::string> out;
        for (auto& r : ledger) out.push_back(r->path());
        return out;
    }
    // Nothing referenced, nothing recorded, every bundle that opened is closed again.
    void ExpectNothingHeld() {
        // Call this once everything has been unloaded and the frames needed for closing have run.
        // The pools have to be empty both of loaded requests and of those still loading.
        auto& f = mgr().factory();
        EXPECT_TRUE(f.bundleRequestPool().loadedDict().empty());
        EXPECT_TRUE(f.bundleRequestPool().loadingDict().empty());
        EXPECT_TRUE(f.bundleAssetRequestPool().loadedDict().empty());
        EXPECT_TRUE(f.bundleAssetRequestPool().loadingDict().empty());
        // The ledger keeps the requests alive after the pools have let go of them, so their final
        // state can still be read.
        for (auto& r : ledger) {
            auto* ref = dynamic_cast<Framework::Asset::IReference*>(r.get());
            ASSERT_NE(ref, nullptr);
            EXPECT_EQ(ref->referenceCount(), 0) << r->path();
            // The pointer to a bundle can outlast the open bundle, so IsAlive() is asked and not
            // the pointer. Assets that are not bundles are passed over.
            if (auto bundle = r->asset(); bundle && dynamic_cast<OrlaxEngine::AssetBundle*>(bundle.get())) {
                EXPECT_FALSE(bundle->IsAlive()) << r->path() << " still open";
            }
        }
    }

    fs::path dir;
    // Shared with the proxies, so the maps last as long as any proxy that forwards to them.
    std::shared_ptr<FakeFileSystem> files = std::make_shared<FakeFileSystem>();
    std::shared_ptr<OrlaxEngine::ManualClock> clock = std::make_shared<OrlaxEngine::ManualClock>();
    OrlaxEngine::Player player{clock};

private:
    // The file system the factory makes, forwarding to the test's maps.
    class Proxy : public Framework::FileSys::EmptyFileSystem {
    public:
        explicit Proxy(std::shared_ptr<FakeFileSystem> f) : m_f(std::move(f)) {}
        bool BundleExists(std::string_view p) override { return m_f->BundleExists(p); }
        bool AssetExists(std::string_view p) override { return m_f->AssetExists(p); }
        bool TryGetAssetFileInfo(std::string_view p, std::shared_ptr<AssetFileInfo>& i) override {
            return m_f->TryGetAssetFileInfo(p, i);
        }
        bool TryGetBundleFileInfo(std::string_view p, std::shared_ptr<BundleFileInfo>& i) override {
            return m_f->TryGetBundleFileInfo(p, i);
        }
        const BundleList* GetBundleDependencies(std::string_view p) override {
            return m_f->GetBundleDependencies(p);
        }

    private:
        std::shared_ptr<FakeFileSystem> m_f;
    };

    // Kept as a member because the same listener object is needed again to remove it.
    // Notifications with other data fail the cast and are ignored.
    Framework::Noti::NotiListener m_ledgerListener{[this](Framework::Noti::INotification& n) {
        if (auto* r = dynamic_cast<Framework::Noti::Notification<AssetRequestPtr>*>(&n))
            ledger.push_back(r->data);
    }};
};

}  // namespace assettest
