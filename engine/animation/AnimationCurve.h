#pragma once
// A curve of keys joined by cubic Hermite segments. Outside the keys the curve holds the first
// or the last value. An infinite tangent on either side of a segment makes it a step. Key
// weights, weighted modes and wrap modes are kept for the tools that store curves; Evaluate
// does not use them.
#include <initializer_list>
#include <vector>

namespace OrlaxEngine {

enum class WeightedMode { None = 0, In = 1, Out = 2, Both = 3 };
enum class WrapMode { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    float inWeight = 0;
    float outWeight = 0;
    WeightedMode weightedMode = WeightedMode::None;

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v, float in = 0, float out = 0)
        : time(t), value(v), inTangent(in), outTangent(out) {}
    constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    // 0 for an empty curve.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return m_keys; }
    void SetKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(m_keys.size()); }
    const Keyframe& operator[](int index) const { return m_keys.at(index); }
    // Index of the new key; -1 when a key already sits at that time.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Index where the key ended up; -1 when another key holds its new time.
    int MoveKey(int index, Keyframe key);
    void RemoveKey(int index);

    WrapMode preWrapMode = WrapMode::Default;
    WrapMode postWrapMode = WrapMode::Default;

private:
    std::vector<Keyframe> m_keys;  // sorted by time
};

}  // namespace OrlaxEngine
