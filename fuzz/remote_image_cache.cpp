// A file of the remote image cache: the address (the input up to a NUL byte) and the cached file
// (the rest). The file is read as the cache reads it (the address stamp, then the image); the
// stamp the writer puts on the file's re-encoded image, and on a small image of its own, reads
// back as the address exactly, and the stamped image decodes to the same pixels.
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "engine/rendering/Texture.h"
#include "presentation/remote/PngText.h"

using OrlaxEngine::Texture2D;
using UI::detail::kUrlKeyword;
using UI::detail::TextOf;
using UI::detail::WithText;

namespace {

std::unique_ptr<Texture2D> small;
constexpr std::int64_t kRoundTripPixels = std::int64_t(1) << 22;

void CheckStamped(const Texture2D& image, std::string_view url) {
    const std::vector<std::uint8_t> file = WithText(image.EncodeToPNG(), kUrlKeyword, url);
    const std::optional<std::string> read = TextOf(file, kUrlKeyword);
    fuzz::Check(read.has_value(), "the written address is not found");
    fuzz::Check(*read == url, "the written address reads back different");
    Texture2D again(2, 2);
    fuzz::Check(again.LoadImage(file), "a stamped image does not decode");
    fuzz::Check(again.width == image.width && again.height == image.height &&
                    again.GetPixels32() == image.GetPixels32(),
                "the stamp changed the image");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    // A few bytes can claim the full size: the decoder's copies of such an image would pass the
    // fuzzer's memory cap, so decoding is bounded as a client bounds untrusted pictures.
    OrlaxEngine::Texture2D::SetDecodePixelLimit(std::int64_t(1) << 22);
    small = std::make_unique<Texture2D>(3, 2);
    for (std::uint8_t y = 0; y < 2; ++y)
        for (std::uint8_t x = 0; x < 3; ++x)
            small->SetPixelAt(x, y, OrlaxEngine::Color32(40 * x, 90 * y, 7, 200));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [url, rest] = fuzz::SplitAtNul(data, size);
    const std::vector<std::uint8_t> cached(rest.begin(), rest.end());
    const std::optional<std::string> stamp = TextOf(cached, kUrlKeyword);
    Texture2D image(2, 2);
    const bool decoded = image.LoadImage(cached);
    if (stamp) fuzz::Check(stamp->size() < cached.size(), "a stamp longer than its file");

    CheckStamped(*small, url);
    // A large image (a few bytes can claim the full limit) is checked by image_decode's limits
    // only: its copies here would pass the fuzzer's memory cap.
    if (decoded && std::int64_t(image.width) * image.height <= kRoundTripPixels) CheckStamped(image, url);
    return 0;
}
