#pragma once
// Tweens: values driven from a start to an end over a duration with an ease, started by the
// tween runner of the current player, which advances them every frame by the game's delta
// (or the unscaled one) during Update. A tween captures its start value when it starts (after
// its delay), may loop, and dies when it completes or is killed, or when its target object is
// destroyed. Sequences place tweens and callbacks on one timeline.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/AnimationCurve.h"
#include "engine/objects/Object.h"

namespace OrlaxEngine::Tweening {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    OutBounce
};
enum class LoopType { Restart, Yoyo };

// Eased progress for t in [0, 1].
float Evaluate(Ease ease, float t);

class Sequence;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    Tween& SetEase(Ease ease);
    // The curve maps progress 0..1 to eased progress.
    Tween& SetEase(AnimationCurve curve);
    Tween& SetDelay(float seconds);
    // -1 loops for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetId(std::string id);
    Tween& SetTarget(Object* target);
    Tween& SetUpdate(bool independentOfTimeScale);
    Tween& SetAutoKill(bool autoKill);
    Tween& OnStart(std::function<void()> f);
    Tween& OnUpdate(std::function<void()> f);
    Tween& OnStepComplete(std::function<void()> f);
    Tween& OnComplete(std::function<void()> f);
    Tween& OnKill(std::function<void()> f);

    // Completing first jumps to the end and runs the completion callbacks.
    void Kill(bool complete = false);
    void Complete();
    void Pause() { m_playing = false; }
    void Play() { m_playing = true; }
    // Back to the start, started again.
    void Restart();

    bool IsActive() const { return !m_killed; }
    bool IsPlaying() const { return m_playing && !m_killed; }
    bool IsComplete() const { return m_completed; }
    float Duration(bool includeLoops = true) const;
    float Elapsed() const { return m_position; }
    const std::string& id() const { return m_id; }
    Object* target() const;
    bool independentOfTimeScale() const { return m_independent; }
    // Placed in a sequence, which moves it.
    bool nested() const { return m_nested; }

    // Moves the tween forward; false once it is dead.
    bool Advance(float seconds);

protected:
    Tween() = default;
    // The value at eased progress e in [0, 1] (beyond for overshooting eases).
    virtual void Apply(float e) = 0;
    // Captures the start value.
    virtual void Begin() {}
    virtual float OwnDuration() const { return m_duration; }
    void SetDuration(float d) { m_duration = d; }

private:
    friend class Sequence;
    // Puts the tween at a time from its start (delay included), firing callbacks crossed.
    void Goto(float position);
    float Ease01(float t) const;
    bool TargetGone() const;

    float m_duration = 0;
    float m_delay = 0;
    int m_loops = 1;
    LoopType m_loopType = LoopType::Restart;
    Ease m_ease = Ease::OutQuad;
    std::optional<AnimationCurve> m_curve;
    std::string m_id;
    std::shared_ptr<detail::Life> m_targetLife;
    Object* m_target = nullptr;
    bool m_independent = false;
    bool m_autoKill = true;
    bool m_nested = false;
    bool m_playing = true;
    bool m_started = false;
    bool m_completed = false;
    bool m_killed = false;
    int m_completedLoops = 0;
    float m_position = 0;
    std::function<void()> m_onStart, m_onUpdate, m_onStepComplete, m_onComplete, m_onKill;
};

// A tween between two values through a getter and a setter.
template <class T>
class Tweener : public Tween {
public:
    using Lerp = std::function<T(const T& a, const T& b, float t)>;
    Tweener(std::function<T()> get, std::function<void(const T&)> set, T end, float duration, Lerp lerp)
        : m_get(std::move(get)), m_set(std::move(set)), m_end(std::move(end)), m_lerp(std::move(lerp)) {
        SetDuration(duration);
    }

    // Relative: the end is start + end.
    Tweener& SetRelative(bool relative = true) {
        m_relative = relative;
        return *this;
    }
    // Starts from this value instead of the current one.
    Tweener& From(T start) {
        m_from = std::move(start);
        return *this;
    }

protected:
    void Begin() override {
        m_start = m_from ? *m_from : m_get();
        m_target = m_relative ? Add(m_start, m_end) : m_end;
    }
    void Apply(float e) override { m_set(m_lerp(m_start, m_target, e)); }

private:
    static T Add(const T& a, const T& b) {
        if constexpr (requires { a + b; })
            return a + b;
        else
            return b;
    }

    std::function<T()> m_get;
    std::function<void(const T&)> m_set;
    T m_end, m_start{}, m_target{};
    std::optional<T> m_from;
    Lerp m_lerp;
    bool m_relative = false;
};

// Linear over its timeline unless eased otherwise. Its tweens belong to it: they stay alive to
// the end and loop with it.
class Sequence : public Tween {
public:
    Sequence() { SetEase(Ease::Linear); }
    Sequence& Append(std::shared_ptr<Tween> t);
    // Starts with the last appended or joined tween.
    Sequence& Join(std::shared_ptr<Tween> t);
    Sequence& Insert(float at, std::shared_ptr<Tween> t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> f);
    Sequence& InsertCallback(float at, std::function<void()> f);

protected:
    void Apply(float e) override;
    float OwnDuration() const override { return m_length; }

private:
    struct Item {
        float start = 0;
        std::shared_ptr<Tween> tween;  // or a callback
        std::function<void()> callback;
    };
    std::vector<Item> m_items;
    float m_length = 0;
    float m_lastStart = 0;
    float m_lastTime = -1;  // timeline position already applied
};

}  // namespace OrlaxEngine::Tweening
