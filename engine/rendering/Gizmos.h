#pragma once
// Scene-view drawing for editor passes (OnDrawGizmos). Nothing is drawn: every call is recorded
// with the colour in force, and tests read the calls. Main thread only.
#include <string>
#include <vector>

#include "engine/maths/Color.h"
#include "engine/maths/Vector3.h"

namespace OrlaxEngine {

class Gizmos {
public:
    struct Call {
        int frame = 0;
        std::string kind;  // "DrawLine", "DrawSphere", "DrawWireSphere", "DrawWireCube"
        Vector3 from;      // the line's start, the sphere's or cube's centre
        Vector3 to;        // the line's end, the cube's size
        float radius = 0;
        Color color;
    };

    static Color color();
    static void SetColor(Color c);
    static void DrawLine(Vector3 from, Vector3 to);
    static void DrawSphere(Vector3 center, float radius);
    static void DrawWireSphere(Vector3 center, float radius);
    static void DrawWireCube(Vector3 center, Vector3 size);

    static const std::vector<Call>& calls();
    // Also puts the colour back to white.
    static void ClearCalls();
};

}  // namespace OrlaxEngine
