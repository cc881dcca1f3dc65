#pragma once
// Screen captures for the automation driver: the UI camera and the main camera rendered into
// one target, a rectangle cut out, JPEG-encoded and base64-coded.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/maths/Color32.h"

namespace Tools::Automation {

// Rows top-down, RGB; alpha is dropped.
std::vector<std::uint8_t> EncodeJpeg(const std::vector<OrlaxEngine::Color32>& topDown, int width, int height,
                                     int quality);
std::string Base64(const std::vector<std::uint8_t>& bytes);

// The capture of the w × h rectangle centred on (cx, cy), in texture pixels (y up); the
// rectangle must fit the screen in size and is moved inside it. Throws on a bad size.
std::string CaptureJpegBase64(std::array<int, 2> screenSize, int cx, int cy, int w, int h);

}  // namespace Tools::Automation
