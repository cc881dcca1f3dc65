/*
 * Renders the UI and main cameras into a screen-sized texture, cuts out a rectangle and returns it
 * as base64 text of a JPEG. CaptureJpegBase64 drives the rest: it checks the size, moves the
 * rectangle inside the screen, renders, reads the pixels back, flips the rows and passes them
 * through EncodeJpeg and Base64. The cameras' targets and the active texture are global state that
 * it changes for the duration of the capture.
 */
#include "tools/automation/Screenshot.h"

// clang-format off
// libjpeg needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "engine/maths/Rect.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/RenderPipeline.h"
#include "engine/rendering/RenderTexture.h"
#include "engine/rendering/Texture.h"
#include "tools/automation/Locate.h"

namespace Tools::Automation {

using namespace OrlaxEngine;

std::vector<std::uint8_t> EncodeJpeg(const std::vector<Color32>& topDown, int width, int height,
                                     int quality) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    // The default libjpeg handler ends the process. This one must not return to the library
    // either, so it throws.
    jerr.error_exit = [](j_common_ptr info) {
        char message[JMSG_LENGTH_MAX];
        (*info->err->format_message)(info, message);
        throw std::runtime_error(std::string("JpegError: ") + message);
    };
    unsigned char* out = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> bytes;
    try {
        jpeg_create_compress(&cinfo);
        jpeg_mem_dest(&cinfo, &out, &size);
        cinfo.image_width = static_cast<JDIMENSION>(width);
        cinfo.image_height = static_cast<JDIMENSION>(height);
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
        // The defaults depend on the input colour space, which therefore has to be set before this
        // call.
        jpeg_set_defaults(&cinfo);
        jpeg_set_quality(&cinfo, quality, TRUE);
        jpeg_start_compress(&cinfo, TRUE);
        std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
        while (cinfo.next_scanline < cinfo.image_height) {
            // next_scanline is advanced by jpeg_write_scanlines, so it serves as the row index;
            // topDown must hold width * height pixels.
            const Color32* src = topDown.data() + static_cast<std::size_t>(cinfo.next_scanline) *
                                                      static_cast<std::size_t>(width);
            for (int x = 0; x < width; ++x) {
                row[static_cast<std::size_t>(x) * 3] = src[x].r;
                row[static_cast<std::size_t>(x) * 3 + 1] = src[x].g;
                row[static_cast<std::size_t>(x) * 3 + 2] = src[x].b;
            }
            JSAMPROW rows[] = {row.data()};
            jpeg_write_scanlines(&cinfo, rows, 1);
        }
        jpeg_finish_compress(&cinfo);
        // The library's buffer and its length are final only after jpeg_finish_compress.
        bytes.assign(out, out + size);
    } catch (...) {
        jpeg_destroy_compress(&cinfo);
        std::free(out);
        throw;
    }
    jpeg_destroy_compress(&cinfo);
    std::free(out);
    return bytes;
}

std::string Base64(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Missing bytes of the last group count as zero and their characters become '='. The
        // single byte 0x4D gives indices 19 and 16, hence "TQ==".
        const std::uint32_t n = std::uint32_t(bytes[i]) << 16 |
                                (i + 1 < bytes.size() ? std::uint32_t(bytes[i + 1]) << 8 : 0) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out.push_back(kAlphabet[n >> 18 & 63]);
        out.push_back(kAlphabet[n >> 12 & 63]);
        out.push_back(i + 1 < bytes.size() ? kAlphabet[n >> 6 & 63] : '=');
        out.push_back(i + 2 < bytes.size() ? kAlphabet[n & 63] : '=');
    }
    return out;
}

std::string CaptureJpegBase64(std::array<int, 2> screen, int cx, int cy, int w, int h) {
    // Unchecked sizes would let a driver ask for gigapixel pictures.
    if (w <= 0 || h <= 0 || w > screen[0] || h > screen[1])
        throw std::invalid_argument("Screenshot size " + std::to_string(w) + "x" + std::to_string(h) +
                                    " outside the screen");
    // In 64 bits: a centre near the ends of the 32-bit range would overflow.
    const auto corner = [](int centre, int size, int screenSize) {
        // On a 1920 wide screen a 200 wide rectangle centred on 1900 would start at 1800 and is
        // moved to 1720; centred on 50 it starts at 0 instead of -50. The upper bound cannot be
        // negative, as the size was checked against the screen.
        return static_cast<int>(
            std::clamp<long long>(static_cast<long long>(centre) - size / 2, 0, screenSize - size));
    };
    const int x0 = corner(cx, w, screen[0]);
    const int y0 = corner(cy, h, screen[1]);

    auto target = std::make_shared<RenderTexture>(screen[0], screen[1], 0);
    Camera* ui = nullptr;
    if (Zorvid* z = Zorvid::Find(Locate::DEFAULT_CAMERA)) ui = z->GetComponent<Camera>();
    Camera* main = Camera::main();
    std::vector<Camera*> cameras;
    // Either camera may be missing, and both may be the same one, which must be listed once.
    for (Camera* c : {ui, main})
        if (c && std::find(cameras.begin(), cameras.end(), c) == cameras.end()) cameras.push_back(c);
    for (Camera* c : cameras) c->targetTexture = target;
    if (auto* pipeline = Rendering::RenderPipeline::current()) pipeline->Render(cameras);
    RenderTexture* previous = RenderTexture::active();
    RenderTexture::SetActive(target.get());
    Texture2D picture(w, h, TextureFormat::RGB24, false);
    picture.ReadPixels(
        Rect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(w), static_cast<float>(h)), 0,
        0, false);
    for (Camera* c : cameras) c->targetTexture = nullptr;
    RenderTexture::SetActive(previous);

    // The texture's rows run bottom-up; the picture's top-down.
    const std::vector<Color32> bottomUp = picture.GetPixels32();
    std::vector<Color32> topDown(bottomUp.size());
    // With three rows, row 0 of the texture becomes row 2 of the picture.
    for (int y = 0; y < h; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(y) * w, w,
                    topDown.begin() + static_cast<std::ptrdiff_t>(h - 1 - y) * w);
    return Base64(EncodeJpeg(topDown, w, h, 80));
}

}  // namespace Tools::Automation
