#pragma once
// The immediate-mode GUI, drawn during OnGUI. Nothing is drawn: every call is recorded for the
// frame it happened in, and tests script what the user did (a button click, typed text, a
// scroll position) by control label.
#include <map>
#include <string>
#include <vector>

#include "engine/maths/Color.h"
#include "engine/maths/Rect.h"
#include "engine/maths/Vector2.h"
#include "engine/ui/UIText.h"

namespace OrlaxEngine {

struct GUIStyle {
    int fontSize = 0;  // 0: the skin's default
    Color textColor = Color::black();
    UI::TextAnchor alignment = UI::TextAnchor::UpperLeft;
};

struct GUISkin {
    GUIStyle label, button, textField, window, box;
};

class GUI {
public:
    struct Call {
        int frame = 0;
        std::string
            kind;  // "Window", "Label", "Button", "TextField", "BeginScrollView", "EndScrollView", "Box"
        Rect position;
        std::string text;
        GUIStyle style;  // the style the control was drawn with (the skin's when none was given)
    };

    static GUISkin& skin();
    static Rect Window(int id, Rect clientRect, const std::string& title);
    static void Label(Rect position, const std::string& text);
    static void Label(Rect position, const std::string& text, const GUIStyle& style);
    static void Box(Rect position, const std::string& text);
    // True once after a test clicked the button of that label.
    static bool Button(Rect position, const std::string& text);
    // The text the test typed into the field of that label's position, else text.
    static std::string TextField(Rect position, const std::string& text);
    static Vector2 BeginScrollView(Rect position, Vector2 scrollPosition, Rect viewRect);
    static void EndScrollView();

    // Test hooks.
    static void Click(const std::string& buttonText);
    static void Type(const std::string& currentText, const std::string& newText);
    static void Scroll(Vector2 scrollPosition);
    static const std::vector<Call>& calls();
    static void ClearCalls();

private:
    static void Record(const char* kind, Rect position, const std::string& text, const GUIStyle& style);
};

}  // namespace OrlaxEngine
