#pragma once
#include <utility>
#include <vector>

#include "engine/maths/Color.h"
#include "engine/objects/Component.h"

namespace OrlaxEngine::UI {

struct GradientColorKey {
    Color color;
    float time = 0;
};

struct Gradient {
    std::vector<GradientColorKey> colorKeys{{Color::white(), 0.0f}, {Color::white(), 1.0f}};
};

// A colour gradient effect over a UI graphic, as a record.
class UIGradient : public Component {
public:
    const Gradient& gradient() const { return m_gradient; }
    void SetGradient(Gradient g) { m_gradient = std::move(g); }

private:
    Gradient m_gradient;
};

}  // namespace OrlaxEngine::UI
