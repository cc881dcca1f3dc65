/*
 * Places rectangles one after another for debug windows. Initialize sets the origin and forgets
 * earlier rectangles, each GetRect derives its position from the one at m_Index, and Widen extends
 * the bounds that CurrentAreaRect reports. The direction is read on each call, so a layout can
 * switch between row and column midway.
 */
#include "tools/debug/GUIRectHelper.h"

#include <algorithm>

namespace Tools {

using OrlaxEngine::Rect;

// An index of -1 marks an empty layout. The bounds are left alone, since the first GetRect
// overwrites them; the default sizes and the origin stay as well.
void GUIRectHelper::Initialize() {
    m_Index = -1;
    m_horizontal = false;
    m_Dict.clear();
}

void GUIRectHelper::Initialize(float x, float y) {
    Initialize();
    orgin = {x, y};
}

void GUIRectHelper::Initialize(float x, float y, float width) {
    Initialize(x, y);
    DefaultWidth = width;
}

void GUIRectHelper::Initialize(float x, float y, float width, float height) {
    Initialize(x, y, width);
    DefaultHeight = height;
}

void GUIRectHelper::Initialize(Rect area) {
    Initialize(area.x, area.y, area.width, area.height);
}

Rect GUIRectHelper::GetRect(float width, float height) {
    Rect r;
    if (m_Index < 0) {
        r = {orgin.x + IntervalHorizontal, orgin.y + IntervalVertical, width, height};
    } else {
        const Rect& last = m_Dict[m_Index];
        // Both neighbours contribute an interval, hence the factor 2. With origin (10, 20),
        // intervals of 1 and size 60 by 15.9, the first rectangle is at (11, 21); the next is at
        // (73, 21) in a row or (11, 38.9) in a column.
        r = m_horizontal ? Rect(last.x + last.width + 2 * IntervalHorizontal, last.y, width, height)
                         : Rect(orgin.x + IntervalHorizontal, last.y + last.height + 2 * IntervalVertical,
                                width, height);
    }
    ++m_Index;
    m_Dict[m_Index] = r;
    Widen(r, m_Index <= 0);
    return r;
}

void GUIRectHelper::Widen(const Rect& r, bool first) {
    if (first) {
        m_MinX = r.xMin();
        m_MaxX = r.xMax();
        m_MinY = r.yMin();
        m_MaxY = r.yMax();
        return;
    }
    m_MinX = std::min(m_MinX, r.xMin());
    m_MaxX = std::max(m_MaxX, r.xMax());
    m_MinY = std::min(m_MinY, r.yMin());
    m_MaxY = std::max(m_MaxY, r.yMax());
}

Rect GUIRectHelper::LastRect() const {
    auto it = m_Dict.find(m_Index);
    return it == m_Dict.end() ? Rect() : it->second;
}

// The next GetRect continues from the replacement. The bounds only grow here, so a smaller
// rectangle does not shrink them.
void GUIRectHelper::SetLastRect(Rect r) {
    m_Dict[m_Index] = r;
    Widen(r, false);
}

Rect GUIRectHelper::CurrentAreaRect() const {
    return Rect::MinMaxRect(m_MinX, m_MinY, m_MaxX, m_MaxY + IntervalVertical);
}

const std::shared_ptr<OrlaxEngine::Font>& GUIRectHelper::DefaultFont() {
    if (!m_DefaultFont) m_DefaultFont = OrlaxEngine::Font::CreateDynamicFontFromOSFont("Arial", 14);
    return m_DefaultFont;
}

float GUIRectHelper::GetDefaultFontLineHeight() {
    return static_cast<float>(DefaultFont()->lineHeight());
}

float GUIRectHelper::GetGUIStringWidth(std::string_view text, OrlaxEngine::Font* font) {
    if (!font) font = DefaultFont().get();
    // Requested first because GetCharacterInfo finds only characters already in the font's
    // texture; one it does not find adds no width.
    font->RequestCharactersInTexture(text, font->fontSize());
    float width = 0;
    for (char32_t c : OrlaxEngine::Font::Decode(text)) {
        OrlaxEngine::CharacterInfo info;
        if (font->GetCharacterInfo(static_cast<std::uint32_t>(c), info, font->fontSize()))
            width += static_cast<float>(info.advance);
    }
    return width;
}

}  // namespace Tools
