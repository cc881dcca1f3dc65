/*
 * Feeds a per-renderer clock to the shader through a property block that is fetched, changed and
 * set again each time, so other values in the block are kept. Start must have found a renderer,
 * otherwise the clock stands still.
 */
#include "graphics/MaterialCustomTimer.h"

#include "engine/rendering/Shader.h"
#include "engine/runtime/Time.h"

namespace Orvane::Graphics {

using namespace OrlaxEngine;

int MaterialCustomTimer::CUSTOM_TIME() {
    static const int id = Shader::PropertyToID("_CustomTime");
    return id;
}

void MaterialCustomTimer::Start() {
    _renderer = GetComponent<Renderer>();
    if (!_renderer) return;
    _renderer->GetPropertyBlock(_block);
    _block.SetFloat("_EnableCustomTime", 1.0f);
    _renderer->SetPropertyBlock(_block);
    _hasBlock = true;
}

void MaterialCustomTimer::OnEnable() {
    if (resetTimeWhenEnable) _timer = 0;
}

void MaterialCustomTimer::Update() {
    if (!(_speed >= 0)) _speed = 0;  // NaN too: it would stop the clock for good
    Renderer* r = _renderer.Get();
    if (!r || !_hasBlock) return;
    r->GetPropertyBlock(_block);
    const float t = _timer;
    _block.SetVector(CUSTOM_TIME(), Vector4(t * 0.05f, t, 2 * t, 3 * t));
    r->SetPropertyBlock(_block);
    // Advanced after writing, so a reset clock shows 0 first. At t = 2 the vector is (0.1, 2, 4,
    // 6).
    _timer += Time::deltaTime() * _speed;
}

void MaterialCustomTimer::OnDestroy() {
    _renderer.Reset();
    _hasBlock = false;
}

}  // namespace Orvane::Graphics
