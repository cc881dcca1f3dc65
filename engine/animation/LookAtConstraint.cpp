/*
 * Keeps objects turned towards the weighted mean of their source positions. Constructors and
 * destructors maintain one shared list, and a single frame service, registered by the first
 * constraint made, evaluates its active and enabled members. Each result is computed in world
 * space, from the parent's current rotation.
 */
#include "engine/animation/LookAtConstraint.h"

#include <algorithm>

#include "engine/detail/FrameServices.h"

namespace OrlaxEngine {
namespace {
std::vector<LookAtConstraint*>& All() {
    static std::vector<LookAtConstraint*> all;
    return all;
}
}  // namespace

LookAtConstraint::LookAtConstraint() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        // Registered after the graphs' and animators' services (they register when first made;
        // a constraint made earlier still runs after them by registering lazily here).
        detail::RegisterFrameService(detail::FramePhase::Animation, [] {
            // Loops over a copy, so a constraint made during the pass cannot upset the iteration
            // and joins in the next one.
            for (LookAtConstraint* c : std::vector<LookAtConstraint*>(All()))
                if (c->isActiveAndEnabled()) c->Evaluate();
        });
    }
    All().push_back(this);
}

LookAtConstraint::~LookAtConstraint() {
    std::erase(All(), this);
}

int LookAtConstraint::AddSource(ConstraintSource s) {
    m_sources.push_back(std::move(s));
    // The index holds only until a lower source is removed, since RemoveSource shifts later ones
    // down.
    return sourceCount() - 1;
}

void LookAtConstraint::RemoveSource(int index) {
    if (index >= 0 && index < sourceCount()) m_sources.erase(m_sources.begin() + index);
}

ConstraintSource LookAtConstraint::GetSource(int index) const {
    return index >= 0 && index < sourceCount() ? m_sources[static_cast<std::size_t>(index)]
                                               : ConstraintSource{};
}

void LookAtConstraint::SetSource(int index, ConstraintSource s) {
    if (index >= 0 && index < sourceCount()) m_sources[static_cast<std::size_t>(index)] = std::move(s);
}

void LookAtConstraint::Evaluate() {
    Transform* t = transform();
    if (!t || !constraintActive || locked) return;
    Vector3 target = Vector3::zero();
    float total = 0;
    for (const auto& s : m_sources)
        if (Transform* st = s.sourceTransform.Get(); st && s.weight > 0) {
            target += st->position() * s.weight;
            total += s.weight;
        }
    Transform* parent = t->parent();
    const Quaternion parentRot = parent ? parent->rotation() : Quaternion::identity();
    const Quaternion rest = parentRot * Quaternion::Euler(rotationAtRest);
    Quaternion look = rest;
    // Dividing by the total makes weights relative: weights 1 and 3 at x 0 and 4 give 12 / 4 = 3.
    const Vector3 dir = total > 0 ? target / total - t->position() : Vector3::zero();
    // A target on the object itself has no direction, so the rest rotation stays.
    if (total > 0 && dir.sqrMagnitude() > 9.9999994e-11f) {
        const Vector3 up = useUpObject && worldUpObject.Get() ? worldUpObject->up() : Vector3::up();
        // Offset and roll stand to the right, so they act in the look rotation's own axes.
        look = Quaternion::LookRotation(dir, up) * Quaternion::AngleAxis(roll, Vector3::forward()) *
               Quaternion::Euler(rotationOffset);
    }
    t->SetRotation(Quaternion::Slerp(rest, look, std::clamp(weight, 0.0f, 1.0f)));
}

}  // namespace OrlaxEngine
