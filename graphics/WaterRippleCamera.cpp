/*
 * Publishes a downward-facing ripple camera's position, size and target texture as shader globals
 * on each update, and switches the water material's ripple keyword with the component's enabling.
 */
#include "graphics/WaterRippleCamera.h"

#include "engine/rendering/Shader.h"

namespace Orvane::Experimental {

using namespace OrlaxEngine;

WaterRippleCamera* WaterRippleCamera::Instance = nullptr;

void WaterRippleCamera::Awake() {
    Instance = this;
    if (!cam) cam = GetComponent<Camera>();
    // Read once here, so a target texture assigned to the camera later is not picked up.
    rippleRT = cam ? cam->targetTexture : nullptr;
}

void WaterRippleCamera::Update() {
    if (!transform()) return;
    transform()->SetRotation(Quaternion::Euler(90, 0, 0));
    const Vector3 p = transform()->position();
    Shader::SetGlobalVector("_RippleCamPosition", Vector4{p.x, p.y, p.z, 0});
    Shader::SetGlobalFloat("_RippleOrthographicCamSize", cam ? cam->orthographicSize : 0.0f);
    Shader::SetGlobalTexture("_RippleRenderTexture", rippleRT);
}

void WaterRippleCamera::OnEnable() {
    if (WaterRenderer && WaterRenderer->sharedMaterial())
        WaterRenderer->sharedMaterial()->EnableKeyword("_RIPPLE");
}

void WaterRippleCamera::OnDisable() {
    if (WaterRenderer && WaterRenderer->sharedMaterial())
        WaterRenderer->sharedMaterial()->DisableKeyword("_RIPPLE");
}

void WaterRippleCamera::OnDestroy() {
    // Another camera that woke later may own the instance by now.
    if (Instance == this) Instance = nullptr;
}

}  // namespace Orvane::Experimental
