// A reply to a remote-image request (PNG or JPEG, the first byte picking a prefix put before the
// rest: none, the PNG signature, the JPEG start), through the path the image loader takes: decoded
// and re-encoded to PNG on a job worker, handed over at a frame. The worker agrees with a decode on
// this thread; a picture taken is within the download limits, and its PNG decodes to the same
// pixels; one refused hands over nothing.
#include <chrono>
#include <thread>

#include "EngineLoop.h"
#include "engine/rendering/Texture.h"
#include "presentation/remote/RemotePicture.h"

using OrlaxEngine::DecodedImage;
using OrlaxEngine::Texture2D;
using UI::RemotePicture;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    (void)fuzz::ThePlayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::vector<std::uint8_t> bytes = fuzz::PrefixedImage(data, size);

    DecodedImage here;
    const bool taken = RemotePicture::DecodeHere(bytes, here);
    const auto picture = RemotePicture::Decode(bytes, RemotePicture::Encode::Png);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!picture->done) {
        fuzz::Check(std::chrono::steady_clock::now() < deadline, "the worker never handed the picture over");
        fuzz::ThePlayer().Step(0.016f);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    fuzz::Check(picture->ok == taken, "the worker and this thread disagree on the picture");
    if (!taken) {
        fuzz::Check(picture->image.pixels.empty() && picture->png.empty(),
                    "a refused picture handed pixels over");
        return 0;
    }
    const DecodedImage& image = picture->image;
    fuzz::Check(image.width > 0 && image.height > 0 && image.width <= RemotePicture::kMaxSide &&
                    image.height <= RemotePicture::kMaxSide &&
                    std::int64_t(image.width) * image.height <= RemotePicture::kMaxPixels,
                "a picture past the download limits");
    fuzz::Check(image.pixels.size() == std::size_t(image.width) * std::size_t(image.height),
                "not one pixel per place");
    fuzz::Check(image.width == here.width && image.height == here.height && image.pixels == here.pixels,
                "the worker decoded other pixels");
    DecodedImage again;
    fuzz::Check(Texture2D::Decode(picture->png.data(), picture->png.size(), RemotePicture::kMaxSide,
                                  RemotePicture::kMaxPixels, again),
                "the re-encoded PNG does not decode");
    fuzz::Check(again.width == image.width && again.height == image.height && again.pixels == image.pixels,
                "the re-encoded PNG holds other pixels");
    return 0;
}
