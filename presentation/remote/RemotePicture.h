#pragma once
// Pictures from the network, decoded and re-encoded to PNG on a worker of the engine's job
// system; the result is handed to the main thread through its queue at the next frame:
//
//     auto picture = RemotePicture::Decode(request->data(), RemotePicture::Encode::Png);
//     co_yield picture->Ready();
//     if (picture->ok) texture->Adopt(std::move(picture->image));
//
// A downloaded picture may have at most kMaxSide on a side and kMaxPixels in all: a few bytes of
// JPEG header can claim a picture of hundreds of megabytes, so the header's size is checked before
// any pixel buffer is made.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/rendering/Texture.h"
#include "engine/runtime/Routine.h"

namespace UI {

class RemotePicture {
public:
    static constexpr int kMaxSide = 4096;
    static constexpr std::int64_t kMaxPixels = std::int64_t(kMaxSide) * kMaxSide;

    enum class Encode { None, Png };

    // Set on the main thread when the worker's result is handed over; read after Ready().
    bool done = false;
    bool ok = false;
    OrlaxEngine::DecodedImage image;
    std::vector<std::uint8_t> png;  // with Encode::Png: the picture as PNG

    // Waits (frame by frame) until the result is here.
    OrlaxEngine::WaitUntil Ready() const;

    static std::shared_ptr<RemotePicture> Decode(std::vector<std::uint8_t> bytes, Encode encode);
    // The same on the calling thread (a picture already on this device).
    static bool DecodeHere(const std::vector<std::uint8_t>& bytes, OrlaxEngine::DecodedImage& image);
    // The thread that decoded last: the worker's, never the main thread's.
    static std::thread::id LastDecodeThread();
};

}  // namespace UI
