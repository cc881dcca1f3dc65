#pragma once
// Layout of immediate-mode debug windows: each GetRect hands out the next rectangle of a row or
// a column, and the helper keeps the bounding box of everything handed out since Initialize.
#include <map>
#include <memory>
#include <string_view>

#include "engine/maths/Rect.h"
#include "engine/maths/Vector2.h"
#include "engine/ui/Font.h"

namespace Tools {

class GUIRectHelper {
public:
    int m_Index = -1;
    std::map<int, OrlaxEngine::Rect> m_Dict;
    std::shared_ptr<OrlaxEngine::Font> m_DefaultFont;
    float m_MinX = 0, m_MaxX = 0, m_MinY = 0, m_MaxY = 0;
    OrlaxEngine::Vector2 orgin;
    float DefaultWidth = 60;
    float DefaultHeight = 15.9f;
    float IntervalHorizontal = 1;
    float IntervalVertical = 1;

    bool IsHorizontal() const { return m_horizontal; }
    void SetIsHorizontal(bool horizontal) { m_horizontal = horizontal; }

    void Initialize();
    void Initialize(float x, float y);
    void Initialize(float x, float y, float width);
    void Initialize(float x, float y, float width, float height);
    void Initialize(OrlaxEngine::Rect area);

    OrlaxEngine::Rect GetRect() { return GetRect(DefaultWidth, DefaultHeight); }
    OrlaxEngine::Rect GetRect(float width) { return GetRect(width, DefaultHeight); }
    OrlaxEngine::Rect GetRect(float width, float height);

    // The rectangle at m_Index (an empty one before the first GetRect).
    OrlaxEngine::Rect LastRect() const;
    void SetLastRect(OrlaxEngine::Rect r);
    OrlaxEngine::Rect CurrentAreaRect() const;

    // "Arial" at 14 from the operating system, made on first use.
    const std::shared_ptr<OrlaxEngine::Font>& DefaultFont();
    void SetDefaultFont(std::shared_ptr<OrlaxEngine::Font> font) { m_DefaultFont = std::move(font); }
    float GetDefaultFontLineHeight();
    // Sum of the characters' advances at the font's size; the default font when none is given.
    float GetGUIStringWidth(std::string_view text, OrlaxEngine::Font* font = nullptr);

private:
    void Widen(const OrlaxEngine::Rect& r, bool first);
    bool m_horizontal = false;
};

// One shared layout per type argument.
template <class T>
class GUIRectHelperFor : public GUIRectHelper {
public:
    static GUIRectHelper& Instance() {
        static GUIRectHelper instance;
        return instance;
    }
};

}  // namespace Tools
