#pragma once
#include <string>

#include "engine/maths/Color.h"
#include "engine/ui/UIGraphic.h"

namespace OrlaxEngine::UI {

// The four corner colours of a label's vertex gradient.
struct VertexGradient {
    Color topLeft = Color::white();
    Color topRight = Color::white();
    Color bottomLeft = Color::white();
    Color bottomRight = Color::white();
};

// A text-mesh label (the rich text package's UI label), as a record.
class TextMeshProText : public Graphic {
public:
    std::string text;
    bool enableVertexGradient = false;
    VertexGradient colorGradient;
};

}  // namespace OrlaxEngine::UI
