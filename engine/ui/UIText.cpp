/*
 * Strips rich-text tags, collects links and measures labels. Scan produces the visible text for
 * both display and link lookup, so link indices match what is measured. Preferred sizes and best
 * fit all go through Measure, which uses the host's metric if one is set and DefaultMetric
 * otherwise.
 */
#include "engine/ui/UIText.h"

#include <cmath>

#include "engine/ui/UIRectTransform.h"

namespace OrlaxEngine::UI {
namespace {

// Walks the text line by line; empty text still counts as one line, and a trailing newline adds
// another.
Vector2 DefaultMetric(const Text& t, int size, float wrapWidth) {
    const std::string shown = t.visibleText();
    const float charWidth = size * 0.5f, lineHeight = size * t.lineSpacing;
    float widest = 0;
    int lines = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = shown.find('\n', start);
        const float w =
            static_cast<float>((end == std::string::npos ? shown.size() : end) - start) * charWidth;
        // At size 20 each character is 10 wide, so 25 characters make 250; wrapped at 100 that is
        // ceil(2.5) = 3 lines, reported as 100 wide.
        const int wrapped = wrapWidth > 0 && w > wrapWidth ? static_cast<int>(std::ceil(w / wrapWidth)) : 1;
        lines += wrapped;
        widest = std::max(widest, wrapped > 1 ? wrapWidth : w);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {widest, lines * lineHeight};
}

// One metric shared by all labels, created on first use; an empty function means the default.
Text::Metric& CurrentMetric() {
    static Text::Metric metric;
    return metric;
}

Vector2 Measure(const Text& t, int size, float wrap) {
    return CurrentMetric() ? CurrentMetric()(t, size, wrap) : DefaultMetric(t, size, wrap);
}

// The visible text, and the links in it when asked for.
std::string Scan(const std::string& text, std::vector<Text::Link>* links) {
    std::string shown;
    shown.reserve(text.size());
    std::vector<std::size_t> open;  // links still open
    // Measuring scans the text once per size tried: copy the runs between tags whole.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t lt = text.find('<', i);
        // A '<' with no '>' after it is kept as ordinary text.
        const std::size_t close = lt == std::string::npos ? lt : text.find('>', lt);
        if (close == std::string::npos) {  // no tag closes after here
            shown.append(text, i);
            break;
        }
        shown.append(text, i, lt - i);
        i = close + 1;
        if (!links) continue;
        const std::string tag = text.substr(lt + 1, close - lt - 1);
        if (tag.rfind("link=", 0) == 0) {
            std::string id = tag.substr(5);
            if (id.size() >= 2 && (id.front() == '"' || id.front() == '\'')) id = id.substr(1, id.size() - 2);
            links->push_back({id, "", static_cast<int>(shown.size()), 0});
            // Stores an index because a pointer would dangle when links grows. Closing tags match
            // the innermost open link.
            open.push_back(links->size() - 1);
        } else if (tag == "/link" && !open.empty()) {
            Text::Link& l = (*links)[open.back()];
            // For a<link="x">bc</link> the start is 1 and the length 2, counted in bytes of the
            // visible text.
            l.length = static_cast<int>(shown.size()) - l.start;
            l.text = shown.substr(static_cast<std::size_t>(l.start));
            open.pop_back();
        }
    }
    return shown;
}

}  // namespace

void Text::SetMetric(Metric metric) {
    CurrentMetric() = std::move(metric);
}

std::vector<Text::Link> Text::links() const {
    std::vector<Link> out;
    if (supportRichText) Scan(text, &out);
    return out;
}

std::string Text::visibleText() const {
    return supportRichText ? Scan(text, nullptr) : text;
}

float Text::preferredWidth() const {
    return Measure(*this, fontSize, 0).x;
}

float Text::preferredHeight() const {
    const RectTransform* rt = GetComponent<RectTransform>();
    return Measure(*this, fontSize, rt ? rt->rect().width : 0).y;
}

int Text::bestFitSize() const {
    if (!resizeTextForBestFit) return fontSize;
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return fontSize;
    const Rect r = rt->rect();
    // Tries sizes from the largest down, wrapping at the rectangle's width and comparing only
    // height. The minimum is returned unmeasured when nothing larger fits.
    for (int size = resizeTextMaxSize; size > resizeTextMinSize; --size)
        if (Measure(*this, size, r.width).y <= r.height) return size;
    return resizeTextMinSize;
}

}  // namespace OrlaxEngine::UI
