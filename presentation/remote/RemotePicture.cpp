/*
 * Decodes picture bytes on a job-system worker and hands the outcome to the main thread through
 * MainThreadQueue. The caller holds a shared picture whose fields stay untouched until the posted
 * step fills them in one go, so waiting on Ready() needs no lock. The mutex guards only the record
 * of which thread decoded last.
 */
#include "presentation/remote/RemotePicture.h"

#include <mutex>

#include "engine/jobs/JobSystem.h"
#include "engine/jobs/MainThreadQueue.h"

namespace UI {

namespace {

std::mutex s_threadLock;
std::thread::id s_lastThread;

}  // namespace

OrlaxEngine::WaitUntil RemotePicture::Ready() const {
    // The condition reads this object through a raw pointer, so the caller must keep its
    // shared_ptr while it waits.
    return OrlaxEngine::WaitUntil{[this] { return done; }};
}

bool RemotePicture::DecodeHere(const std::vector<std::uint8_t>& bytes, OrlaxEngine::DecodedImage& image) {
    {
        std::lock_guard lock(s_threadLock);
        s_lastThread = std::this_thread::get_id();
    }
    return OrlaxEngine::Texture2D::Decode(bytes.data(), bytes.size(), kMaxSide, kMaxPixels, image);
}

std::shared_ptr<RemotePicture> RemotePicture::Decode(std::vector<std::uint8_t> bytes, Encode encode) {
    auto picture = std::make_shared<RemotePicture>();
    OrlaxEngine::JobSystem::Default().QueueWorkItem([picture, encode, bytes = std::move(bytes)] {
        // The worker fills a result of its own; the main thread only sees it once handed over.
        auto result = std::make_shared<RemotePicture>();
        result->ok = DecodeHere(bytes, result->image);
        if (result->ok && encode == Encode::Png) {
            result->png = OrlaxEngine::Texture2D::EncodePixelsToPNG(result->image.width, result->image.height,
                                                                    result->image.pixels);
            result->ok = !result->png.empty();
        }
        OrlaxEngine::MainThreadQueue::Post([picture, result] {
            picture->ok = result->ok;
            picture->image = std::move(result->image);
            picture->png = std::move(result->png);
            // Set after a failed decode as well, or a waiter would never resume.
            picture->done = true;
        });
    });
    return picture;
}

std::thread::id RemotePicture::LastDecodeThread() {
    std::lock_guard lock(s_threadLock);
    return s_lastThread;
}

}  // namespace UI
