/*
 * Writes bloom, fog and skybox values into shared render state, either from a timed curve or from
 * fields copied every LateUpdate. The bloom components look up their override when enabled and
 * keep its profile alive alongside the raw pointer.
 */
#include "graphics/LookAnimation.h"

#include "engine/rendering/RenderSettings.h"
#include "engine/runtime/Time.h"

using namespace OrlaxEngine;

namespace {
Rendering::Bloom* FindBloom(Rendering::Volume* v, std::shared_ptr<Rendering::VolumeProfile>& profile) {
    Rendering::Bloom* bloom = v && v->sharedProfile ? v->sharedProfile->TryGet<Rendering::Bloom>() : nullptr;
    // The profile is stored only on a hit, so pointer and owner are set together.
    if (bloom) profile = v->sharedProfile;
    return bloom;
}
}  // namespace

void BloomAnimator::OnEnable() {
    if (Volume && !bloom) {
        bloom = FindBloom(Volume.Get(), m_profile);
        // Captured only when the bloom is first found; enabling again keeps this baseline.
        if (bloom) initBloomIntensity = bloom->intensity.value();
    }
}

void BloomAnimator::PlayCurve() {
    // A call during a flash is ignored and doesn't restart it.
    if (currentState == STATE::PLAYING) return;
    currentTime = 0;
    currentState = STATE::PLAYING;
}

void BloomAnimator::Update() {
    if (currentState != STATE::PLAYING) return;
    currentTime += Time::deltaTime();
    if (bloom) bloom->intensity.SetValue(animationCurve.Evaluate(currentTime));
    // Also ends a flash whose length is NaN (a script's), which would otherwise never end.
    if (!(currentTime <= AnimationLength)) ResetAnim();
}

void BloomAnimator::ResetAnim() {
    currentTime = 0;
    if (bloom) bloom->intensity.SetValue(initBloomIntensity);
    currentState = STATE::IDLE;
}

void BloomAnimProxy::OnEnable() {
    if (!Volume) Volume = GetComponent<Rendering::Volume>();
    if (!bloom) bloom = FindBloom(Volume.Get(), m_profile);
}

void BloomAnimProxy::LateUpdate() {
    if (bloom) bloom->intensity.SetValue(BloomValue);
}

void BloomAnimProxy::OnDisable() {
    // The animated field is reset too, or enabling again would write the stale value.
    BloomValue = ResetValue;
    if (bloom) bloom->intensity.SetValue(ResetValue);
}

void FogAnimProxy::LateUpdate() {
    auto& rs = RenderSettings::current();
    rs.fogColor = AnimFogColor;
    rs.fogStartDistance = AnimStartDistance;
    rs.fogEndDistance = AnimEndDistance;
}

void FogAnimProxy::OnDisable() {
    auto& rs = RenderSettings::current();
    rs.fogColor = ResetFogColor;
    rs.fogStartDistance = ResetStartDistance;
    rs.fogEndDistance = ResetEndDistance;
}

void SkyBoxAnimProxy::LateUpdate() {
    auto& skybox = RenderSettings::current().skybox;
    if (!skybox) return;
    skybox->SetFloat("_Exposure", AnimExposure);
    skybox->SetFloat("_Rotation", AnimRotation);
    skybox->SetColor("_Tint", AnimColor);
}
