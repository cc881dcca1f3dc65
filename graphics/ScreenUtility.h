#pragma once
// Quality presets turned into render resolutions, and the screen fitted into one without
// changing its aspect; and a component that scrolls its material's main texture.
#include <memory>
#include <utility>

#include "engine/maths/Vector2.h"
#include "engine/objects/Component.h"
#include "engine/rendering/RenderTexture.h"
#include "engine/rendering/Renderer.h"

namespace Orvane::Graphics::Resolution {

enum class CameraResolution { None = 0, SD = 1, HD = 2, FULLHD = 3, RAWRT = 4, RAW = 5 };
enum class GrabPass { NONE = 0, GrabPassHalf = 1, GrabPassFull = 2 };

struct ScreenSetting {
    CameraResolution cameraResolution = CameraResolution::None;
    GrabPass grabPass = GrabPass::NONE;
    bool allowDynamicResolution = false;
};

class ScreenUtility {
public:
    // The preset's landscape size, swapped on a portrait screen; the screen's own size for any
    // other value.
    static std::pair<int, int> GetResolutionSize(CameraResolution resolution);
    // The size unchanged when it fits; else the longer side capped and the other scaled to keep
    // the aspect (single precision, rounded half to even).
    static std::pair<int, int> FitScreenAspect(int width, int height, int maxWidth, int maxHeight);
    static std::shared_ptr<OrlaxEngine::RenderTexture> GetRenderTextureColorDepth(int width, int height);
    static std::shared_ptr<OrlaxEngine::RenderTexture> GetRenderTextureColorOnly(int width, int height);
};

}  // namespace Orvane::Graphics::Resolution

class UVMove : public OrlaxEngine::Component {
public:
    OrlaxEngine::Renderer* render = nullptr;
    OrlaxEngine::Vector2 thisRenderOffset;
    bool _isrenderNotNull = false;
    OrlaxEngine::Vector2 uvSpeed;

protected:
    void Start() override;
    void Update() override;
};
