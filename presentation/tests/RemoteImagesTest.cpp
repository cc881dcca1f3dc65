// Remote pictures over a loopback server: one download per address however many wait, a disk
// cache keyed by the address's hash and checked against the address, text downloads, screen
// captures and the file-named copies of WebRequestImage.
#include <gtest/gtest.h>
#include <unistd.h>

// clang-format off
// libjpeg needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Texture.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRectTransform.h"
#include "presentation/remote/AsyncBufferDownload.h"
#include "presentation/remote/AsyncImageDownload.h"
#include "presentation/remote/AsyncScreenShot.h"
#include "presentation/remote/PngText.h"
#include "presentation/remote/RemotePicture.h"
#include "presentation/remote/WebRequestImage.h"
#include "testing/http/TestHttpServer.h"

namespace {

namespace fs = std::filesystem;
using OrlaxEngine::Zorvid;
using Orvane::Testing::TestHttpServer;
using Orvane::Testing::TestResponse;
using UI::AsyncImageDownload;

// Fills a w × h texture with one colour and returns its PNG encoding as a string, the form in
// which the test server takes file bodies.
std::string Png(int w, int h, OrlaxEngine::Color32 c) {
    OrlaxEngine::Texture2D t(w, h);
    t.SetPixels32(std::vector<OrlaxEngine::Color32>(static_cast<std::size_t>(w) * h, c));
    const auto png = t.EncodeToPNG();
    return std::string(png.begin(), png.end());
}

// Compresses a w × h picture in memory, with each sample at 200. libjpeg's standard error manager
// ends the process on a fatal error, so there is no failure result to check.
std::string Jpeg(int w, int h) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // The error manager has to be in place before jpeg_create_compress, which can already report
    // errors through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Given a null buffer, libjpeg allocates and grows its own. The pointer and the size are final
    // only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults are derived from in_color_space, so the colour space must be set before this
    // call.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    // One row serves for the whole picture because all rows are alike; at three samples a pixel, a
    // width of 8 needs 24 bytes.
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * 3, 200);
    // libjpeg advances next_scanline itself. Every row must be written before
    // jpeg_finish_compress, which treats a short picture as an error.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<char*>(out), size);
    jpeg_destroy_compress(&info);
    // The output buffer belongs to the caller: jpeg_destroy_compress leaves it alone, so it is
    // freed here, after the bytes were copied.
    std::free(out);
    return bytes;
}

// A small JPEG whose header claims w × h: a picture bomb's shape (a few bytes, a huge size).
std::string ClaimedJpeg(int w, int h) {
    std::string j = Jpeg(8, 8);
    // Finds the baseline frame header, searching from past the two-byte start marker. After this
    // marker come two length bytes and one precision byte, so the height starts at +5 and the
    // width at +7, high byte first. 8192 is 0x2000 and is written as 0x20, 0x00.
    const std::size_t sof = j.find("\xFF\xC0", 2);
    j[sof + 5] = static_cast<char>(h >> 8);
    j[sof + 6] = static_cast<char>(h & 0xFF);
    j[sof + 7] = static_cast<char>(w >> 8);
    j[sof + 8] = static_cast<char>(w & 0xFF);
    return j;
}

// The conversion to unsigned bytes keeps the bit pattern, so bytes above 127, such as the first
// one of a PNG, survive.
std::vector<std::uint8_t> BytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

// Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty string
// rather than an error.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The code also selects the cache file through CacheFile, so a hash that changed between builds
// would no longer find files written earlier. Hence the fixed numbers.
TEST(AsyncImageDownloadHashTest, CodesAreStableAcrossRuns) {
    EXPECT_EQ(AsyncImageDownload::GetCodeByUrl(""), 371857150);
    EXPECT_EQ(AsyncImageDownload::GetCodeByUrl("abc"), 1099313834);
    // Codes are signed and an ordinary address can give a negative one, so the sign cannot be used
    // to mark a failure.
    EXPECT_EQ(AsyncImageDownload::GetCodeByUrl("http://127.0.0.1/a.png"), -311476758);
    EXPECT_EQ(AsyncImageDownload::GetCodeByUrl("鱼"), 371993554);  // one UTF-16 unit
}

// Gives each test its own data directory, loopback server and manually driven player, so that
// cache files and request counts start from nothing.
class RemoteImagesTest : public ::testing::Test {
protected:
    RemoteImagesTest() {
        OrlaxEngine::Debug::SetEcho(false);
        // The data path is shared by the whole process; the old value is kept for the destructor
        // to put back.
        m_previous = OrlaxEngine::Application::persistentDataPath();
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for tests within one process.
        dir = fs::temp_directory_path() /
              ("remote_images_" + std::to_string(::getpid()) + "_" + std::to_string(s_count++));
        fs::create_directories(dir);
        OrlaxEngine::Application::SetPersistentDataPath(dir.string());
        server.AddFile("/a.png", Png(4, 2, {10, 20, 30, 255}));
        server.AddFile("/b.png", Png(3, 3, {1, 2, 3, 255}));
        server.AddFile("/text.txt", "hello, fisher");
    }
    ~RemoteImagesTest() override {
        // The loader goes first, while the data path still points at this test's directory and the
        // server and player members still exist; members are destroyed only after this body.
        AsyncImageDownload::DestroyInstance();
        OrlaxEngine::Application::SetPersistentDataPath(m_previous);
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Moves engine time on by 20 ms and runs one step. The clock is manual, so engine time stands
    // still between calls.
    void Frame() {
        clock->Advance(0.02);
        player.Step();
    }
    // Frames until done; the transfers run on the HTTP layer's threads in real time.
    bool Until(const std::function<bool()>& done) {
        // Gives up after 2000 turns: 40 seconds of engine time and, at 2 ms of sleep each, at
        // least 4 seconds of real time.
        for (int i = 0; i < 2000; ++i) {
            // Tested before the frame, so a condition that already holds uses up no frame.
            if (done()) return true;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One last look, since the final frame of the loop may have met the condition.
        return done();
    }
    std::string Url(const char* path) const { return server.Url(path); }

    // One answer as a callback received it. The result codes seen in these tests are 1 for a
    // picture, 2 for a refused connection, 3 for an error status and 4 for data that does not
    // decode.
    struct Heard {
        int result;
        AsyncImageDownload::Sprite sprite;
    };
    // The callback holds a reference to the list, so the list must outlive the request. Answers
    // are appended, which makes a callback that ran twice show up as an extra entry.
    AsyncImageDownload::Callback Into(std::vector<Heard>& heard) {
        return [&heard](int r, const AsyncImageDownload::Sprite& s) { heard.push_back({r, s}); };
    }

    fs::path dir;
    TestHttpServer server;
    // Declared before the player, which is built from it: members are initialised in the order of
    // declaration.
    std::shared_ptr<OrlaxEngine::ManualClock> clock = std::make_shared<OrlaxEngine::ManualClock>();
    OrlaxEngine::Player player{clock};

private:
    std::string m_previous;
    static inline int s_count = 0;
};

TEST(RemotePictureTest, DownloadedPicturesAreBoundedAndTruncatedOrDamagedDataIsRefused) {
    const std::string png = Png(5, 4, {9, 8, 7, 255});
    std::string badAncillaryCrc = Png(5, 4, {9, 8, 7, 255});
    {
        auto stamped = UI::detail::WithText(BytesOf(badAncillaryCrc), "Comment", "x");
        // A PNG's end chunk takes 12 bytes (length 4, type 4, no data, checksum 4), so the byte
        // just before it closes the text chunk. The pixel data stays intact.
        stamped[stamped.size() - 12 - 1] ^= 0xFF;  // the last byte of the text chunk's checksum
        badAncillaryCrc.assign(stamped.begin(), stamped.end());
    }
    const std::string jpeg = Jpeg(16, 16);
    // The side limit is 4096: 4096 x 1 passes, while 4097 on either side fails. The claim of 4096
    // x 4096 is within that limit and so must fail for want of data. The cuts remove a JPEG's
    // two-byte end marker, a PNG's 12-byte end chunk, or that chunk and 8 bytes before it.
    const struct {
        const char* what;
        std::string bytes;
        bool taken;
    } cases[] = {
        {"a PNG", png, true},
        {"a JPEG", jpeg, true},
        {"a JPEG at the widest side", Jpeg(4096, 1), true},
        {"a JPEG one wider", Jpeg(4097, 1), false},
        {"a PNG one taller", Png(1, 4097, {1, 1, 1, 255}), false},
        {"a JPEG header claiming 8192 x 8192", ClaimedJpeg(8192, 8192), false},
        {"a JPEG header claiming 4096 x 4096 over too little data", ClaimedJpeg(4096, 4096), false},
        {"a truncated JPEG", jpeg.substr(0, jpeg.size() * 2 / 3), false},
        {"a JPEG without its end marker", jpeg.substr(0, jpeg.size() - 2), false},
        {"a truncated PNG", png.substr(0, png.size() - 20), false},
        {"a PNG without its end chunk", png.substr(0, png.size() - 12), false},
        {"a PNG with a damaged text chunk", badAncillaryCrc, false},
    };
    for (const auto& c : cases) {
        // A fresh image for each case, so nothing decoded earlier can carry over.
        OrlaxEngine::DecodedImage image;
        EXPECT_EQ(UI::RemotePicture::DecodeHere(BytesOf(c.bytes), image), c.taken) << c.what;
    }
}

TEST_F(RemoteImagesTest, APictureBombIsRefusedOffTheMainThreadAndAJpegStillArrives) {
    // The claimed size is about 67 million pixels, or 268 MB at four bytes each, from a body made
    // for 8 x 8.
    server.AddFile("/bomb.jpg", ClaimedJpeg(8192, 8192));
    // 60 bytes hold the 8-byte signature, the 25-byte header chunk and 27 bytes more: the size can
    // be read but the pixels are incomplete.
    server.AddFile("/cut.png", Png(40, 30, {5, 6, 7, 255}).substr(0, 60));
    server.AddFile("/c.jpg", Jpeg(8, 6));
    auto& loader = AsyncImageDownload::Instance();
    std::vector<Heard> bomb, cut, good;
    loader.GetImageAsync(Url("/bomb.jpg"), Into(bomb));
    loader.GetImageAsync(Url("/cut.png"), Into(cut));
    loader.GetImageAsync(Url("/c.jpg"), Into(good));
    // Before the limit this took seconds of decoding and encoding, longer than the frames given.
    ASSERT_TRUE(Until([&] { return !bomb.empty() && !cut.empty() && !good.empty(); }));
    EXPECT_EQ(bomb[0].result, 4);
    EXPECT_EQ(bomb[0].sprite, nullptr);
    EXPECT_EQ(cut[0].result, 4);
    EXPECT_NE(UI::RemotePicture::LastDecodeThread(), std::this_thread::get_id());
    // A default thread id stands for no thread. Without this check the one above would also pass
    // if no decode had been recorded.
    EXPECT_NE(UI::RemotePicture::LastDecodeThread(), std::thread::id());
    ASSERT_EQ(good[0].result, 1);
    EXPECT_EQ(good[0].sprite->rect, OrlaxEngine::Rect(0, 0, 8, 6));
    EXPECT_EQ(loader.GetCacheCount(), 1);  // the good picture only
    // The starting size differs from the picture's, so a width of 8 afterwards can only come from
    // the cache file.
    OrlaxEngine::Texture2D cached(2, 2);
    EXPECT_TRUE(cached.LoadImage(
        BytesOf(ReadFile(AsyncImageDownload::CacheFile(AsyncImageDownload::GetCodeByUrl(Url("/c.jpg")))))));
    EXPECT_EQ(cached.width, 8);

    // The file-named copy refuses the bomb too, and shows nothing.
    auto* go = Zorvid::Create("bomb");
    go->AddComponent<OrlaxEngine::RectTransform>();
    auto* image = go->AddComponent<OrlaxEngine::UI::Image>();
    go->AddComponent<WebRequestImage>()->DownLoadSprite(Url("/bomb.jpg"));
    // The first request came from the loader above. The second shows that this component fetches
    // for itself instead of reusing the loader's refusal.
    ASSERT_TRUE(Until([&] { return server.RequestCount("/bomb.jpg") == 2; }));
    // The count tells that the request reached the server, not that its answer was handled, so
    // more frames run before checking that nothing appeared.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(image->sprite, nullptr);
    EXPECT_FALSE(fs::exists(dir / "DownloadImage" / "bomb.jpg"));
}

TEST_F(RemoteImagesTest, WaitersOfOneAddressShareOneDownloadAndLaterCallsAnswerAtOnce) {
    auto& loader = AsyncImageDownload::Instance();
    ASSERT_NE(Zorvid::Find(AsyncImageDownload::OBJECT_NAME), nullptr);
    EXPECT_TRUE(fs::is_directory(AsyncImageDownload::path()));
    std::vector<Heard> first, second, third;
    loader.GetImageAsync(Url("/a.png"), Into(first));
    // Asked before any frame has run, so the first download is still under way and this caller
    // joins it.
    loader.GetImageAsync(Url("/a.png"), Into(second));
    ASSERT_TRUE(Until([&] { return !first.empty(); }));
    // Further frames would bring out a callback that is called a second time; both lists must
    // still hold one answer.
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].result, 1);
    ASSERT_NE(first[0].sprite, nullptr);
    // The pointers are compared: both waiters get the same sprite object, not two decoded copies.
    EXPECT_EQ(first[0].sprite, second[0].sprite);
    EXPECT_EQ(first[0].sprite->rect, OrlaxEngine::Rect(0, 0, 4, 2));
    // The loader puts the pivot at the corner, whereas WebRequestImage centres it at (0.5, 0.5).
    EXPECT_EQ(first[0].sprite->pivot, OrlaxEngine::Vector2(0, 0));
    EXPECT_EQ(server.RequestCount("/a.png"), 1u);

    loader.GetImageAsync(Url("/a.png"), Into(third));  // loaded: answered inside the call
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0].sprite, first[0].sprite);
    EXPECT_EQ(loader.GetImageFromCache(Url("/a.png")), first[0].sprite);
    // The lookup takes either the address or its code, and both lead to the same sprite.
    EXPECT_EQ(loader.GetImageFromCache(AsyncImageDownload::GetCodeByUrl(Url("/a.png"))), first[0].sprite);
    EXPECT_EQ(loader.GetCacheCount(), 1);
    EXPECT_TRUE(
        fs::is_regular_file(AsyncImageDownload::CacheFile(AsyncImageDownload::GetCodeByUrl(Url("/a.png")))));
}

TEST_F(RemoteImagesTest, AnErrorStatusReachesEveryWaiterAndLeavesNoFile) {
    auto& loader = AsyncImageDownload::Instance();
    std::vector<Heard> heard;
    const std::string missing = Url("/missing.png");
    loader.GetImageAsync(missing, Into(heard));
    loader.GetImageAsync(missing, Into(heard));
    ASSERT_TRUE(Until([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard[0].result, 3);
    EXPECT_EQ(heard[0].sprite, nullptr);
    EXPECT_EQ(loader.GetCacheCount(), 0);
    // Nothing is remembered: the next request tries again.
    loader.GetImageAsync(missing, Into(heard));
    ASSERT_TRUE(Until([&] { return heard.size() == 3; }));
    // Three calls make two requests: the first two shared one and the third started its own.
    EXPECT_EQ(server.RequestCount("/missing.png"), 2u);

    // Emptied so that the wait below ends on the new answer and not on the old ones.
    heard.clear();
    // With the connection refused there is no HTTP status to report, so the result is 2 and not
    // the 3 of an error status.
    loader.GetImageAsync("http://127.0.0.1:" + std::to_string(TestHttpServer::RefusedPort()) + "/x.png",
                         Into(heard));
    ASSERT_TRUE(Until([&] { return !heard.empty(); }));
    EXPECT_EQ(heard[0].result, 2);
}

TEST_F(RemoteImagesTest, TheDiskCacheServesANewProcessAndIsCheckedAgainstTheAddress) {
    std::vector<Heard> heard;
    AsyncImageDownload::Instance().GetImageAsync(Url("/a.png"), Into(heard));
    ASSERT_TRUE(Until([&] { return !heard.empty(); }));
    AsyncImageDownload::DestroyInstance();  // as a new process: nothing in memory

    heard.clear();
    AsyncImageDownload::Instance().GetImageAsync(Url("/a.png"), Into(heard));
    ASSERT_TRUE(Until([&] { return !heard.empty(); }));
    EXPECT_EQ(heard[0].result, 1);
    EXPECT_EQ(heard[0].sprite->rect.width, 4);
    EXPECT_EQ(server.RequestCount("/a.png"), 1u);  // read from the file

    // A cache file under this address's hash that was written for another address (a hash
    // shared by two addresses) is not shown for this one: it is fetched again.
    const std::string file = AsyncImageDownload::CacheFile(AsyncImageDownload::GetCodeByUrl(Url("/b.png")));
    // Puts the 4 x 2 picture where the 3 x 3 one belongs. The width of 3 checked below therefore
    // proves a real download. copy_file throws if the target exists, so this must come before the
    // first request for /b.png.
    fs::copy_file(AsyncImageDownload::CacheFile(AsyncImageDownload::GetCodeByUrl(Url("/a.png"))), file);
    heard.clear();
    AsyncImageDownload::Instance().GetImageAsync(Url("/b.png"), Into(heard));
    ASSERT_TRUE(Until([&] { return !heard.empty(); }));
    EXPECT_EQ(heard[0].sprite->rect.width, 3);
    EXPECT_EQ(server.RequestCount("/b.png"), 1u);

    // After ClearCache the files are gone and a new process downloads again; this one still
    // answers from memory.
    AsyncImageDownload::Instance().ClearCache();
    // The count follows the files on disk, not the memory table: it is 0 here while the next line
    // still finds the sprite.
    EXPECT_EQ(AsyncImageDownload::Instance().GetCacheCount(), 0);
    EXPECT_NE(AsyncImageDownload::Instance().GetImageFromCache(Url("/a.png")), nullptr);
    AsyncImageDownload::DestroyInstance();
    heard.clear();
    AsyncImageDownload::Instance().GetImageAsync(Url("/a.png"), Into(heard));
    ASSERT_TRUE(Until([&] { return !heard.empty(); }));
    // One request from the start of the test and one after the clearing; the answer in between
    // came from disk.
    EXPECT_EQ(server.RequestCount("/a.png"), 2u);
}

TEST_F(RemoteImagesTest, ADamagedCacheFileIsReplacedByAFreshDownload) {
    const std::string file = AsyncImageDownload::CacheFile(AsyncImageDownload::GetCodeByUrl(Url("/a.png")));
    // Made before the file is written, so that the cache directory is there to write into.
    AsyncImageDownload::Instance();
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the loader looks for it.
    std::ofstream(file, std::ios::binary) << "not a picture";
    std::vector<Heard> heard;
    AsyncImageDownload::Instance().GetImageAsync(Url("/a.png"), Into(heard));
    ASSERT_TRUE(Until([&] { return !heard.empty(); }));
    EXPECT_EQ(heard[0].result, 1);
    // One request shows that the bad file was not accepted as an answer and that the download ran
    // only once.
    EXPECT_EQ(server.RequestCount("/a.png"), 1u);
    EXPECT_NE(ReadFile(file), "not a picture");
}

TEST_F(RemoteImagesTest, AFailedCacheWriteStillAnswersTheWaiters) {
    // Starts capturing before the loader does its work, so that the warning about the failed write
    // is counted.
    OrlaxEngine::LogCapture log;
    const std::string file = AsyncImageDownload::CacheFile(AsyncImageDownload::GetCodeByUrl(Url("/a.png")));
    AsyncImageDownload::Instance();
    fs::create_directories(file + ".part");  // the temporary file cannot be made
    std::vector<Heard> heard;
    AsyncImageDownload::Instance().GetImageAsync(Url("/a.png"), Into(heard));
    ASSERT_TRUE(Until([&] { return !heard.empty(); }));
    EXPECT_EQ(heard[0].result, 1);
    EXPECT_NE(heard[0].sprite, nullptr);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(log.Count(OrlaxEngine::LogType::Warning), 1u);
}

TEST_F(RemoteImagesTest, TheMemoryTableIsBoundedAndAWithdrawnCallbackIsNotCalled) {
    auto& loader = AsyncImageDownload::Instance();
    // Room for one sprite: when /b.png arrives, /a.png has to leave the table.
    loader.memoryCapacity = 1;
    std::vector<Heard> heard, withdrawn;
    int tag = 0;
    // The address of a local variable serves as the listener's identity; its value is not used.
    loader.GetImageAsync(Url("/a.png"), Into(withdrawn), &tag);
    loader.GetImageAsync(Url("/a.png"), Into(heard));
    // Takes away only the callback registered with this tag. The other waiter for the same address
    // must still get its answer.
    loader.RemoveListener(Url("/a.png"), &tag);
    // The first picture has to be in the table before the second is asked for, otherwise the order
    // of removal would be open.
    ASSERT_TRUE(Until([&] { return heard.size() == 1; }));
    loader.GetImageAsync(Url("/b.png"), Into(heard));
    ASSERT_TRUE(Until([&] { return heard.size() == 2; }));
    EXPECT_TRUE(withdrawn.empty());
    EXPECT_EQ(loader.GetImageFromCache(Url("/a.png")), nullptr);
    EXPECT_NE(loader.GetImageFromCache(Url("/b.png")), nullptr);
}

TEST_F(RemoteImagesTest, TextDownloadsAndScreenCaptures) {
    auto* host = Zorvid::Create("host");
    auto* buffer = host->AddComponent<UI::AsyncBufferDownload>();
    std::vector<std::pair<int, std::string>> texts;
    buffer->DownLoadBuffer(Url("/text.txt"), [&](int r, const std::string& t) { texts.emplace_back(r, t); });
    buffer->DownLoadBuffer(Url("/none.txt"), [&](int r, const std::string& t) { texts.emplace_back(r, t); });
    ASSERT_TRUE(Until([&] { return texts.size() == 2; }));
    // The two downloads may finish in either order. Sorting by result code puts the success (1)
    // before the error status (3).
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts[0], std::make_pair(1, std::string("hello, fisher")));
    EXPECT_EQ(texts[1], std::make_pair(3, std::string()));

    // A known screen size lets the size of the capture be checked.
    OrlaxEngine::Screen::SetResolution(320, 200);
    std::shared_ptr<OrlaxEngine::Texture2D> shot;
    UI::AsyncScreenShot::Instance().GetScreenShotAsync(
        [&](std::shared_ptr<OrlaxEngine::Texture2D> t) { shot = std::move(t); });
    EXPECT_EQ(shot, nullptr);  // at the end of the frame, not in the call
    Frame();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width, 320);
    EXPECT_EQ(shot->height, 200);
    EXPECT_EQ(shot->format, OrlaxEngine::TextureFormat::RGB24);
    EXPECT_FALSE(shot->mipChain);
    EXPECT_NE(Zorvid::Find(UI::AsyncScreenShot::OBJECT_NAME), nullptr);
}

TEST_F(RemoteImagesTest, WebRequestImageKeepsAPngCopyUnderTheAddressFileName) {
    server.AddFile("/img/banner.jpg", Jpeg(8, 6));
    auto* go = Zorvid::Create("banner");
    go->AddComponent<OrlaxEngine::RectTransform>();
    auto* image = go->AddComponent<OrlaxEngine::UI::Image>();
    auto* web = go->AddComponent<WebRequestImage>();
    web->DownLoadSprite(Url("/img/banner.jpg"));
    ASSERT_TRUE(Until([&] { return image->sprite != nullptr; }));
    EXPECT_EQ(image->sprite->rect, OrlaxEngine::Rect(0, 0, 8, 6));
    EXPECT_EQ(image->sprite->pivot, OrlaxEngine::Vector2(0.5f, 0.5f));
    const fs::path copy = dir / "DownloadImage" / "banner.jpg";
    ASSERT_TRUE(fs::is_regular_file(copy));
    // The content decides, not the name: a JPEG came in and the copy is a PNG, though the file
    // keeps its .jpg ending.
    EXPECT_TRUE(OrlaxEngine::IsPng(reinterpret_cast<const std::uint8_t*>(ReadFile(copy).data()),
                                   ReadFile(copy).size()));

    // Cleared so that the check after the next call can only be met by that call.
    image->sprite = nullptr;
    web->DownLoadSprite(Url("/img/banner.jpg"));  // from the copy, in the call
    ASSERT_NE(image->sprite, nullptr);
    // Still one request after two calls, so the second picture did not come from the server.
    EXPECT_EQ(server.RequestCount("/img/banner.jpg"), 1u);

    std::string name, extension;
    // The name ends at the first dot and the extension at the second: b.tar.gz gives "b" and
    // ".tar", and ".gz" is dropped.
    EXPECT_TRUE(WebRequestImage::SplitFileName("http://h/a/b.tar.gz", name, extension));
    EXPECT_EQ(name + "|" + extension, "b|.tar");
    EXPECT_FALSE(WebRequestImage::SplitFileName("http://h/a/noextension", name, extension));
    // This and the backslash form below are refused because they do not give a plain file name
    // inside DownloadImage.
    EXPECT_FALSE(WebRequestImage::SplitFileName("http://h/a/..", name, extension));
    EXPECT_FALSE(WebRequestImage::SplitFileName("http://h/a\\..\\x.png", name, extension));
}

}  // namespace
