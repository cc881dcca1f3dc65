#pragma once
// Animation clips: float curves bound to a property of an object below the animated root (by
// path from the root, "" for the root itself) and events that call a method by name.
// Transform properties are "localPosition.x|y|z", "localRotation.x|y|z|w", "localEulerAngles.x|y|z"
// and "localScale.x|y|z"; any other property is a generic float the animator keeps.
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/AnimationCurve.h"
#include "engine/objects/Object.h"

namespace OrlaxEngine {

class Zorvid;

struct EditorCurveBinding {
    std::string path;
    std::string propertyName;
    bool operator==(const EditorCurveBinding&) const = default;
};

struct AnimationEvent {
    float time = 0;
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0;
    int intParameter = 0;
};

class AnimationClip : public Object {
public:
    using Object::Object;
    float length = 0;  // seconds; SetCurve extends it to the last key
    float frameRate = 30;
    bool isLooping = false;
    bool legacy = false;

    // Replaces the curve of that binding; an empty curve removes it.
    void SetCurve(std::string path, std::string propertyName, AnimationCurve curve);
    const std::vector<std::pair<EditorCurveBinding, AnimationCurve>>& curves() const { return m_curves; }
    void ClearCurves() { m_curves.clear(); }
    bool empty() const { return m_curves.empty(); }

    void AddEvent(AnimationEvent e);  // kept in time order
    const std::vector<AnimationEvent>& events() const { return m_events; }

    // The clip-local time that the playing time t shows: wrapped into [0, length) for a looping
    // clip, clamped to [0, length] otherwise.
    double LocalTime(double t) const;
    // Writes the curves' values at time into the objects below root.
    void SampleAnimation(Zorvid* root, float time) const;

private:
    std::vector<std::pair<EditorCurveBinding, AnimationCurve>> m_curves;
    std::vector<AnimationEvent> m_events;
};

}  // namespace OrlaxEngine
