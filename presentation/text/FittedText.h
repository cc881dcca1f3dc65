#pragma once
// Text labels with their own fitting and outline: TextForCHS bisects the font size against the
// label's height; OutlineText draws four offset copies of each glyph beneath it.
#include <array>
#include <functional>
#include <string>

#include "engine/maths/Rect.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UIVertexHelper.h"

class TextForCHS : public OrlaxEngine::UI::Text {
public:
    const std::string& GetText() const { return text; }
    void SetText(std::string value);
    // Captures the designer's size and best-fit settings, once.
    void InitSetting();
    void ResizeForCHS();

protected:
    void Awake() override;

private:
    int oriFontSize = 0;
    int oriBestFitMin = 0;
    int oriBestFitMax = 0;
    bool oriBestFit = false;
    bool inited = false;
};

class OutlineText : public OrlaxEngine::UI::Text {
public:
    using Quad = std::array<OrlaxEngine::UI::UIVertex, 4>;

    bool m_OutLine = true;
    OrlaxEngine::Color m_OutLineColor{0, 0, 0, 1};
    float m_OutLineOffsetX = 2;
    float m_OutLineOffsetY = 2;

    void PopulateMesh(OrlaxEngine::UI::VertexHelper& vh) const override;
    // Adds the quad moved by offset in colour, then puts it back in the label's own colour.
    void ApplyShadowZeroAlloc(OrlaxEngine::Color colour, OrlaxEngine::Vector2 offset, Quad& quad,
                              OrlaxEngine::UI::VertexHelper& vh) const;
};

namespace Presentation {
// The label's layout: each character of the visible text but line breaks gets a cell of half
// the font size by the line height, from the rectangle's upper left, in the label's units.
void ForEachGlyphCell(const OrlaxEngine::UI::Text& label,
                      const std::function<void(int index, char c, OrlaxEngine::Rect cell)>& visit);
// One quad per visible glyph (white space has none).
std::vector<OutlineText::Quad> GenerateGlyphQuads(const OrlaxEngine::UI::Text& label);
// Channels clamped to [0, 1], times 255, rounded half to even.
OrlaxEngine::Color32 ToColor32HalfEven(OrlaxEngine::Color c);
}  // namespace Presentation
