#pragma once
// A UI text label. Its preferred size comes from a text metric that the host may replace (the
// default gives each character half the font size in width and each line the font size times
// the line spacing in height). Rich text may hold links: <link="id">shown text</link>.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/UIGraphic.h"

namespace OrlaxEngine::UI {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
public:
    // (label, font size, wrap width; 0 or less for no wrapping) -> (width, height).
    using Metric = std::function<Vector2(const Text& label, int fontSize, float wrapWidth)>;

    struct Link {
        std::string id;
        std::string text;
        int start = 0;  // index in the visible text
        int length = 0;
    };

    std::string text;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool supportRichText = true;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    static void SetMetric(Metric metric);  // null restores the default

    // The text without its rich-text tags (as is when rich text is off).
    std::string visibleText() const;
    std::vector<Link> links() const;
    // Measured at the rectangle's width.
    float preferredWidth() const;
    float preferredHeight() const;
    // The largest size in the best-fit range whose text fits the rectangle (fontSize without best fit).
    int bestFitSize() const;
};

}  // namespace OrlaxEngine::UI
