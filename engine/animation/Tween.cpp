/*
 * Turns elapsed time into eased progress for tweens and sequences of tweens. Advance adds seconds
 * to a position that includes the delay, and Goto turns that position into a loop number and a 0
 * to 1 progress, eases it and hands it to Apply. A Sequence is driven the same way, but its Apply
 * maps the eased value onto a timeline and calls Goto on its children. Killed, started and
 * completed flags are shared by these paths, and are tested again after callbacks because a
 * callback may change them.
 */
#include "engine/animation/Tween.h"

#include <cmath>
#include <limits>

#include "engine/maths/Mathf.h"

namespace OrlaxEngine::Tweening {

// Input is not clamped, and the result may leave 0 to 1: at t = 0.5 InBack gives about -0.088 and
// OutBack about 1.088. A value matching no case falls through to linear.
float Evaluate(Ease ease, float t) {
    constexpr float c1 = 1.70158f, c3 = c1 + 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InSine:
            return 1 - std::cos(t * Mathf::PI / 2);
        case Ease::OutSine:
            return std::sin(t * Mathf::PI / 2);
        case Ease::InOutSine:
            return -(std::cos(Mathf::PI * t) - 1) / 2;
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::OutBounce: {
            constexpr float n1 = 7.5625f, d1 = 2.75f;
            if (t < 1 / d1) return n1 * t * t;
            // Each later bounce is the same parabola moved to a new low point. With mid 1.5 and
            // top 0.75, the arc's edge is 0.5 / 2.75 from the middle, which adds 0.25 and reaches
            // 1, so neighbouring arcs meet without a jump.
            auto arc = [&](float mid, float top) {
                const float u = t - mid / d1;
                return n1 * u * u + top;
            };
            if (t < 2 / d1) return arc(1.5f, 0.75f);
            if (t < 2.5f / d1) return arc(2.25f, 0.9375f);
            return arc(2.625f, 0.984375f);
        }
    }
    return t;
}

Tween& Tween::SetEase(Ease ease) {
    m_ease = ease;
    // Ease01 prefers a curve whenever one is set, so the old curve must go for the named ease to
    // take effect.
    m_curve.reset();
    return *this;
}
Tween& Tween::SetEase(AnimationCurve curve) {
    m_curve = std::move(curve);
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    m_delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    // Zero counts as one pass; a negative count means looping without end.
    m_loops = loops == 0 ? 1 : loops;
    m_loopType = type;
    return *this;
}
Tween& Tween::SetId(std::string id) {
    m_id = std::move(id);
    return *this;
}
Tween& Tween::SetTarget(Object* target) {
    m_target = target;
    // The token lets TargetGone detect a destroyed target without dereferencing the pointer. A
    // tween with no target has no token and so never counts as gone.
    m_targetLife = target ? target->LifeToken() : nullptr;
    return *this;
}
Tween& Tween::SetUpdate(bool independent) {
    m_independent = independent;
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    m_autoKill = autoKill;
    return *this;
}
Tween& Tween::OnStart(std::function<void()> f) {
    m_onStart = std::move(f);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> f) {
    m_onUpdate = std::move(f);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> f) {
    m_onStepComplete = std::move(f);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> f) {
    m_onComplete = std::move(f);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> f) {
    m_onKill = std::move(f);
    return *this;
}

Object* Tween::target() const {
    return TargetGone() ? nullptr : m_target;
}

bool Tween::TargetGone() const {
    return m_targetLife && !m_targetLife->alive.load(std::memory_order_relaxed);
}

float Tween::Duration(bool includeLoops) const {
    const float d = OwnDuration();
    if (!includeLoops) return d;
    return m_loops < 0 ? std::numeric_limits<float>::infinity() : d * static_cast<float>(m_loops);
}

float Tween::Ease01(float t) const {
    return m_curve ? m_curve->Evaluate(t) : Evaluate(m_ease, t);
}

// Position counts from before the delay: with a delay of 1, position 0.4 is stored but nothing
// starts or is applied yet.
void Tween::Goto(float position) {
    if (m_killed) return;
    if (TargetGone()) {
        Kill();
        return;
    }
    m_position = position;
    const float local = position - m_delay;
    if (local < 0) return;
    auto keep = shared_from_this();  // a callback may drop the last other owner
    if (!m_started) {
        m_started = true;
        Begin();
        if (m_onStart) m_onStart();
        if (m_killed) return;
    }
    const float d = OwnDuration();
    const float total = Duration(true);
    const float clamped = std::min(local, total);
    int loop = 0;
    float p = 1.0f;
    if (d > 0) {
        // With a duration of 2 and 3 loops, local time 5 gives loop 2 and p 0.5. At 6 the division
        // would give loop 3, so the end is pinned to loop 2 with p 1.
        loop = static_cast<int>(std::floor(clamped / d));
        p = (clamped - loop * d) / d;
        if (clamped >= total) {
            loop = m_loops - 1;
            p = 1.0f;
        }
    } else {
        loop = m_loops < 0 ? 0 : m_loops - 1;
    }
    // A large step still reports each loop it passes. The final loop is reported further down, at
    // completion, so jumping straight to the end of 3 loops gives two calls here and one there.
    while (m_completedLoops < loop) {
        ++m_completedLoops;
        if (m_onStepComplete) m_onStepComplete();
        if (m_killed) return;
    }
    // Odd loops run backwards, so a yoyo with 2 loops finishes at progress 0.
    if (m_loopType == LoopType::Yoyo && loop % 2 == 1) p = 1.0f - p;
    Apply(Ease01(p));
    if (m_onUpdate) m_onUpdate();
    if (m_killed || m_completed || local < total) return;
    m_completed = true;
    if (m_onStepComplete) m_onStepComplete();
    if (m_onComplete) m_onComplete();
    if (m_autoKill && !m_killed) {
        m_killed = true;
        if (m_onKill) m_onKill();
    }
}

bool Tween::Advance(float seconds) {
    if (m_killed) return false;
    if (TargetGone()) {
        Kill();
        return false;
    }
    if (m_playing) Goto(m_position + seconds);
    return !m_killed;
}

void Tween::Complete() {
    // An endless tween has no end to jump to, so the request is ignored.
    if (m_killed || m_completed || m_loops < 0) return;
    Goto(m_delay + Duration(true));
}

void Tween::Kill(bool complete) {
    if (m_killed) return;
    if (complete) Complete();
    // Completing may already have killed the tween through auto-kill; this check keeps the kill
    // callback from running twice.
    if (m_killed) return;
    m_killed = true;
    if (m_onKill) m_onKill();
}

void Tween::Restart() {
    if (m_killed) return;
    // Clearing the started flag makes Begin and the start callback run again once the delay has
    // passed.
    m_started = m_completed = false;
    m_completedLoops = 0;
    m_playing = true;
    Goto(0);
}

Sequence& Sequence::Append(std::shared_ptr<Tween> t) {
    return Insert(m_length, std::move(t));
}

Sequence& Sequence::Join(std::shared_ptr<Tween> t) {
    // Joins the start of the latest inserted tween, not the end of the timeline: after appending 2
    // s and joining 3 s, both start together and the next append starts at 3.
    const float at = m_lastStart;
    Insert(at, std::move(t));
    m_lastStart = at;
    return *this;
}

Sequence& Sequence::Insert(float at, std::shared_ptr<Tween> t) {
    if (!t) return *this;
    t->m_playing = true;
    // A child must outlive its own completion, since a looping sequence plays it again.
    t->m_autoKill = false;
    t->m_nested = true;
    m_lastStart = at;
    m_length = std::max(m_length, at + t->m_delay + t->Duration(true));
    m_items.push_back({at, std::move(t), nullptr});
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    m_length += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> f) {
    return InsertCallback(m_length, std::move(f));
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> f) {
    if (!f) return *this;  // an item is a tween or a callback, never neither
    m_length = std::max(m_length, at);
    m_items.push_back({at, nullptr, std::move(f)});
    return *this;
}

void Sequence::Apply(float e) {
    const float time = e * m_length;
    if (time < m_lastTime) {  // a new loop: the timeline starts over
        for (Item& i : m_items)
            if (i.tween) {
                i.tween->m_started = i.tween->m_completed = false;
                i.tween->m_completedLoops = 0;
            }
        // Below zero, so that a callback placed at time 0 passes the crossing test again.
        m_lastTime = -1;
    }
    auto keep = shared_from_this();
    // Items run in the order they were added, not by start time. Finished children still get Goto,
    // which holds them at their end without repeating their completion callbacks.
    for (Item& i : m_items) {
        if (i.callback) {
            if (m_lastTime < i.start && time >= i.start) i.callback();
        } else if (time >= i.start) {
            i.tween->Goto(time - i.start);
        }
        if (!IsActive()) return;
    }
    m_lastTime = time;
}

}  // namespace OrlaxEngine::Tweening
