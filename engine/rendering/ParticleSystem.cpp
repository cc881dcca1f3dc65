/*
 * Models particle systems by time alone: no single particle is simulated, and the live count is
 * worked out from elapsed time, emission settings and lifetime. A frame service advances each
 * active system through Advance to Step, which moves the clock, and Recount, which derives the
 * count and displayed time. Play, Stop, Pause and Simulate change the flags and clock that these
 * two read, on the system itself or also on those among its children. Code that changes this state
 * needs a Recount for the count to follow.
 */
#include "engine/rendering/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/detail/FrameServices.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Recorder.h"
#include "engine/runtime/Time.h"

namespace OrlaxEngine {
namespace {
// A function-local static is built on first use, so it exists before the first constructor adds to
// it.
std::vector<ParticleSystem*>& All() {
    static std::vector<ParticleSystem*> all;
    return all;
}
std::string Flag(bool b) {
    return b ? "true" : "false";
}
}  // namespace

ParticleSystem::ParticleSystem() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        detail::RegisterFrameService(detail::FramePhase::Presentation, [] {
            // Iterates over a copy, so systems added or removed during the loop do not invalidate
            // the iteration.
            for (ParticleSystem* p : std::vector<ParticleSystem*>(All()))
                if (p->isActiveAndEnabled())
                    p->Advance(p->main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
        });
    }
    All().push_back(this);
}

// Leaving the list here keeps the frame service from calling a destroyed system.
ParticleSystem::~ParticleSystem() {
    std::erase(All(), this);
}

void ParticleSystem::Awake() {
    if (main.playOnAwake) {
        m_playing = true;
        Recount();
    }
}

// Grows the list as needed, leaving skipped slots empty; indices outside 0 to 63 are ignored.
void ParticleSystem::CollisionModule::SetPlane(int index, Transform* t) {
    if (index < 0 || index > 63) return;
    if (index >= planeCount()) planes.resize(static_cast<std::size_t>(index) + 1);
    planes[static_cast<std::size_t>(index)] = t;
}

Transform* ParticleSystem::CollisionModule::GetPlane(int index) const {
    return index >= 0 && index < planeCount() ? planes[static_cast<std::size_t>(index)].Get() : nullptr;
}

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
    if (withChildren && zorvid()) return zorvid()->GetComponentsInChildren<ParticleSystem>(false);
    return {this};
}

void ParticleSystem::Play(bool withChildren) {
    Recorder::Add("particles", name(), "Play", "withChildren " + Flag(withChildren));
    for (ParticleSystem* p : Targets(withChildren)) {
        // A paused system resumes where it was, and one already playing carries on. A system that
        // was stopping, or was neither playing nor paused, starts again from time zero.
        if (!p->m_playing || p->m_stopping) {
            if (p->m_stopping || !p->m_paused) {
                p->m_elapsed = 0;
                p->m_births.clear();
            }
        }
        p->m_playing = true;
        p->m_paused = false;
        p->m_stopping = false;
        p->Recount();
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    Recorder::Add(
        "particles", name(), "Stop",
        "withChildren " + Flag(withChildren) + " behavior " +
            (behavior == ParticleSystemStopBehavior::StopEmitting ? "StopEmitting" : "StopEmittingAndClear"));
    for (ParticleSystem* p : Targets(withChildren)) {
        // Only the first Stop sets the end of emission; a repeated call must not move it later and
        // add particles. Those already emitted live out their lifetime while the clock runs on.
        if (!p->m_stopping) p->m_stopAt = p->m_elapsed;
        p->m_stopping = true;
        p->m_paused = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
            p->m_playing = false;
            p->m_births.clear();
            p->m_count = 0;
        }
        p->Recount();
    }
}

void ParticleSystem::Pause(bool withChildren) {
    Recorder::Add("particles", name(), "Pause", "withChildren " + Flag(withChildren));
    for (ParticleSystem* p : Targets(withChildren)) p->m_paused = true;
}

void ParticleSystem::Clear(bool withChildren) {
    Recorder::Add("particles", name(), "Clear", "withChildren " + Flag(withChildren));
    for (ParticleSystem* p : Targets(withChildren)) {
        p->m_births.clear();
        // Continuous emission restarts from now.
        p->m_stopAt = p->m_elapsed;
        p->m_count = 0;
        if (!p->m_playing) p->m_elapsed = 0;
    }
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep) {
    Recorder::Add("particles", name(), "Simulate",
                  FloatText(t) + " withChildren " + Flag(withChildren) + " restart " + Flag(restart) +
                      " fixedTimeStep " + Flag(fixedTimeStep));
    for (ParticleSystem* p : Targets(withChildren)) {
        if (restart) {
            p->m_elapsed = 0;
            p->m_births.clear();
            p->m_stopping = false;
        }
        // Simulating leaves the system paused at the new time, as the engine does.
        p->m_playing = true;
        p->m_paused = true;
        p->Step(std::max(t, 0.0f));
    }
}

void ParticleSystem::Emit(int count) {
    Recorder::Add("particles", name(), "Emit", std::to_string(count));
    if (count <= 0) return;
    // Stamped with the current time so that Recount can expire the particles after one lifetime.
    // They count even when the system is not playing.
    m_births.emplace_back(m_elapsed, count);
    Recount();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    // Targets is not const, but nothing is modified here.
    auto* self = const_cast<ParticleSystem*>(this);
    for (ParticleSystem* p : self->Targets(withChildren))
        if (p->isEmitting() || p->m_count > 0) return true;
    return false;
}

void ParticleSystem::Advance(float dt) {
    if (!m_playing || m_paused) return;
    Step(dt);
}

void ParticleSystem::Step(float dt) {
    m_elapsed += static_cast<double>(dt) * main.simulationSpeed;
    Recount();
    const double life = std::max(main.startLifetime, 0.0f);
    // The moment emission ends, which is infinity for a looping system until it is stopped. A
    // non-looping system with duration 5 and lifetime 5 finishes at 10, once its count is zero;
    // the time test matters because the count can also be zero before anything is emitted.
    const double end = main.loop ? (m_stopping ? m_stopAt : INFINITY)
                                 : std::min<double>(main.duration, m_stopping ? m_stopAt : INFINITY);
    if (m_count == 0 && m_elapsed >= end + life) {
        m_playing = false;
        m_stopping = false;
    }
}

void ParticleSystem::Recount() {
    const double now = m_elapsed, life = std::max(main.startLifetime, 0.0f);
    // Only particles born within the last lifetime are alive. At time 8 with lifetime 5 and rate
    // 10, a looping system emits over 3 to 8 and has 50; with loop off and duration 5, the span is
    // 3 to 5 and leaves 20.
    const double from = std::max(0.0, now - life);
    double emitEnd = m_stopping ? std::min(now, m_stopAt) : now;
    if (!main.loop) emitEnd = std::min(emitEnd, static_cast<double>(main.duration));
    double count = 0;
    if (emission.enabled && m_playing) {
        count += std::max(0.0, emitEnd - from) * std::max(emission.rateOverTime, 0.0f);
        // The lower limit keeps the burst loop advancing when duration is zero.
        const double period = std::max(main.duration, 1e-3f);
        for (const auto& [t, n] : emission.bursts) {
            // Bursts repeat every cycle of a looping system.
            for (double at = t; at <= emitEnd; at += period) {
                // A burst exactly one lifetime old is gone, but one at time zero must count while
                // the window still starts at zero.
                if (at > from || (at == 0 && from == 0)) count += n;
                if (!main.loop) break;
            }
        }
    }
    for (const auto& [t, n] : m_births)
        if (t >= from && t <= now) count += n;
    // The fraction is dropped, so a particle counts only once it is whole.
    m_count = std::min(static_cast<int>(count), std::max(main.maxParticles, 0));
    m_time = static_cast<float>(main.loop && main.duration > 0
                                    ? std::fmod(now, static_cast<double>(main.duration))
                                    : std::min(now, static_cast<double>(main.duration)));
}

}  // namespace OrlaxEngine
