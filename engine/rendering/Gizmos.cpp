/*
 * Logs gizmo draw calls in one process-wide state: SetColor changes the current colour, and each
 * draw call stores a copy of it with the frame number. Later colour changes therefore leave
 * earlier records alone, and the list grows across frames until ClearCalls.
 */
#include "engine/rendering/Gizmos.h"

#include "engine/runtime/Time.h"

namespace OrlaxEngine {
namespace {
struct State {
    Color color = Color::white();
    std::vector<Gizmos::Call> calls;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

Color Gizmos::color() {
    return S().color;
}
void Gizmos::SetColor(Color c) {
    S().color = c;
}

void Gizmos::DrawLine(Vector3 from, Vector3 to) {
    S().calls.push_back({Time::frameCount(), "DrawLine", from, to, 0.0f, S().color});
}

// A sphere has no second point, so that field is stored as a default vector.
void Gizmos::DrawSphere(Vector3 center, float radius) {
    S().calls.push_back({Time::frameCount(), "DrawSphere", center, Vector3(), radius, S().color});
}

void Gizmos::DrawWireSphere(Vector3 center, float radius) {
    S().calls.push_back({Time::frameCount(), "DrawWireSphere", center, Vector3(), radius, S().color});
}

void Gizmos::DrawWireCube(Vector3 center, Vector3 size) {
    S().calls.push_back({Time::frameCount(), "DrawWireCube", center, size, 0.0f, S().color});
}

// Returns the live list: later draws add to it and may invalidate iterators.
const std::vector<Gizmos::Call>& Gizmos::calls() {
    return S().calls;
}

void Gizmos::ClearCalls() {
    S().calls.clear();
    S().color = Color::white();
}

}  // namespace OrlaxEngine
