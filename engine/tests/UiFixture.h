#pragma once
// A screen of 800 x 600 with an overlay canvas (graphic raycaster) and an event system.
#include "EngineFixture.h"
#include "engine/events/EventSystem.h"
#include "engine/events/InputModule.h"
#include "engine/events/Raycasters.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRectTransform.h"

namespace enginetest {

class UiTest : public EngineTest {
protected:
    UiTest() {
        OrlaxEngine::Screen::SetResolution(800, 600);
        canvasObject = OrlaxEngine::Zorvid::Create("Canvas");
        canvasObject->AddComponent<OrlaxEngine::RectTransform>();
        canvas = canvasObject->AddComponent<OrlaxEngine::UI::Canvas>();
        canvasObject->AddComponent<OrlaxEngine::EventSystems::GraphicRaycaster>();
        OrlaxEngine::Zorvid* es = OrlaxEngine::Zorvid::Create("EventSystem");
        events = es->AddComponent<OrlaxEngine::EventSystems::EventSystem>();
        es->AddComponent<OrlaxEngine::EventSystems::StandaloneInputModule>();
    }

    // A rectangle of the given size centred at (x, y) from the screen centre.
    OrlaxEngine::Zorvid* Box(const char* name, OrlaxEngine::Zorvid* parent, float x, float y, float w,
                             float h) {
        OrlaxEngine::Zorvid* z = OrlaxEngine::Zorvid::Create(name);
        z->transform()->SetParent(parent->transform(), false);
        auto* rt = z->AddComponent<OrlaxEngine::RectTransform>();
        rt->SetSizeDelta({w, h});
        rt->SetAnchoredPosition({x, y});
        return z;
    }
    // The screen point of a position from the screen centre.
    static OrlaxEngine::Vector2 At(float x, float y) { return {400 + x, 300 + y}; }

    OrlaxEngine::Zorvid* canvasObject;
    OrlaxEngine::UI::Canvas* canvas;
    OrlaxEngine::EventSystems::EventSystem* events;
};

}  // namespace enginetest
