#pragma once
#include "engine/animation/AnimationCurve.h"
#include "engine/objects/Object.h"

// A curve asset: an animation curve set by the designers, for the scripts.
class AnimationCurveObj : public OrlaxEngine::Object {
public:
    using Object::Object;
    OrlaxEngine::AnimationCurve curve;
    const OrlaxEngine::AnimationCurve& GetCurve() const { return curve; }
};
