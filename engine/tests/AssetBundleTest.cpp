/*
 * Builds small bundles, writes them to disk and checks how AssetBundle opens, reads and refuses
 * them. The fixture prepares one builder with a text, an empty and a binary entry; a test calls
 * Build, may damage the resulting bytes, and passes them through Write to get a path to open. The
 * bundle starts 32 bytes into the file, so the same offset has to be given when loading.
 */
#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleBuilder.h"
#include "engine/detail/Crc32.h"
#include "engine/objects/Ref.h"

using namespace OrlaxEngine;
using enginetest::EngineTest;
namespace fs = std::filesystem;

namespace {

class BundleTest : public EngineTest {
protected:
    BundleTest() {
        // The directory carries the test's name and is emptied first, so tests do not see one
        // another's files.
        dir = fs::path(ORVANE_BINARY_DIR) / "engine_tests_tmp" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        builder.Add("Assets/Lua/Main.bytes", "print('hi')");
        builder.Add("assets/empty.txt", "");
        // The length is given because the first byte is zero, where a plain C string would end.
        builder.Add("assets/binary.bin", std::string("\0\1\2\xff", 4));
    }
    std::string Write(const std::string& bytes) {
        std::string path = (dir / "b.bundle").string();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // written out before its path is returned. A second call in the same test overwrites it.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    fs::path dir;
    AssetBundleBuilder builder;
};

}  // namespace

TEST_F(BundleTest, RoundTripAtAnOffset) {
    EXPECT_FALSE(builder.Add("ASSETS/EMPTY.TXT", "dup"));  // names fold to lower case
    std::string path = Write(builder.Build(32));
    auto b = AssetBundle::LoadFromFile(path, 0, 32);
    ASSERT_NE(b, nullptr);
    // Names come back sorted and in lower case, not in the order they were added.
    EXPECT_EQ(b->GetAllAssetNames(),
              (std::vector<std::string>{"assets/binary.bin", "assets/empty.txt", "assets/lua/main.bytes"}));
    EXPECT_EQ(b->LoadText("assets/lua/main.bytes"), "print('hi')");
    EXPECT_EQ(b->LoadText("Assets/Lua/Main.bytes"), "print('hi')");
    EXPECT_EQ(b->LoadBytes("assets/binary.bin"), (std::vector<std::uint8_t>{0, 1, 2, 255}));
    EXPECT_EQ(b->LoadText("assets/empty.txt"), "");
    EXPECT_FALSE(b->Contains("assets/none"));
    // A missing entry gives nullopt, which keeps it apart from the empty entry above.
    EXPECT_EQ(b->LoadBytes("assets/none"), std::nullopt);

    // A checksum argument of 0, as used above, asks for no comparison; here the right value is
    // accepted and one off by 1 is refused.
    EXPECT_NE(AssetBundle::LoadFromFile(path, b->crc(), 32), nullptr);
    LogCapture log;
    EXPECT_EQ(AssetBundle::LoadFromFile(path, b->crc() + 1, 32), nullptr);
    EXPECT_EQ(AssetBundle::LoadFromFile(path, 0, 0), nullptr);  // wrong offset
    EXPECT_EQ(log.Count(LogType::Error), 2u);

    Ref<AssetBundle> ref(b.get());
    b->Unload(true);
    // The Ref turns false on unload even though b still holds the object.
    EXPECT_FALSE(ref);
    EXPECT_FALSE(b->Contains("assets/empty.txt"));
}

TEST_F(BundleTest, AsynchronousOpenCompletesAtNextFrame) {
    std::string path = Write(builder.Build(32));
    auto request = AssetBundle::LoadFromFileAsync(path, 0, 32);
    bool called = false;
    request->OnCompleted([&](AsyncOperation&) { called = true; });
    // Nothing is delivered before the next frame, even for a file that is already there.
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(request->assetBundle(), nullptr);
    Frame();
    EXPECT_TRUE(request->isDone());
    EXPECT_TRUE(called);
    EXPECT_FLOAT_EQ(request->progress(), 1.0f);
    ASSERT_NE(request->assetBundle(), nullptr);
    EXPECT_EQ(request->assetBundle()->LoadText("assets/lua/main.bytes"), "print('hi')");

    LogCapture log;
    auto missing = AssetBundle::LoadFromFileAsync((dir / "absent").string(), 0, 32);
    Frame();
    // A missing file completes the request too; the null bundle is how the failure shows.
    EXPECT_TRUE(missing->isDone());
    EXPECT_EQ(missing->assetBundle(), nullptr);
}

TEST_F(BundleTest, CorruptBundlesAreRejected) {
    const std::string good = builder.Build(32);
    const std::size_t header = 32, index = 64;  // file positions of the header and the index
    struct Case {
        const char* what;
        std::string bytes;
    };
    auto patched = [&](std::size_t at, char value) {
        std::string s = good;
        s[at] = value;
        return s;
    };
    auto withU32 = [&](std::size_t at, std::uint32_t v) {
        std::string s = good;
        // Stored low byte first: version 2 becomes the bytes 2, 0, 0, 0.
        for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    // A stored name that is not lower case, with the index checksum made to match: lookups fold
    // case, so such an entry could be listed but never read.
    auto upperCaseName = [&] {
        std::string s = patched(index + 2, 'A');
        std::uint32_t indexSize = 0;
        // The cast to an unsigned byte stops values from 0x80 up being sign-extended over the
        // higher bytes of the sum.
        for (int i = 0; i < 4; ++i) indexSize |= std::uint32_t(std::uint8_t(s[header + 16 + i])) << (8 * i);
        const std::uint32_t crc = detail::Crc32(s.data() + index, indexSize);
        for (int i = 0; i < 4; ++i) s[header + 20 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
        return s;
    };
    const Case cases[] = {
        {"bad magic", patched(header, 'X')},
        {"stored name not lower case", upperCaseName()},
        {"future version", withU32(header + 8, 2)},
        {"huge entry count", withU32(header + 12, 0xFFFFFFFFu)},
        {"index larger than the file", withU32(header + 16, 0x7FFFFFFFu)},
        {"index byte flipped", patched(index + 3, 'Z')},
        {"truncated data", good.substr(0, good.size() - 2)},
        {"truncated header", good.substr(0, header + 10)},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case ties the single expected error to that damage alone.
        LogCapture log;
        EXPECT_EQ(AssetBundle::LoadFromFile(Write(c.bytes), 0, 32), nullptr);
        EXPECT_EQ(log.Count(LogType::Error), 1u);
    }

    // Damage inside one entry's bytes is found when that entry is read.
    std::string damaged = good;
    damaged[damaged.size() - 1] ^= 0x20;  // last byte of the last entry in data order
    auto b = AssetBundle::LoadFromFile(Write(damaged), 0, 32);
    ASSERT_NE(b, nullptr);
    LogCapture log;
    EXPECT_EQ(b->LoadText("assets/lua/main.bytes"), std::nullopt);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    // The damage stays confined to its entry: the others can still be read.
    EXPECT_EQ(b->LoadBytes("assets/binary.bin"), (std::vector<std::uint8_t>{0, 1, 2, 255}));
}
