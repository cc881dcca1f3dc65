#pragma once
// A private animation clock for one renderer: "_CustomTime" = (t/20, t, 2t, 3t) in the renderer's
// property block every frame, t advancing at the timer's own speed. The shared material is left
// alone, so effects keep sharing it. Main thread only.
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/rendering/Material.h"
#include "engine/rendering/Renderer.h"

namespace Orvane::Graphics {

class MaterialCustomTimer : public OrlaxEngine::Component {
public:
    static int CUSTOM_TIME();

    bool resetTimeWhenEnable = false;
    // A negative speed is taken as 0 from the next frame.
    void SetSpeed(float speed) { _speed = speed; }
    float speed() const { return _speed; }
    float timer() const { return _timer; }

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    OrlaxEngine::Ref<OrlaxEngine::Renderer> _renderer;
    bool _hasBlock = false;
    OrlaxEngine::MaterialPropertyBlock _block;
    float _timer = 0;
    float _speed = 1;
};

}  // namespace Orvane::Graphics
