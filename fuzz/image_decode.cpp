// Image bytes for a texture: PNG or JPEG. The first byte picks a prefix (none, the PNG
// signature, the JPEG start), so mutations land behind a signature the decoder takes. An accepted
// image is within the texture limits with one pixel per place, and its PNG re-encoding decodes
// to the same pixels (up to a size the fuzzer's memory allows).
#include <vector>

#include "FuzzSupport.h"
#include "engine/rendering/Texture.h"

using OrlaxEngine::Texture;
using OrlaxEngine::Texture2D;

constexpr std::size_t kRoundTripPixels = std::size_t(1) << 22;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    // A few bytes can claim the full size: the decoder's copies of such an image would pass the
    // fuzzer's memory cap, so decoding is bounded as a client bounds untrusted pictures.
    OrlaxEngine::Texture2D::SetDecodePixelLimit(std::int64_t(1) << 22);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::vector<std::uint8_t> bytes = fuzz::PrefixedImage(data, size);

    Texture2D texture(2, 2);
    const std::vector<OrlaxEngine::Color32> before = texture.GetPixels32();
    if (!texture.LoadImage(bytes)) {
        fuzz::Check(texture.width == 2 && texture.height == 2 && texture.GetPixels32() == before,
                    "a refused image changed the texture");
        return 0;
    }
    fuzz::Check(texture.width > 0 && texture.height > 0 && texture.width <= Texture::kMaxSide &&
                    texture.height <= Texture::kMaxSide &&
                    std::int64_t(texture.width) * texture.height <= Texture2D::DecodePixelLimit(),
                "an accepted image past the limits");
    const std::vector<OrlaxEngine::Color32> pixels = texture.GetPixels32();
    fuzz::Check(
        pixels.size() == static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height),
        "an accepted image without one pixel per place");

    // A few bytes can claim an image at the full limit; the round trip's copies of one that big
    // would pass the fuzzer's memory cap.
    if (pixels.size() > kRoundTripPixels) return 0;
    const std::vector<std::uint8_t> png = texture.EncodeToPNG();
    fuzz::Check(!png.empty(), "an accepted image does not encode");
    Texture2D again(2, 2);
    fuzz::Check(again.LoadImage(png), "the re-encoded image does not decode");
    fuzz::Check(again.width == texture.width && again.height == texture.height,
                "the re-encoded image changed size");
    fuzz::Check(again.GetPixels32() == pixels, "the re-encoded image changed pixels");
    return 0;
}
