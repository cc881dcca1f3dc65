#pragma once
// A text overlay the scripts switch on and off (Orvane.Lua.Util.DrawOn), drawn in the
// immediate-mode GUI pass in white at size 40 from the upper left corner.
#include <optional>
#include <string>

#include "engine/maths/Rect.h"
#include "engine/objects/Component.h"
#include "engine/ui/IMGUI.h"

namespace Tools {

class ServerTimerDisplay : public OrlaxEngine::Component {
public:
    static constexpr const char* OBJECT_NAME = "ServerTimeDisplay";

    ServerTimerDisplay();

    std::string content;
    bool allowDrag = false;  // kept for the scene data; nothing reads it
    std::optional<OrlaxEngine::GUIStyle> style;
    bool bShow = false;
    OrlaxEngine::Rect rect;

    void Show(bool show, std::string text);

    // The first call makes the persistent object "ServerTimeDisplay"; every call enables or
    // disables its overlay by the flag and shows the text.
    static void DrawOn(bool show, const std::string& text);
    // Makes DrawOn the scripts' Orvane.Lua.Util.DrawOn in every state made from then on.
    static void InstallScriptService();
    static void RemoveScriptService();

protected:
    void OnGUI() override;
};

}  // namespace Tools
