/*
 * Stores texture pixels on the CPU, copies and scales them, and converts them to and from PNG and
 * JPEG bytes. Storage is one bottom-up row-major array that EnsurePixels creates on demand; while
 * it is empty, reads give clear pixels. Image bytes go through Decode, which checks the header
 * size against the limits and fills a DecodedImage, and Adopt then moves that into the texture.
 * Decoding touches no texture, so a failed load leaves the old picture in place. PNG coding flips
 * rows with a negative stride, JPEG decoding by computing the target row.
 */
#include "engine/rendering/Texture.h"

#include <png.h>
#include <zlib.h>

#include <atomic>
// clang-format off
// libjpeg needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "engine/rendering/Recorder.h"
#include "engine/rendering/RenderTexture.h"

namespace OrlaxEngine {

Color32 Texture::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || m_pixels.empty()) return {};
    // Row-major index: in a texture 4 wide, (1, 2) is element 2 * 4 + 1 = 9.
    return m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
}

void Texture::SetPixelAt(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    EnsurePixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = c;
}

std::vector<Color32>& Texture::EnsurePixels() {
    const std::size_t n =
        static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0));
    // A count that no longer fits the size resets every pixel to Color32{}, so earlier content is
    // lost, not rescaled. Negative sides count as 0.
    if (m_pixels.size() != n) m_pixels.assign(n, Color32{});
    return m_pixels;
}

void Texture::ResizeStorage(int w, int h) {
    width = w;
    height = h;
    m_pixels.clear();
}

void Texture::CopyPixelsFrom(const Texture& source, int srcX, int srcY, int w, int h, int destX, int destY) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = srcX + x, sy = srcY + y, dx = destX + x, dy = destY + y;
            // Skipped rather than copied as clear, so the destination keeps its pixel there. With
            // srcX -1, w 3 and destX 0, column 0 stays as it was and columns 1 and 2 get source
            // columns 0 and 1. SetPixelAt drops what falls outside the destination.
            if (sx < 0 || sy < 0 || sx >= source.width || sy >= source.height) continue;
            SetPixelAt(dx, dy, source.PixelAt(sx, sy));
        }
}

void Texture::StretchPixelsFrom(const Texture& source) {
    if (width <= 0 || height <= 0) return;
    // A source never written reads as clear, and empty storage here means the same without
    // allocating.
    if (source.m_pixels.empty()) {
        m_pixels.clear();
        return;
    }
    auto& px = EnsurePixels();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Widened to 64 bits before multiplying, so the product cannot overflow int. Division
            // rounds down: from 4 columns to 2, x = 0, 1 samples 0, 2; from 2 to 4, x = 0..3
            // samples 0, 0, 1, 1. As x < width, sx stays below source.width.
            const int sx = static_cast<int>((static_cast<std::int64_t>(x) * source.width) / width);
            const int sy = static_cast<int>((static_cast<std::int64_t>(y) * source.height) / height);
            px[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                source.PixelAt(sx, sy);
        }
}

Texture2D::Texture2D(int w, int h, TextureFormat format_, bool mipChain_)
    : Texture("New Texture"), format(format_), mipChain(mipChain_) {
    // Sides out of range are clamped here, whereas Reinitialize refuses them. No pixels are
    // allocated yet.
    width = std::clamp(w, 0, kMaxSide);
    height = std::clamp(h, 0, kMaxSide);
}

int Texture2D::mipmapCount() const {
    if (!mipChain) return 1;
    // Counts halvings of the longer side down to 1, rounding down: 256x64 gives 9 levels, 5x5
    // gives 3 (5, 2, 1).
    int n = 1, side = std::max(width, height);
    while (side > 1) side /= 2, ++n;
    return n;
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    out.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.push_back(GetPixel(x, y));
    return out;
}

bool Texture2D::SetPixels(const std::vector<Color>& colors) {
    if (colors.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return false;
    auto& px = EnsurePixels();
    for (std::size_t i = 0; i < colors.size(); ++i) px[i] = Color32(colors[i]);
    return true;
}

std::vector<Color32> Texture2D::GetPixels32() const {
    // Storage may not exist yet, but callers still get width * height entries, the same as
    // GetPixels.
    if (m_pixels.empty())
        return std::vector<Color32>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    return m_pixels;
}

bool Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    if (colors.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return false;
    m_pixels = colors;
    return true;
}

bool Texture2D::Reinitialize(int w, int h) {
    // Both limits matter: 16384x4096 is exactly kMaxPixels and passes, while 16384x16384 has legal
    // sides but four times too many pixels. A refusal keeps the old size and pixels; success drops
    // the pixels even if the size is the same.
    if (w < 0 || h < 0 || w > kMaxSide || h > kMaxSide || std::int64_t(w) * h > kMaxPixels) return false;
    ResizeStorage(w, h);
    return true;
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
    Recorder::Add("texture", name(), "Apply",
                  std::to_string(width) + "x" + std::to_string(height) + (updateMipmaps ? " mipmaps" : "") +
                      (makeNoLongerReadable ? " unreadable" : ""));
    // One-way: a later Apply with false does not make the texture readable again.
    if (makeNoLongerReadable) isReadable = false;
}

bool IsPng(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size test comes first so that memcmp never reads past a shorter buffer.
    return size >= 8 && std::memcmp(data, sig, 8) == 0;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    if (width <= 0 || height <= 0) return {};
    return EncodePixelsToPNG(width, height, GetPixels32());
}

std::vector<std::uint8_t> Texture2D::EncodePixelsToPNG(int w, int h, const std::vector<Color32>& rows) {
    // libpng reads w * h pixels from the pointer with no length to check against, so the count
    // must match exactly.
    if (w <= 0 || h <= 0 || rows.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        return {};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    // PNG rows run top-down; ours bottom-up: a negative stride writes the last row first.
    const png_int_32 stride = -static_cast<png_int_32>(w) * 4;
    png_alloc_size_t size = 0;
    // With a null buffer this call only reports the space needed in size. The second call writes
    // the data and sets size to the bytes used, to which out is then trimmed.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rows.data(), stride, nullptr)) return {};
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rows.data(), stride, nullptr)) return {};
    out.resize(size);
    return out;
}

namespace {
std::atomic<std::int64_t> s_decodePixelLimit{Texture::kMaxPixels};
}  // namespace

std::int64_t Texture2D::DecodePixelLimit() {
    return s_decodePixelLimit.load(std::memory_order_relaxed);
}

void Texture2D::SetDecodePixelLimit(std::int64_t pixels) {
    // Callers can lower the limit but not lift it above kMaxPixels, and 0 or less becomes 1.
    // Relaxed order is enough because the number stands alone and publishes no other data.
    s_decodePixelLimit.store(std::clamp<std::int64_t>(pixels, 1, kMaxPixels), std::memory_order_relaxed);
}

bool Texture2D::LoadImage(const std::vector<std::uint8_t>& bytes) {
    return LoadImage(bytes.data(), bytes.size());
}

namespace {

// base must stay the first member: libjpeg only knows the jpeg_error_mgr pointer, and JpegFail
// casts it back to reach jump.
struct JpegError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return, so this jumps back to the setjmp in
// DecodeJpeg, which cleans up and reports failure.
[[noreturn]] void JpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
// Replaces libjpeg's default handler, which prints messages to stderr.
void JpegQuiet(j_common_ptr) {}
// libjpeg carries on past damaged or missing data with a warning (level -1), filling the gap;
// such a picture is refused like one it cannot read at all.
void JpegWarningFails(j_common_ptr info, int level) {
    // Levels from 0 up are trace messages and are ignored.
    if (level < 0) JpegFail(info);
}

// Every chunk whole with its checksum, up to the end chunk: libpng stops reading after the image
// data, so a file cut or damaged past it would pass.
bool PngChunksWhole(const std::uint8_t* data, std::size_t size) {
    // Starts after the 8-byte signature, so the caller must have run IsPng first or size - at
    // could wrap. A chunk takes 12 bytes besides its data: length, type and checksum, 4 each.
    for (std::size_t at = 8; size - at >= 12;) {
        const std::uint32_t length = std::uint32_t(data[at]) << 24 | std::uint32_t(data[at + 1]) << 16 |
                                     std::uint32_t(data[at + 2]) << 8 | data[at + 3];
        // Subtracting from what is left avoids overflow for a huge claimed length: with 30 bytes
        // remaining, the data may be 18 at most. This also keeps at within size on the next round.
        if (length > size - at - 12) return false;
        const std::uint8_t* crcAt = data + at + 8 + length;
        const std::uint32_t stored = std::uint32_t(crcAt[0]) << 24 | std::uint32_t(crcAt[1]) << 16 |
                                     std::uint32_t(crcAt[2]) << 8 | crcAt[3];
        // The checksum covers the type and the data but not the length field, hence the start at
        // at + 4 and the 4 extra bytes.
        if (crc32(0, data + at + 4, static_cast<uInt>(length + 4)) != stored) return false;
        // Tested after the checksum, so the end chunk itself must be whole too. Bytes after it are
        // not looked at.
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += 12 + std::size_t(length);
    }
    return false;
}

bool IsJpeg(const std::uint8_t* data, std::size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// Bottom row first, like the rest of the texture; nullopt on damaged data or a size past the limits.
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, int maxSide, std::int64_t maxPixels, int& w,
                int& h, std::vector<Color32>& out) {
    jpeg_decompress_struct info{};
    JpegError error{};
    // err has to be set before jpeg_create_decompress, which may already report an error.
    // jpeg_std_error fills in all the handlers, so the three replacements must follow it.
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = JpegFail;
    error.base.output_message = JpegQuiet;
    error.base.emit_message = JpegWarningFails;
    // Both vectors are declared ahead of setjmp, since a longjmp that skipped a vector's
    // destructor would be undefined behaviour.
    std::vector<std::uint8_t> row;
    std::vector<Color32> px;
    // Gives 0 when first reached and 1 when JpegFail jumps back. It must come before the first
    // libjpeg call that can fail.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Must sit between jpeg_read_header, which sets a default, and jpeg_start_decompress, which
    // uses the choice. The 3-byte steps through row below depend on it.
    info.out_color_space = JCS_RGB;
    if (info.image_width == 0 || info.image_height == 0 ||
        info.image_width > static_cast<JDIMENSION>(maxSide) ||
        info.image_height > static_cast<JDIMENSION>(maxSide) ||
        std::int64_t(info.image_width) * info.image_height > maxPixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    const auto width = static_cast<std::size_t>(info.output_width),
               height = static_cast<std::size_t>(info.output_height);
    px.resize(width * height);
    row.resize(width * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {row.data()};
        const std::size_t y = info.output_scanline;
        jpeg_read_scanlines(&info, rows, 1);
        Color32* dest = px.data() + (height - 1 - y) * width;
        for (std::size_t x = 0; x < width; ++x)
            dest[x] = Color32(row[3 * x], row[3 * x + 1], row[3 * x + 2], 255);
    }
    // Finishing reads on to the end of the data and can still fail through the handlers, so the
    // results are handed out only after it.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    out = std::move(px);
    return true;
}

}  // namespace

bool Texture2D::Decode(const std::uint8_t* data, std::size_t size, int maxSide, std::int64_t maxPixels,
                       DecodedImage& out) {
    // A caller can tighten the built-in limits but not exceed them; a limit of 0 or less refuses
    // every picture.
    maxSide = std::clamp(maxSide, 0, kMaxSide);
    maxPixels = std::clamp<std::int64_t>(maxPixels, 0, kMaxPixels);
    if (IsJpeg(data, size)) {
        // Decoded into a local so that out is untouched on failure; the PNG path likewise fills
        // out only at its end.
        DecodedImage image;
        if (!DecodeJpeg(data, size, maxSide, maxPixels, image.width, image.height, image.pixels))
            return false;
        // Notes that the source had no alpha; the pixels are still four channels, with alpha 255.
        image.format = TextureFormat::RGB24;
        out = std::move(image);
        return true;
    }
    if (!IsPng(data, size) || !PngChunksWhole(data, size)) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(maxSide) ||
        image.height > static_cast<png_uint_32>(maxSide) ||
        std::int64_t(image.width) * image.height > maxPixels) {
        png_image_free(&image);
        return false;
    }
    // Set after the header read, which stores the file's own format here; libpng then converts
    // whatever the file holds to 4 bytes a pixel, matching px and the stride.
    image.format = PNG_FORMAT_RGBA;
    std::vector<Color32> px(static_cast<std::size_t>(image.width) * image.height);
    const png_int_32 stride = -static_cast<png_int_32>(image.width) * 4;
    // A warning marks data libpng read around (a bad checksum, data cut short or left over).
    if (!png_image_finish_read(&image, nullptr, px.data(), stride, nullptr) ||
        (image.warning_or_error & PNG_IMAGE_WARNING) != 0) {
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels = std::move(px);
    out.format = TextureFormat::RGBA32;
    return true;
}

// image.pixels must hold width * height entries, as Decode produces, because PixelAt indexes by
// the size alone. The buffer is moved, not copied.
void Texture2D::Adopt(DecodedImage&& image) {
    width = image.width;
    height = image.height;
    m_pixels = std::move(image.pixels);
    format = image.format;
}

bool Texture2D::LoadImage(const std::uint8_t* data, std::size_t size) {
    DecodedImage image;
    if (!Decode(data, size, kMaxSide, DecodePixelLimit(), image)) return false;
    Adopt(std::move(image));
    return true;
}

void Texture2D::ReadPixels(Rect source, int destX, int destY, bool) {
    RenderTexture* active = RenderTexture::active();
    // Recorded before the check for an active target, so a read from the screen leaves a record
    // too.
    Recorder::Add("texture", name(), "ReadPixels",
                  std::string(active ? active->name() : "screen") + " " + FloatText(source.x) + " " +
                      FloatText(source.y) + " " + FloatText(source.width) + " " + FloatText(source.height));
    if (!active) return;
    // The casts drop fractions: a rect at x 10.7 with width 4.9 copies 4 columns starting at 10.
    CopyPixelsFrom(*active, static_cast<int>(source.x), static_cast<int>(source.y),
                   static_cast<int>(source.width), static_cast<int>(source.height), destX, destY);
}

}  // namespace OrlaxEngine
