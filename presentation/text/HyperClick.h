#pragma once
// Opens the link under a click on a rich-text label.
#include "engine/events/EventHandlers.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"

namespace OrlaxEngine {
class Camera;
namespace UI {
class Text;
}
}  // namespace OrlaxEngine

namespace Presentation {
// The index of the label's link whose text lies under the screen point, -1 for none.
int FindIntersectingLink(const OrlaxEngine::UI::Text& label, OrlaxEngine::Vector3 screenPoint,
                         const OrlaxEngine::Camera* camera);
}  // namespace Presentation

class LumoHyperClickHelper : public OrlaxEngine::Component,
                             public OrlaxEngine::EventSystems::IPointerDownHandler,
                             public OrlaxEngine::EventSystems::IPointerUpHandler,
                             public OrlaxEngine::EventSystems::IPointerClickHandler {
public:
    static constexpr const char* kCameraName = "UICamera_Front";

    void OnPointerDown(OrlaxEngine::EventSystems::PointerEventData&) override {}
    void OnPointerUp(OrlaxEngine::EventSystems::PointerEventData&) override {}
    void OnPointerClick(OrlaxEngine::EventSystems::PointerEventData& data) override;

protected:
    void Awake() override;

private:
    OrlaxEngine::Ref<OrlaxEngine::UI::Text> text;
    OrlaxEngine::Ref<OrlaxEngine::Camera> camera;
};
