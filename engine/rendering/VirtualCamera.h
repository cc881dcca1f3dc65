#pragma once
// A virtual camera: a lens and a placement that a camera brain would blend into the real
// camera, with optional noise and composer stages. A stage that is absent takes no settings
// and reads zero.
#include <optional>

#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"

namespace OrlaxEngine {

struct LensSettings {
    float FieldOfView = 40.0f;
    float OrthographicSize = 10.0f;
    float NearClipPlane = 0.1f;
    float FarClipPlane = 5000.0f;
    float Dutch = 0.0f;  // roll about the view axis, degrees
};

// Perlin-style shake: amplitude and frequency gains over a noise profile.
struct NoiseStage {
    float AmplitudeGain = 1.0f;
    float FrequencyGain = 1.0f;
};

// Keeps the look-at target at a screen position with dead and soft zones.
struct ComposerStage {
    Vector2 ScreenPosition{0.5f, 0.5f};
    Vector2 DeadZone;
    Vector2 SoftZone{0.8f, 0.8f};
    Vector3 TrackedObjectOffset;
};

class VirtualCamera : public Component {
public:
    int Priority = 10;
    LensSettings Lens;
    Ref<Transform> Follow;
    Ref<Transform> LookAt;

    bool hasNoise() const { return m_noise.has_value(); }
    bool hasComposer() const { return m_composer.has_value(); }
    void AddNoise() { m_noise.emplace(); }
    void RemoveNoise() { m_noise.reset(); }
    void AddComposer() { m_composer.emplace(); }
    void RemoveComposer() { m_composer.reset(); }

    float noiseAmplitudeGain() const { return m_noise ? m_noise->AmplitudeGain : 0.0f; }
    float noiseFrequencyGain() const { return m_noise ? m_noise->FrequencyGain : 0.0f; }
    void SetNoiseAmplitudeGain(float v) {
        if (m_noise) m_noise->AmplitudeGain = v;
    }
    void SetNoiseFrequencyGain(float v) {
        if (m_noise) m_noise->FrequencyGain = v;
    }
    Vector2 composerScreenPosition() const { return m_composer ? m_composer->ScreenPosition : Vector2(); }
    Vector3 composerTrackedObjectOffset() const {
        return m_composer ? m_composer->TrackedObjectOffset : Vector3();
    }
    void SetComposerScreenPosition(Vector2 v) {
        if (m_composer) m_composer->ScreenPosition = v;
    }
    void SetComposerTrackedObjectOffset(Vector3 v) {
        if (m_composer) m_composer->TrackedObjectOffset = v;
    }

private:
    std::optional<NoiseStage> m_noise;
    std::optional<ComposerStage> m_composer;
};

}  // namespace OrlaxEngine
