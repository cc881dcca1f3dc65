#pragma once
// Turns its object to look at the weighted average of its sources' positions, blended from the
// rotation at rest by the constraint's weight. Evaluated in the animation phase, after the
// animators and graphs.
#include <vector>

#include "engine/maths/Quaternion.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"

namespace OrlaxEngine {

struct ConstraintSource {
    Ref<Transform> sourceTransform;
    float weight = 1;
};

class LookAtConstraint : public Component {
public:
    LookAtConstraint();
    ~LookAtConstraint() override;

    bool constraintActive = true;
    bool locked = false;
    float weight = 1;
    float roll = 0;          // degrees about the look direction
    Vector3 rotationAtRest;  // local Euler angles used when no source has weight
    Vector3 rotationOffset;  // local Euler angles applied after the look rotation
    bool useUpObject = false;
    Ref<Transform> worldUpObject;

    int AddSource(ConstraintSource s);
    void RemoveSource(int index);
    ConstraintSource GetSource(int index) const;
    void SetSource(int index, ConstraintSource s);
    int sourceCount() const { return static_cast<int>(m_sources.size()); }

    void Evaluate();

private:
    std::vector<ConstraintSource> m_sources;
};

}  // namespace OrlaxEngine
