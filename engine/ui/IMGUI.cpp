/*
 * Records immediate-mode GUI calls with their frame number and style, and answers controls from
 * input scripted beforehand. The drawing calls go through Record into one shared State. Click,
 * Type and Scroll fill that same State, and Button, TextField and BeginScrollView consume what
 * they find there, so input has to be scripted before the control runs.
 */
#include "engine/ui/IMGUI.h"

#include <optional>

#include "engine/runtime/Time.h"

namespace OrlaxEngine {
namespace {
struct State {
    GUISkin skin;
    std::vector<GUI::Call> calls;
    std::map<std::string, int> clicks;
    std::map<std::string, std::string> typed;
    std::optional<Vector2> scroll;
};
// Built on first use, so it does not depend on the order in which static objects are initialised.
State& S() {
    static State s;
    return s;
}
}  // namespace

GUISkin& GUI::skin() {
    return S().skin;
}

void GUI::Record(const char* kind, Rect position, const std::string& text, const GUIStyle& style) {
    S().calls.push_back({Time::frameCount(), kind, position, text, style});
}

Rect GUI::Window(int, Rect clientRect, const std::string& title) {
    Record("Window", clientRect, title, S().skin.window);
    return clientRect;
}

void GUI::Label(Rect position, const std::string& text) {
    Record("Label", position, text, S().skin.label);
}
void GUI::Label(Rect position, const std::string& text, const GUIStyle& style) {
    Record("Label", position, text, style);
}
void GUI::Box(Rect position, const std::string& text) {
    Record("Box", position, text, S().skin.box);
}

bool GUI::Button(Rect position, const std::string& text) {
    Record("Button", position, text, S().skin.button);
    auto it = S().clicks.find(text);
    if (it == S().clicks.end() || it->second == 0) return false;
    // Clicks are counted by text: two clicks on "OK" make two calls return true, and buttons with
    // the same text share the count.
    --it->second;
    return true;
}

std::string GUI::TextField(Rect position, const std::string& text) {
    Record("TextField", position, text, S().skin.textField);
    auto it = S().typed.find(text);
    if (it == S().typed.end()) return text;
    // Copied first, because erasing the entry destroys the string.
    std::string out = it->second;
    S().typed.erase(it);
    return out;
}

Vector2 GUI::BeginScrollView(Rect position, Vector2 scrollPosition, Rect) {
    Record("BeginScrollView", position, "", {});
    // Not tied to a particular view: the next scroll view to begin takes the position.
    if (S().scroll) {
        scrollPosition = *S().scroll;
        S().scroll.reset();
    }
    return scrollPosition;
}

void GUI::EndScrollView() {
    Record("EndScrollView", {}, "", {});
}

void GUI::Click(const std::string& buttonText) {
    ++S().clicks[buttonText];
}
void GUI::Type(const std::string& currentText, const std::string& newText) {
    S().typed[currentText] = newText;
}
void GUI::Scroll(Vector2 scrollPosition) {
    S().scroll = scrollPosition;
}
const std::vector<GUI::Call>& GUI::calls() {
    return S().calls;
}

// Drops unused input along with the records; changes to the skin stay.
void GUI::ClearCalls() {
    S().calls.clear();
    S().clicks.clear();
    S().typed.clear();
    S().scroll.reset();
}

}  // namespace OrlaxEngine
