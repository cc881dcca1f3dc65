#pragma once
// The water-ripple camera: an orthographic camera forced to look straight down, publishing its
// target texture, position and size to every shader and switching the water's ripple keyword.
#include <memory>

#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/Renderer.h"

namespace Orvane::Experimental {

class WaterRippleCamera : public OrlaxEngine::Component {
public:
    // The one that woke last; none once it is gone.
    static WaterRippleCamera* Instance;
    OrlaxEngine::Camera* cam = nullptr;
    OrlaxEngine::Ref<OrlaxEngine::Transform> ripple;
    std::shared_ptr<OrlaxEngine::Texture> rippleRT;
    OrlaxEngine::Ref<OrlaxEngine::MeshRenderer> WaterRenderer;  // none once destroyed

protected:
    void Awake() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace Orvane::Experimental
