#pragma once
// Scene-wide render settings, quality settings and the culling switch of the current player.
// The headless player draws nothing; the values are what the client's code set and reads.
#include <memory>

#include "engine/assets/Assets.h"
#include "engine/maths/Color.h"

namespace OrlaxEngine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

// Baked light probes of the loaded scenes, as a handle.
class LightProbes : public Object {
public:
    using Object::Object;
    int count = 0;
};

struct RenderSettings {
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    std::shared_ptr<Material> skybox;
    Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
    std::shared_ptr<LightProbes> lightProbes;

    static RenderSettings& current();
};

struct QualitySettings {
    int maximumLODLevel = 0;
    float lodBias = 1.0f;
    int antiAliasing = 0;
    int qualityLevel = 0;

    static QualitySettings& current();
};

struct GL {
    // Reflections render with the winding flipped.
    static bool invertCulling();
    static void SetInvertCulling(bool invert);
};

}  // namespace OrlaxEngine
