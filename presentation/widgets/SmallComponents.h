#pragma once
// Small UI pieces: an invisible raycast target, the frame-rate overlay, a named list of UI
// references and an empty marker. Main thread only.
#include <string>
#include <vector>

#include "engine/maths/Color.h"
#include "engine/maths/Rect.h"
#include "engine/objects/Component.h"
#include "engine/objects/Object.h"
#include "engine/objects/Ref.h"
#include "engine/runtime/Routine.h"
#include "engine/ui/IMGUI.h"
#include "engine/ui/UIGraphic.h"

namespace OrlaxEngine::UI {

// Takes raycasts and draws nothing.
class Empty4Raycast : public Graphic {
public:
    void PopulateMesh(VertexHelper& vh) const override;
};

}  // namespace OrlaxEngine::UI

namespace Framework::Utils::OrlaxEx {

class FPSDisplay : public OrlaxEngine::Component {
public:
    OrlaxEngine::Rect startRect{50, 50, 100, 80};
    bool updateColor = true;
    bool allowDrag = true;
    float frequency = 0.5f;  // seconds per average
    int nbDecimal = 1;       // used as clamped to 0..10
    bool setTargetFrameRate = false;
    int targetFrameRate = 60;

    const std::string& text() const { return sFPS; }
    OrlaxEngine::Color textColor() const { return color; }

    // The rate as shown and the colour it is shown in.
    static std::string Format(float rate, int decimals);
    static OrlaxEngine::Color ColorFor(float rate);

protected:
    void Start() override;
    void Update() override;
    void OnGUI() override;

private:
    OrlaxEngine::Routine FPS();

    float accum = 0;
    int frames = 0;
    OrlaxEngine::Color color = OrlaxEngine::Color::white();
    std::string sFPS;
    OrlaxEngine::GUIStyle style;
    bool m_styled = false;
};

// The scripts' Util.ShowFPS: enables or disables the overlay, made on a kept "FPS" object when
// missing. Install adds it to the scripts' Orvane.Lua.Util of every state made from then on.
void ShowFPS(bool active);
void InstallWidgetScriptServices();
void RemoveWidgetScriptServices();

}  // namespace Framework::Utils::OrlaxEx

namespace UI {

struct UIElement {
    enum class ElementType : int {
        TRANSFORM = 0,
        TEXT = 1,
        TEXTMESH = 2,
        BUTTON = 3,
        VBUTTON = 4,
        VSTICK = 5,
        IMAGE = 6,
        RAWIMAGE = 7,
        CANVAS = 8,
        SLIDER = 9,
        DROPDOWN = 10,
        GRID = 11,
        INPUTFIELD = 12,
        ZORVID = 13,
    };
    ElementType type = ElementType::TRANSFORM;
    std::string name;
    OrlaxEngine::Ref<OrlaxEngine::Object> reference;
};

// A screen's named references, filled in the scene.
class UIFacade : public OrlaxEngine::Component {
public:
    std::string uiName;
    std::vector<UIElement> uiElements;
};

}  // namespace UI

// A marker without behaviour.
class UIRaycastDrawline : public OrlaxEngine::Component {};
