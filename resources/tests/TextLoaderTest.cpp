/*
 * Exercises CTextLoader, a static front that picks a loader and forwards text, byte and
 * asynchronous loads to it. By default text comes from asset bundles, where loads hold references
 * that must be matched by UnloadFile; a file named "DI/TextLoader.txt" can select a loader that
 * reads plain files instead. The fixture builds the bundles, moves into the test folder and resets
 * the front so that the choice is made afresh. Tests of the default loader end by checking that no
 * asset is still held.
 */
#include <filesystem>
#include <fstream>

#include "engine/assets/Assets.h"
#include "resources/CTextLoader.h"
#include "resources/LocalTextLoader.h"
#include "resources/TextLoader.h"
#include "testing/assets/AssetTestFixture.h"

using namespace assettest;
using namespace OrlaxEngine;
using Framework::Asset::CTextLoader;
using Framework::Asset::TextCallback;

namespace {

// Runs in the test's own folder, where "DI/TextLoader.txt" may be written.
class TextLoaderTest : public AssetTest {
protected:
    void SetUp() override {
        AddBundle("bundles/cfg.bundle", {{"Assets/InBundle/Config/a.xml", "\xEF\xBB\xBF<a/>"},
                                         {"Assets/InBundle/Config/b.txt", "bee"}});
        // Registered without its file on disk, so the path is known but loading it fails.
        AddBundle("bundles/gone.bundle", {{"Assets/InBundle/Config/gone.txt", "x"}}, {}, /*writeFile=*/false);
        m_cwd = fs::current_path();
        // The indirection file has a relative path, so the working directory must be the test
        // folder before a loader is chosen.
        fs::current_path(dir);
        CTextLoader::Reset();
    }
    void TearDown() override {
        // Drops the loader chosen in this folder, so the next test does not inherit it.
        CTextLoader::Reset();
        fs::current_path(m_cwd);
    }
    void WriteFile(const std::string& path, const std::string& bytes) {
        // A bare name such as "plain.txt" has an empty parent, which is not a directory that can
        // be created; "." stands in for it.
        fs::create_directories(fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The callback keeps a reference to the vector and the bare tag pointer, so both must outlive
    // any pending load. Entries read "tag:text".
    static TextCallback Collect(std::vector<std::string>& out, const char* tag) {
        return TextCallback(
            [&out, tag](const std::string& text) { out.push_back(std::string(tag) + ":" + text); });
    }

private:
    fs::path m_cwd;
};

}  // namespace

TEST_F(TextLoaderTest, DefaultLoaderReadsTextAssetsAndPairsEveryLoadWithAnUnload) {
    EXPECT_NE(dynamic_cast<Framework::Asset::TextLoader*>(&CTextLoader::CheckInstance()), nullptr);
    EXPECT_EQ(CTextLoader::LoadAllText("Assets/InBundle/Config/a.xml"), "<a/>");
    auto bytes = CTextLoader::LoadAllBytes("Assets/InBundle/Config/a.xml");
    ASSERT_TRUE(bytes);
    // Three mark bytes plus the four of "<a/>". LoadAllText strips the mark, LoadAllBytes does
    // not.
    EXPECT_EQ(bytes->size(), 7u);  // the byte-order mark stays in the bytes
    CTextLoader::UnloadFile("Assets/InBundle/Config/a.xml");
    // The text load and the byte load took one reference each, so a single unload must leave the
    // request alive.
    EXPECT_TRUE(mgr().ContainsAssetRequest("Assets/InBundle/Config/a.xml"));
    CTextLoader::UnloadFile("Assets/InBundle/Config/a.xml");

    LogCapture log;
    EXPECT_EQ(CTextLoader::LoadAllText("Assets/none.txt"), "");
    EXPECT_EQ(CTextLoader::LoadAllBytes("Assets/none.txt"), std::nullopt);
    EXPECT_EQ(CTextLoader::LoadAllText("Assets/InBundle/Config/gone.txt"), "");
    EXPECT_EQ(log.Count(LogType::Error), 3u);  // two unknown paths, one bundle that does not open
    // A known path whose bundle fails still holds a reference, unlike the unknown paths above,
    // which need no unload.
    CTextLoader::UnloadFile("Assets/InBundle/Config/gone.txt");

    // While the path is loading asynchronously there is no text yet.
    mgr().LoadAssetAsync<TextAsset>("Assets/InBundle/Config/b.txt");
    // The load returns "" instead of waiting, yet it takes a reference of its own. That is why two
    // unloads follow.
    EXPECT_EQ(CTextLoader::LoadAllText("Assets/InBundle/Config/b.txt"), "");
    Frames(1);
    CTextLoader::UnloadFile("Assets/InBundle/Config/b.txt");
    CTextLoader::UnloadFile("Assets/InBundle/Config/b.txt");
    ExpectNothingHeld();
}

TEST_F(TextLoaderTest, AsynchronousCallbacksRunOncePerWaitingCallback) {
    const char* path = "Assets/InBundle/Config/b.txt";
    std::vector<std::string> calls;
    TextCallback first = Collect(calls, "1");
    TextCallback second = Collect(calls, "2");
    CTextLoader::LoadAllTextAsync(path, first);
    CTextLoader::LoadAllTextAsync(path, first);  // equal callback: called once
    CTextLoader::LoadAllTextAsync(path, second);
    CTextLoader::LoadAllTextAsync(path, TextCallback());  // nothing at all, no reference
    // Even with the bundle on disk, nothing is delivered until a frame has been stepped.
    EXPECT_TRUE(calls.empty());
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"1:bee", "2:bee"}));

    calls.clear();
    CTextLoader::LoadAllTextAsync(path, second);  // already loaded: before returning
    EXPECT_EQ(calls, std::vector<std::string>{"2:bee"});
    // Two loads with the first callback and two with the second make four. Merging equal callbacks
    // saves a call, not a reference.
    for (int i = 0; i < 4; ++i) CTextLoader::UnloadFile(path);  // one per load that started
    ExpectNothingHeld();
}

TEST_F(TextLoaderTest, FailedAsynchronousLoadCallsNobodyAndForgetsItsCallbacks) {
    const char* path = "Assets/InBundle/Config/gone.txt";
    std::vector<std::string> calls;
    CTextLoader::LoadAllTextAsync(path, Collect(calls, "early"));
    Frames(2);
    EXPECT_TRUE(calls.empty());
    CTextLoader::UnloadFile(path);

    // Makes the same path loadable. Had the failed load kept its callback, "early:back" would show
    // up beside the late one.
    WriteBundle("bundles/gone.bundle", {{path, "back"}});
    CTextLoader::LoadAllTextAsync(path, Collect(calls, "late"));
    Frames(2);
    EXPECT_EQ(calls, std::vector<std::string>{"late:back"});
    CTextLoader::UnloadFile(path);
    ExpectNothingHeld();
}

TEST_F(TextLoaderTest, IndirectionFileChoosesThePlainFileLoader) {
    // The trailing newline must not become part of the class name.
    WriteFile("DI/TextLoader.txt", "Framework.Asset.LocalTextLoader\n");
    WriteFile("plain.txt", "\xEF\xBB\xBFplain");
    // Explicit lengths are needed because the text contains zero bytes, which would end a plain
    // literal early. This is UTF-16, low byte first: 77 00 is "w" and E9 00 is U+00E9, which
    // becomes C3 A9 in UTF-8.
    WriteFile("wide.txt", std::string("\xFF\xFEw\0\xE9\0", 6));
    // High byte first, with a surrogate pair: D83D and DE00 combine to U+1F600, four bytes in
    // UTF-8.
    WriteFile("wide-be.txt", std::string("\xFE\xFF\0w\xD8\x3D\xDE\x00", 8));
    // The UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF FE, so the longer one has to be
    // recognized first.
    WriteFile("wide32.txt", std::string("\xFF\xFE\0\0w\0\0\0\x00\xF6\x01\0", 12));
    // The last unit is 0x110000, one past the highest code point, and is replaced by U+FFFD, or EF
    // BF BD.
    WriteFile("wide32-be.txt", std::string("\0\0\xFE\xFF\0\0\0w\0\0\0\xE9\0\x11\0\0", 16));
    EXPECT_NE(dynamic_cast<Framework::Asset::LocalTextLoader*>(&CTextLoader::CheckInstance()), nullptr);
    EXPECT_EQ(CTextLoader::LoadAllText("plain.txt"), "plain");
    EXPECT_EQ(CTextLoader::LoadAllText("wide.txt"), "w\xC3\xA9");
    EXPECT_EQ(CTextLoader::LoadAllText("wide-be.txt"), "w\xF0\x9F\x98\x80");
    EXPECT_EQ(CTextLoader::LoadAllText("wide32.txt"), "w\xF0\x9F\x98\x80");
    EXPECT_EQ(CTextLoader::LoadAllText("wide32-be.txt"), "w\xC3\xA9\xEF\xBF\xBD");  // past U+10FFFF
    EXPECT_EQ(CTextLoader::LoadAllBytes("plain.txt")->size(), 8u);
    std::vector<std::string> calls;
    CTextLoader::LoadAllTextAsync("plain.txt", Collect(calls, "f"));
    // Plain files are delivered before the call returns, with no frame stepped.
    EXPECT_EQ(calls, std::vector<std::string>{"f:plain"});
    CTextLoader::UnloadFile("plain.txt");
    // A missing file throws here, whereas the default loader logs an error and returns an empty
    // result.
    EXPECT_THROW(CTextLoader::LoadAllText("missing.txt"), std::filesystem::filesystem_error);
    EXPECT_THROW(CTextLoader::LoadAllBytes("missing.txt"), std::filesystem::filesystem_error);
}

TEST_F(TextLoaderTest, UnknownClassNameFallsBackToTheDefaultWithAnError) {
    WriteFile("DI/TextLoader.txt", "Nope.Loader");
    // Capture has to start before CheckInstance, since choosing the loader is what logs the error.
    LogCapture log;
    EXPECT_NE(dynamic_cast<Framework::Asset::TextLoader*>(&CTextLoader::CheckInstance()), nullptr);
    EXPECT_TRUE(log.Has(LogType::Error,
                        "CTextLoader unknown text loader class: Nope.Loader, using "
                        "Framework.Asset.TextLoader"));
}
