#pragma once
#include <utility>
#include <vector>

#include "engine/ui/UIGraphic.h"

namespace OrlaxEngine::UI {

// A UI polygon: sides vertices at the given distances from the centre (the first repeated
// last), turned by rotation degrees. A record.
class UIPolygon : public Graphic {
public:
    int sides = 3;
    float rotation = 0;
    std::vector<float> VerticesDistances{1.0f, 1.0f, 1.0f, 1.0f};

    void DrawPolygon(int sideCount, std::vector<float> distances, float rotate) {
        sides = sideCount;
        VerticesDistances = std::move(distances);
        rotation = rotate;
    }
};

}  // namespace OrlaxEngine::UI
