/*
 * Measures the frame rate, shows it in a small on-screen window and gives scripts a switch for it.
 * Update adds up one rate for each frame with elapsed time; the FPS coroutine turns the sum into
 * text and a colour, then empties it for the next interval. OnGUI draws the text made last, so the
 * display changes at the coroutine's pace. The raycast target is separate and just leaves its mesh
 * without vertices.
 */
#include "presentation/widgets/SmallComponents.h"

#include <algorithm>
#include <cstdio>

#include "engine/objects/FindObjects.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Time.h"
#include "engine/ui/UIVertexHelper.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/StaticLibBuilder.h"

namespace OrlaxEngine::UI {

void Empty4Raycast::PopulateMesh(VertexHelper& vh) const {
    vh.Clear();
}

}  // namespace OrlaxEngine::UI

namespace Framework::Utils::OrlaxEx {

using OrlaxEngine::Color;

std::string FPSDisplay::Format(float rate, int decimals) {
    char buf[64];
    // Even the largest float, with 39 digits before the point, fits the buffer with 10 decimals.
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 10), static_cast<double>(rate));
    return buf;
}

Color FPSDisplay::ColorFor(float rate) {
    if (rate >= 30) return Color(0, 1, 0, 1);
    // The lower bound is excluded: 10.5 gets this colour, exactly 10 falls through to red.
    if (rate > 10) return Color(1, 0.92156863f, 0.015686275f, 1);
    return Color(1, 0, 0, 1);
}

void FPSDisplay::Start() {
    if (setTargetFrameRate) OrlaxEngine::Application::SetTargetFrameRate(targetFrameRate);
    StartCoroutine(FPS());
}

void FPSDisplay::Update() {
    // A paused or empty frame has no rate; it would turn the average into NaN.
    const float dt = OrlaxEngine::Time::deltaTime();
    if (dt <= 0) return;
    // Dividing the time scale by the scaled delta gives the real rate: at scale 0.5 a frame of
    // 1/60 s has a delta of 1/120 s, and 0.5 * 120 = 60.
    accum += OrlaxEngine::Time::timeScale() / dt;
    ++frames;
}

OrlaxEngine::Routine FPSDisplay::FPS() {
    for (;;) {
        // An interval without a counted frame keeps the former text and colour and avoids a
        // division by zero.
        if (frames > 0) {
            const float rate = accum / static_cast<float>(frames);
            sFPS = Format(rate, nbDecimal);
            color = ColorFor(rate);
        }
        accum = 0;
        frames = 0;
        co_yield OrlaxEngine::WaitForSeconds{frequency};
    }
}

void FPSDisplay::OnGUI() {
    if (!m_styled) {
        style = OrlaxEngine::GUI::skin().label;
        style.textColor = Color::white();
        style.alignment = OrlaxEngine::UI::TextAnchor::MiddleCenter;
        style.fontSize = 20;
        m_styled = true;
    }
    // The GUI colour tints the white text.
    OrlaxEngine::GUIStyle tinted = style;
    tinted.textColor = updateColor ? color : Color::white();
    startRect = OrlaxEngine::GUI::Window(0, startRect, "");
    OrlaxEngine::GUI::Label(OrlaxEngine::Rect(0, 0, startRect.width, startRect.height), sFPS + " FPS",
                            tinted);
}

void ShowFPS(bool active) {
    FPSDisplay* fps = OrlaxEngine::FindObjectOfType<FPSDisplay>(true);
    if (!fps) {
        OrlaxEngine::Zorvid* z = OrlaxEngine::Zorvid::Create("FPS");
        OrlaxEngine::Object::DontDestroyOnLoad(z);
        fps = z->AddComponent<FPSDisplay>();
    }
    // Hiding an overlay that was missing still creates it first, then disables it.
    fps->SetEnabled(active);
}

namespace {
int s_utilBinder = 0;
}  // namespace

void InstallWidgetScriptServices() {
    Orvane::Lua::LuaBinder::AddOnce(s_utilBinder, [](Orvane::Lua::LuaState& state) {
        Orvane::Lua::StaticLibBuilder(state, "Orvane.Lua.Util").Function("ShowFPS", &ShowFPS);
    });
}

void RemoveWidgetScriptServices() {
    Orvane::Lua::LuaBinder::RemoveOnce(s_utilBinder);
}

}  // namespace Framework::Utils::OrlaxEx
