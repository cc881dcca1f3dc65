#pragma once
// Components that let animation and scripts drive scene-wide look values: a bloom flash curve,
// and proxies whose keyed fields are copied after the frame's updates to the bloom override,
// the scene's fog and the skybox material.
#include <memory>

#include "engine/animation/AnimationCurve.h"
#include "engine/maths/Color.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/rendering/Volume.h"

class BloomAnimator : public OrlaxEngine::Component {
public:
    enum class STATE { IDLE = 0, PLAYING = 1 };
    OrlaxEngine::Ref<OrlaxEngine::Rendering::Volume> Volume;  // none once destroyed
    OrlaxEngine::Rendering::Bloom* bloom = nullptr;
    float initBloomIntensity = 1;
    STATE currentState = STATE::IDLE;
    float AnimationLength = 1;
    OrlaxEngine::AnimationCurve animationCurve;
    float currentTime = 0;

    void PlayCurve();
    void ResetAnim();

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override { ResetAnim(); }

private:
    // Holds the profile the bloom was found in, which may outlive its volume.
    std::shared_ptr<OrlaxEngine::Rendering::VolumeProfile> m_profile;
};

class BloomAnimProxy : public OrlaxEngine::Component {
public:
    OrlaxEngine::Ref<OrlaxEngine::Rendering::Volume> Volume;  // none once destroyed
    OrlaxEngine::Rendering::Bloom* bloom = nullptr;
    float ResetValue = 0;
    float BloomValue = 0;

protected:
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    std::shared_ptr<OrlaxEngine::Rendering::VolumeProfile> m_profile;
};

class FogAnimProxy : public OrlaxEngine::Component {
public:
    OrlaxEngine::Color ResetFogColor{1, 1, 1, 1};
    float ResetStartDistance = 10;
    float ResetEndDistance = 100;
    OrlaxEngine::Color AnimFogColor{1, 1, 1, 1};
    float AnimStartDistance = 10;
    float AnimEndDistance = 100;

protected:
    void LateUpdate() override;
    void OnDisable() override;
};

class SkyBoxAnimProxy : public OrlaxEngine::Component {
public:
    float AnimExposure = 0.5f;
    float AnimRotation = 100;
    OrlaxEngine::Color AnimColor{1, 1, 1, 1};

protected:
    void LateUpdate() override;
};
