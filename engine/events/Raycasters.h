#pragma once
// Raycasters turn a pointer position into the objects under it. A graphic raycaster sits on a
// canvas and finds its graphics, topmost first; a physics raycaster sits on a camera and finds
// colliders, nearest first. Enabled raycasters on active objects take part.
#include <vector>

#include "engine/events/EventData.h"
#include "engine/objects/Component.h"

namespace OrlaxEngine {
class Camera;
}

namespace OrlaxEngine::EventSystems {

class BaseRaycaster : public Component {
public:
    BaseRaycaster();
    ~BaseRaycaster() override;

    virtual void Raycast(const PointerEventData& data, std::vector<RaycastResult>& out) = 0;
    virtual Camera* eventCamera() const = 0;
    // Modules with higher priority come first in a combined hit list.
    virtual int sortOrderPriority() const { return 0; }
    virtual bool overlay() const { return false; }

    static std::vector<BaseRaycaster*> All();  // enabled ones, in creation order
};

class GraphicRaycaster : public BaseRaycaster {
public:
    bool ignoreReversedGraphics = true;

    void Raycast(const PointerEventData& data, std::vector<RaycastResult>& out) override;
    Camera* eventCamera() const override;
    int sortOrderPriority() const override;
    bool overlay() const override;
};

class PhysicsRaycaster : public BaseRaycaster {
public:
    int eventMask = -1;

    void Raycast(const PointerEventData& data, std::vector<RaycastResult>& out) override;
    Camera* eventCamera() const override;
};

}  // namespace OrlaxEngine::EventSystems
