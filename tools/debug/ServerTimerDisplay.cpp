/*
 * Shows a script-supplied text over the game. DrawOn finds or creates the single overlay and
 * stores flag and text in it, and OnGUI draws from that state in each GUI pass.
 * InstallScriptService and RemoveScriptService share s_utilBinder, which ties the removal to the
 * earlier registration.
 */
#include "tools/debug/ServerTimerDisplay.h"

#include "engine/objects/Object.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Screen.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/StaticLibBuilder.h"

namespace Tools {

using namespace OrlaxEngine;

namespace {
Ref<ServerTimerDisplay>& Overlay() {
    static Ref<ServerTimerDisplay> overlay;
    return overlay;
}
int s_utilBinder = 0;
}  // namespace

ServerTimerDisplay::ServerTimerDisplay()
    : rect(20, 20, static_cast<float>(Screen::width() - 20), static_cast<float>(Screen::height() - 20)) {}

void ServerTimerDisplay::Show(bool show, std::string text) {
    bShow = show;
    content = std::move(text);
}

void ServerTimerDisplay::OnGUI() {
    if (!bShow || content.empty()) return;
    // Built on the first visible draw and then kept. It is a copy, so the changes below leave the
    // skin's own label style as it was.
    if (!style) {
        style = GUI::skin().label;
        style->textColor = Color::white();
        style->alignment = UI::TextAnchor::UpperLeft;
        style->fontSize = 40;
    }
    GUI::Label(rect, content, *style);
}

void ServerTimerDisplay::DrawOn(bool show, const std::string& text) {
    ServerTimerDisplay* overlay = Overlay().Get();
    // Covers the first call as well as an overlay that has since been destroyed.
    if (!overlay) {
        Zorvid* go = Zorvid::Create(OBJECT_NAME);
        Object::DontDestroyOnLoad(go);
        overlay = go->AddComponent<ServerTimerDisplay>();
        Overlay() = overlay;
    }
    overlay->SetEnabled(show);
    overlay->Show(show, text);
}

void ServerTimerDisplay::InstallScriptService() {
    Orvane::Lua::LuaBinder::AddOnce(s_utilBinder, [](Orvane::Lua::LuaState& state) {
        Orvane::Lua::StaticLibBuilder(state, "Orvane.Lua.Util")
            .Function("DrawOn", &ServerTimerDisplay::DrawOn);
    });
}

void ServerTimerDisplay::RemoveScriptService() {
    Orvane::Lua::LuaBinder::RemoveOnce(s_utilBinder);
}

}  // namespace Tools
