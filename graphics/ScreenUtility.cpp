/*
 * Turns a quality preset into a pixel size, shrinks a size to given limits, and makes render
 * textures with or without a depth buffer. The sizing functions keep no state between calls.
 * UVMove is separate: Start stores the material's offset, and Update adds a time-based scroll to
 * it.
 */
#include "graphics/ScreenUtility.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Screen.h"
#include "engine/runtime/Time.h"

namespace Orvane::Graphics::Resolution {

using namespace OrlaxEngine;

namespace {
// Nearest integer, halves to the even neighbour, of a single-precision value widened to double.
int Nearest(float v) {
    return static_cast<int>(std::nearbyint(static_cast<double>(v)));
}
}  // namespace

std::pair<int, int> ScreenUtility::GetResolutionSize(CameraResolution resolution) {
    const int sw = Screen::width(), sh = Screen::height();
    std::pair<int, int> size;
    switch (resolution) {
        case CameraResolution::SD:
            size = {960, 540};
            break;
        case CameraResolution::HD:
            size = {1280, 720};
            break;
        case CameraResolution::FULLHD:
            size = {1920, 1080};
            break;
        default:
            // Returns before the swap below, since the screen's own size already has the right
            // orientation. A preset is swapped instead: HD on a 1080 by 1920 screen gives 720 by
            // 1280.
            return {sw, sh};
    }
    if (sw < sh) std::swap(size.first, size.second);
    return size;
}

std::pair<int, int> ScreenUtility::FitScreenAspect(int width, int height, int maxWidth, int maxHeight) {
    if (width <= maxWidth && height <= maxHeight) return {width, height};
    if (width > height) {
        const int w = std::min(width, maxWidth);
        // For example, 2400 by 1080 with limits of 1920 by 1080 gives w = 1920 and 1080 / 2400 *
        // 1920 = 864.
        return {w, Nearest(static_cast<float>(height) / static_cast<float>(width) * static_cast<float>(w))};
    }
    const int h = std::min(height, maxHeight);
    return {Nearest(static_cast<float>(width) / static_cast<float>(height) * static_cast<float>(h)), h};
}

std::shared_ptr<RenderTexture> ScreenUtility::GetRenderTextureColorDepth(int width, int height) {
    return std::make_shared<RenderTexture>(width, height, 24, RenderTextureFormat::Default);
}

std::shared_ptr<RenderTexture> ScreenUtility::GetRenderTextureColorOnly(int width, int height) {
    return std::make_shared<RenderTexture>(width, height, 0, RenderTextureFormat::Default);
}

}  // namespace Orvane::Graphics::Resolution

void UVMove::Start() {
    render = GetComponent<OrlaxEngine::Renderer>();
    _isrenderNotNull = render != nullptr;
    if (_isrenderNotNull)
        if (auto m = render->material()) thisRenderOffset = m->GetTextureOffset("_MainTex");
}

void UVMove::Update() {
    if (!_isrenderNotNull) return;
    auto m = render->material();
    if (!m) return;
    const float t = OrlaxEngine::Time::time();
    const OrlaxEngine::Vector2 o = uvSpeed * t + thisRenderOffset;
    // Subtracting the floor wraps each part into 0 to 1, also for negative speeds: 1.5 becomes 0.5
    // and -0.25 becomes 0.75.
    m->SetTextureOffset("_MainTex", {o.x - std::floor(o.x), o.y - std::floor(o.y)});
}
