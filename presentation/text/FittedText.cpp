/*
 * Fits text to a label's height, lays glyphs out in fixed cells and builds outlined meshes from
 * them. Setting a fitted label's text captures its best-fit settings once, then searches for the
 * largest font size whose preferred height fits. ForEachGlyphCell is the one source of glyph
 * positions, and GenerateGlyphQuads turns its cells into quads. PopulateMesh adds shifted copies
 * of each quad before the quad itself.
 */
#include "presentation/text/FittedText.h"

#include <cmath>

#include "engine/ui/UIRectTransform.h"

using namespace OrlaxEngine;

void TextForCHS::Awake() {
    UI::Text::Awake();
    InitSetting();
}

// Must run before the first ResizeForCHS, which switches resizeTextForBestFit off; a later capture
// would read that false and end the fitting. SetText therefore calls it too, in case text arrives
// before Awake.
void TextForCHS::InitSetting() {
    if (inited) return;
    inited = true;
    oriFontSize = fontSize;
    oriBestFit = resizeTextForBestFit;
    oriBestFitMin = resizeTextMinSize;
    oriBestFitMax = resizeTextMaxSize;
}

void TextForCHS::SetText(std::string value) {
    text = std::move(value);
    InitSetting();
    ResizeForCHS();
}

void TextForCHS::ResizeForCHS() {
    if (!oriBestFit) return;
    resizeTextForBestFit = false;
    const RectTransform* rt = rectTransform();
    const float h = rt ? rt->rect().height : 0;
    int lo = oriBestFitMin, hi = oriBestFitMax;
    if (lo == hi) fontSize = lo;
    // Upper-middle bisection, so lo = mid always makes progress. With sizes 10 to 20 and 13 the
    // largest that fits, it probes 15, 12, 13 and 14, ending with lo = hi = 13.
    while (lo < hi) {
        // Wide, so that a template's extreme range cannot overflow the sum.
        const int mid = static_cast<int>((static_cast<long long>(lo) + hi + 1) / 2);
        fontSize = mid;
        if (preferredHeight() <= h)
            lo = mid;
        else
            hi = mid - 1;
    }
    // The last probe may have been a size that did not fit.
    if (fontSize > oriBestFitMin && preferredHeight() > h) --fontSize;
}

namespace Presentation {

// nearbyint rounds half to even under the default rounding mode: 0.5 gives 127.5 and becomes 128.
Color32 ToColor32HalfEven(Color c) {
    const auto byte = [](float v) {
        v = v > 0 ? (v < 1 ? v : 1) : 0;  // a channel that is no number counts as 0
        return static_cast<std::uint8_t>(std::nearbyint(v * 255.0f));
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

// Lines break only at '\n', not at the rectangle's width. The index counts line breaks too, so it
// stays a position in the visible text. With font size 20, line spacing 1 and a rectangle at x 0,
// y 0 and height 40, the first cell is (0, 20, 10, 20) and the first one after a break is (0, 0,
// 10, 20).
void ForEachGlyphCell(const UI::Text& label, const std::function<void(int, char, Rect)>& visit) {
    const RectTransform* rt = label.rectTransform();
    const Rect r = rt ? rt->rect() : Rect();
    const float w = label.fontSize * 0.5f, h = label.fontSize * label.lineSpacing;
    float x = r.x, top = r.y + r.height;
    const std::string shown = label.visibleText();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == '\n') {
            x = r.x;
            top -= h;
            continue;
        }
        visit(static_cast<int>(i), shown[i], Rect(x, top - h, w, h));
        x += w;
    }
}

std::vector<OutlineText::Quad> GenerateGlyphQuads(const UI::Text& label) {
    std::vector<OutlineText::Quad> quads;
    const Color32 colour(label.color);
    ForEachGlyphCell(label, [&](int, char c, Rect cell) {
        if (c == ' ' || c == '\t') return;
        const float l = cell.x, b = cell.y, rt = cell.x + cell.width, t = cell.y + cell.height;
        const Vector3 corners[4] = {{l, b, 0}, {l, t, 0}, {rt, t, 0}, {rt, b, 0}};
        const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        OutlineText::Quad q;
        for (int i = 0; i < 4; ++i) q[i] = UI::Vertex(corners[i], colour, uvs[i]);
        quads.push_back(q);
    });
    return quads;
}

}  // namespace Presentation

// The quad is changed in place and moved back afterwards, so successive offsets start from the
// same position instead of adding up.
void OutlineText::ApplyShadowZeroAlloc(Color colour, Vector2 offset, Quad& quad, UI::VertexHelper& vh) const {
    const Color32 shadow = Presentation::ToColor32HalfEven(colour);
    for (UI::UIVertex& v : quad) {
        v.position.x += offset.x;
        v.position.y += offset.y;
        v.color = shadow;
    }
    vh.AddUIVertexQuad(quad);
    const Color32 own = Presentation::ToColor32HalfEven(color);
    for (UI::UIVertex& v : quad) {
        v.position.x -= offset.x;
        v.position.y -= offset.y;
        v.color = own;
    }
}

void OutlineText::PopulateMesh(UI::VertexHelper& vh) const {
    vh.Clear();
    const float x = m_OutLineOffsetX, y = m_OutLineOffsetY;
    // The four diagonals: offsets of 2 and 2 give (2, 2), (2, -2), (-2, 2) and (-2, -2). With the
    // outline on, a glyph adds five quads, its own last.
    const Vector2 offsets[4] = {{x, y}, {x, -y}, {-x, y}, {-x, -y}};
    for (Quad& quad : Presentation::GenerateGlyphQuads(*this)) {
        for (UI::UIVertex& v : quad) v.uv1 = {};
        if (m_OutLine)
            for (const Vector2 o : offsets) ApplyShadowZeroAlloc(m_OutLineColor, o, quad, vh);
        vh.AddUIVertexQuad(quad);
    }
}
