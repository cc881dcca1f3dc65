/*
 * Advances the game one frame at a time and owns the state that frame works on. The Step overloads
 * differ only in how they obtain the deltas; all of them end in Frame, which updates the time
 * state, latches input and hands the phases to RunPhase in a fixed order. RunFrames and
 * RunRealTime repeat Step until a quit is requested. Constructing a player makes it current and
 * destroying it hands that place back, while Shutdown sets a flag that turns later frames into
 * no-ops.
 */
#include "engine/runtime/Player.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "engine/detail/AppState.h"
#include "engine/detail/FrameServices.h"
#include "engine/detail/InputState.h"
#include "engine/detail/PrefsStore.h"
#include "engine/detail/TimeState.h"
#include "engine/detail/World.h"
#include "engine/jobs/MainThreadQueue.h"
#include "engine/runtime/AsyncOperation.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/RoutineScheduler.h"

namespace OrlaxEngine {
namespace {

// Set by the Player constructor itself; g_default only owns the player that Current() creates, and
// the mutex covers only that creation.
std::atomic<Player*> g_current{nullptr};
std::mutex g_defaultMutex;
std::unique_ptr<Player> g_default;

// Float frame deltas summed in double can land a hair under a whole number of steps.
constexpr double kFixedStepSlack = 1e-6;

}  // namespace

// Declaration order matters: routines holds a reference to time, so time has to be built before it
// and destroyed after it.
struct Player::Impl {
    std::shared_ptr<Clock> clock;
    detail::TimeState time;
    detail::RoutineScheduler routines{time};
    std::unique_ptr<detail::World> world;
    // Shared with the console listener, which a logging thread may still be running at teardown.
    std::shared_ptr<detail::AppState> app = std::make_shared<detail::AppState>();
    detail::PrefsStore prefs;
    detail::InputState input;
    Event<> endOfFrame;
    MainThreadQueue queue;
    std::vector<std::shared_ptr<AsyncOperation>> operations;
    double lastFrameReal = 0;
    int logListener = 0;
    // The player that was current when this one was built, put back by the destructor.
    Player* previous = nullptr;
    bool shutDown = false;
};

Player::Player(std::shared_ptr<Clock> clock) : m_impl(std::make_unique<Impl>()) {
    auto& d = *m_impl;
    d.clock = clock ? std::move(clock) : std::make_shared<SteadyClock>();
    // A raw pointer, valid because the shared_ptr in Impl keeps the clock alive.
    d.time.clock = d.clock.get();
    d.time.startReal = d.clock->Now();
    d.lastFrameReal = d.time.startReal;
    d.world = std::make_unique<detail::World>(d.time, d.routines);
    d.logListener = Debug::AddListener(
        [app = d.app](const LogEntry& e) { app->logMessageReceived.Invoke(e.text, e.stackTrace, e.type); });
    d.previous = g_current.exchange(this);
}

// Shutdown runs while this player is still current and its listener still registered, so quit
// handlers using the static facades reach this player and their log lines still arrive. The
// compare-exchange restores the previous player only if this one is still current; a player made
// later keeps its place.
Player::~Player() {
    Shutdown();
    Debug::RemoveListener(m_impl->logListener);
    Player* self = this;
    g_current.compare_exchange_strong(self, m_impl->previous);
}

// The first load avoids the lock once a player exists. The check is repeated under the lock
// because another thread may have created the default meanwhile.
Player& Player::Current() {
    if (Player* p = g_current.load()) return *p;
    std::lock_guard lock(g_defaultMutex);
    if (!g_current.load()) g_default = std::make_unique<Player>();
    return *g_current.load();
}

Clock& Player::clock() {
    return *m_impl->clock;
}
detail::World& Player::world() {
    return *m_impl->world;
}
detail::TimeState& Player::timeState() {
    return m_impl->time;
}
detail::RoutineScheduler& Player::routines() {
    return m_impl->routines;
}
detail::AppState& Player::app() {
    return *m_impl->app;
}
detail::InputState& Player::input() {
    return m_impl->input;
}
Event<>& Player::endOfFrame() {
    return m_impl->endOfFrame;
}
detail::PrefsStore& Player::prefs() {
    return m_impl->prefs;
}
MainThreadQueue& Player::mainThreadQueue() {
    return m_impl->queue;
}

void Player::AddOperation(std::shared_ptr<AsyncOperation> op) {
    if (op) m_impl->operations.push_back(std::move(op));
}

// Zero or negative rates count as unset: 50 gives 0.02 s, 0 gives 1/60 s.
float Player::NominalFrameDelta() const {
    int fps = m_impl->app->targetFrameRate;
    return 1.0f / static_cast<float>(fps > 0 ? fps : 60);
}

void Player::Step() {
    double now = m_impl->clock->Now();
    double delta = now - m_impl->lastFrameReal;
    m_impl->lastFrameReal = now;
    // A negative scaled delta tells Frame to derive it from the unscaled one.
    Frame(delta, -1);
}

void Player::Step(float unscaledDeltaSeconds) {
    // Keeps the clock mark current, so a later Step() without arguments does not count this span
    // again.
    m_impl->lastFrameReal = m_impl->clock->Now();
    Frame(unscaledDeltaSeconds, -1);
}

void Player::Step(float unscaledDeltaSeconds, float scaledDeltaSeconds) {
    m_impl->lastFrameReal = m_impl->clock->Now();
    // Clamped because a negative value would make Frame compute the scaled delta itself.
    Frame(unscaledDeltaSeconds, std::max(scaledDeltaSeconds, 0.0f));
}

void Player::RunFrames(long long frames) {
    for (long long i = 0; i < frames && !m_impl->app->quitRequested; ++i) Step(NominalFrameDelta());
}

void Player::RunRealTime() {
    Clock& clock = *m_impl->clock;
    double next = clock.Now();
    while (!m_impl->app->quitRequested) {
        Step();
        // Deadlines build on the previous deadline, not on the present, so sleep errors do not add
        // up. At 50 frames per second they fall at 0.02, 0.04 and so on; a frame that ends at 0.05
        // instead of 0.04 moves the schedule, and the next deadline is 0.07.
        next += NominalFrameDelta();
        double now = clock.Now();
        if (now < next)
            clock.SleepUntil(next);
        else
            next = now;  // running late: do not try to catch up with a burst of frames
    }
}

void Player::Frame(double unscaledDelta, double scaledDelta) {
    auto& d = *m_impl;
    if (d.shutDown) return;
    auto& t = d.time;
    unscaledDelta = std::max(unscaledDelta, 0.0);
    ++t.frameCount;
    t.unscaledDeltaTime = unscaledDelta;
    t.unscaledTime += unscaledDelta;
    // The cap applies before the time scale: with a maximum of 0.1 and a scale of 0.5, an unscaled
    // 0.25 gives 0.05, while unscaledTime still advances by 0.25.
    t.deltaTime = scaledDelta >= 0 ? scaledDelta : std::min(unscaledDelta, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;
    // The first frame starts the average; later ones blend in a fifth of the new delta.
    t.smoothDeltaTime = t.frameCount == 1 ? t.deltaTime : t.smoothDeltaTime * 0.8 + t.deltaTime * 0.2;
    d.input.Latch();

    // Start comes twice so that starts which become due during the fixed steps run before this
    // frame's Update.
    for (Phase phase : {Phase::SceneEvents, Phase::MainThreadQueue, Phase::Start, Phase::FixedUpdate,
                        Phase::Start, Phase::Update, Phase::Routines, Phase::Animation, Phase::LateUpdate,
                        Phase::Presentation, Phase::OnGUI, Phase::EndOfFrame})
        RunPhase(phase);
}

void Player::RunPhase(Phase phase) {
    auto& d = *m_impl;
    auto& t = d.time;
    switch (phase) {
        case Phase::SceneEvents:
            d.world->DeliverSceneEvents();
            PollOperations();
            break;
        case Phase::MainThreadQueue:
            d.queue.Drain();
            break;
        case Phase::Start:
            d.world->RunStarts();
            break;
        case Phase::FixedUpdate:
            t.fixedAccumulator += t.deltaTime;
            // With steps of 0.02, a delta of 0.05 runs two steps and carries 0.01 over. A
            // remainder of 0.0199999 counts as a full step thanks to the slack, and the max below
            // turns the tiny negative rest into 0. The loop ends only if fixedDeltaTime is larger
            // than the slack.
            while (t.fixedAccumulator + kFixedStepSlack >= t.fixedDeltaTime) {
                t.fixedAccumulator = std::max(t.fixedAccumulator - t.fixedDeltaTime, 0.0);
                t.fixedTime += t.fixedDeltaTime;
                t.inFixedStep = true;
                d.world->FixedUpdate();
                t.inFixedStep = false;
            }
            break;
        case Phase::Update:
            d.world->Update();
            break;
        case Phase::Routines:
            d.routines.Tick();
            break;
        case Phase::Animation:
            detail::RunFrameServices(detail::FramePhase::Animation);
            break;
        case Phase::LateUpdate:
            d.world->LateUpdate();
            break;
        case Phase::Presentation:
            detail::RunFrameServices(detail::FramePhase::Presentation);
            break;
        case Phase::OnGUI:
            d.world->OnGUI();
            break;
        case Phase::EndOfFrame:
            d.endOfFrame.Invoke();
            d.world->EndOfFrame();
            break;
    }
}

void Player::Validate() {
    m_impl->world->EditorPass(detail::World::EditorHook::Validate);
}
void Player::DrawGizmos() {
    m_impl->world->EditorPass(detail::World::EditorHook::DrawGizmos);
}

// The list is moved out first because Poll may lead to AddOperation, which would otherwise grow
// the vector being walked. Finished operations are dropped; unfinished ones keep their order,
// ahead of newly added ones.
void Player::PollOperations() {
    auto& ops = m_impl->operations;
    if (ops.empty()) return;
    // Operations started during this poll wait for the next frame.
    std::vector<std::shared_ptr<AsyncOperation>> current = std::move(ops);
    ops.clear();
    std::vector<std::shared_ptr<AsyncOperation>> pending;
    for (auto& op : current)
        if (!op->Poll()) pending.push_back(op);
    pending.insert(pending.end(), ops.begin(), ops.end());
    ops = std::move(pending);
}

void Player::Shutdown() {
    auto& d = *m_impl;
    if (d.shutDown) return;
    // Set before anything else so that a quit handler calling Shutdown again returns at once.
    d.shutDown = true;
    d.world->BroadcastQuit();
    // After the quit broadcast, so that values set by quit handlers are saved too.
    d.prefs.SaveIfDirty();
    d.world->DestroyAll();
    d.routines.Clear();
    // No further frame will run, so the end-of-frame destruction pass is made here.
    d.world->EndOfFrame();
    d.operations.clear();
}

void Player::SetApplicationPause(bool paused) {
    m_impl->world->BroadcastPause(paused);
}
void Player::SetApplicationFocus(bool focused) {
    m_impl->world->BroadcastFocus(focused);
}
void Player::NotifyLowMemory() {
    m_impl->app->lowMemory.Invoke();
}

}  // namespace OrlaxEngine
