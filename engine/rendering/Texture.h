#pragma once
// Textures that hold their pixels (RGBA, 8 bits a channel; row 0 is the bottom row, as the
// engine's texture space has its origin at the lower left). Pixel storage is made on first
// write, so a texture read from a bundle record costs nothing until code draws into it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/maths/Color.h"
#include "engine/maths/Color32.h"
#include "engine/maths/Rect.h"
#include "engine/objects/Object.h"

namespace OrlaxEngine {

enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ARGB32 = 5, R8 = 63 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };

class Texture : public Object {
public:
    using Object::Object;
    int width = 0;
    int height = 0;
    FilterMode filterMode = FilterMode::Bilinear;
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    int anisoLevel = 1;

    // Largest side a texture may have, and the largest pixel count (decoders refuse more).
    static constexpr int kMaxSide = 16384;
    static constexpr std::int64_t kMaxPixels = std::int64_t(1) << 26;

    // Clear outside the texture or before anything was written.
    Color32 PixelAt(int x, int y) const;
    void SetPixelAt(int x, int y, Color32 c);  // outside: ignored
    const std::vector<Color32>& pixelData() const { return m_pixels; }
    // Copies rect of source (clamped to both textures) to (destX, destY).
    void CopyPixelsFrom(const Texture& source, int srcX, int srcY, int w, int h, int destX, int destY);
    // Nearest-sample scale of source into this texture's whole size.
    void StretchPixelsFrom(const Texture& source);

protected:
    void ResizeStorage(int w, int h);  // drops the pixels
    std::vector<Color32>& EnsurePixels();
    std::vector<Color32> m_pixels;
};

// Pixels decoded from image bytes, bottom row first, before any texture holds them: made on any
// thread, then given to a texture on the main thread.
struct DecodedImage {
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::RGBA32;
    std::vector<Color32> pixels;
};

class Texture2D : public Texture {
public:
    using Texture::Texture;
    Texture2D(int w, int h, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);

    TextureFormat format = TextureFormat::RGBA32;
    bool mipChain = true;
    bool isReadable = true;
    int mipmapCount() const;

    Color GetPixel(int x, int y) const { return PixelAt(x, y).ToColor(); }
    void SetPixel(int x, int y, Color c) { SetPixelAt(x, y, Color32(c)); }
    // Row by row from the bottom; SetPixels needs exactly width × height values.
    std::vector<Color> GetPixels() const;
    bool SetPixels(const std::vector<Color>& colors);
    std::vector<Color32> GetPixels32() const;
    bool SetPixels32(const std::vector<Color32>& colors);
    bool Reinitialize(int w, int h);
    // Uploads to the device: recorded.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);

    // PNG through libpng; empty on failure. Alpha is kept.
    std::vector<std::uint8_t> EncodeToPNG() const;
    // Replaces size and pixels from PNG or JPEG bytes; false (texture unchanged) on bad data or a
    // size past the limits (kMaxSide, and DecodePixelLimit pixels).
    bool LoadImage(const std::vector<std::uint8_t>& bytes);
    bool LoadImage(const std::uint8_t* data, std::size_t size);
    // PNG or JPEG bytes to pixels, any thread. The size in the header is checked against the
    // limits before a pixel buffer is made; truncated or damaged data (what the decoders only
    // warn about too) is refused.
    static bool Decode(const std::uint8_t* data, std::size_t size, int maxSide, std::int64_t maxPixels,
                       DecodedImage& out);
    // Takes the decoded size, pixels and format.
    void Adopt(DecodedImage&& image);
    // PNG of pixels (bottom row first), any thread; empty on failure.
    static std::vector<std::uint8_t> EncodePixelsToPNG(int width, int height,
                                                       const std::vector<Color32>& pixels);
    // The most pixels a decoded image may have (kMaxPixels unless lowered; a few bytes can claim
    // the full size). Any thread.
    static std::int64_t DecodePixelLimit();
    static void SetDecodePixelLimit(std::int64_t pixels);

    // Copies the rect of the active render texture (the screen when none: nothing to read, the
    // call is recorded only) to (destX, destY).
    void ReadPixels(Rect source, int destX, int destY, bool recalculateMipMaps = true);
};

bool IsPng(const std::uint8_t* data, std::size_t size);

}  // namespace OrlaxEngine
