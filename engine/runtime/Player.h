#pragma once
// The player loop. One frame:
//   scene events and polled operations -> main-thread queue -> Start pass ->
//   fixed steps (accumulated game time, 0.02 s each by default) -> Start pass -> Update ->
//   routines -> animation (animators, playable graphs) -> LateUpdate -> presentation (audio,
//   particles, the render pipeline) -> OnGUI -> end of frame (its event, then destruction).
// Input is latched at the frame's start.
// The process has one current player (created on first use if nobody made one); the engine's
// static facades (Time, Application, SceneManager, PlayerPrefs, ...) act on it. Tests make their
// own Player with a ManualClock, which becomes current for its lifetime.
#include <memory>

#include "engine/events/Event.h"
#include "engine/runtime/Clock.h"

namespace OrlaxEngine {

class AsyncOperation;
class MainThreadQueue;
namespace detail {
class World;
class RoutineScheduler;
struct TimeState;
struct AppState;
struct InputState;
class PrefsStore;
}  // namespace detail

class Player {
public:
    explicit Player(std::shared_ptr<Clock> clock = nullptr);  // default: a SteadyClock
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    static Player& Current();

    // One frame whose unscaled delta is the clock's time since the previous frame.
    void Step();
    // One frame with the given unscaled delta (the clock still gives real time).
    void Step(float unscaledDeltaSeconds);
    // One frame with a given unscaled delta and a given scaled delta (the time scale and the
    // maximum delta are not applied).
    void Step(float unscaledDeltaSeconds, float scaledDeltaSeconds);
    // Frames as fast as possible, each 1 / target frame rate long; stops early on quit.
    void RunFrames(long long frames);
    // Frames paced by the clock at the target frame rate until quit is requested.
    void RunRealTime();
    // Quit sequence: OnApplicationQuit, preferences saved, every object destroyed. Idempotent;
    // the destructor runs it too.
    void Shutdown();

    // The phases of a frame one at a time, for tests that need to stop between them. Time does
    // not move; RunPhase(Update) is what a frame's Update pass does.
    enum class Phase {
        SceneEvents,
        MainThreadQueue,
        Start,
        FixedUpdate,
        Update,
        Routines,
        Animation,
        LateUpdate,
        Presentation,
        OnGUI,
        EndOfFrame
    };
    void RunPhase(Phase phase);
    // Raised at the end of every frame, after OnGUI and before the frame's destruction.
    Event<>& endOfFrame();
    // Editor passes, driven only by tests and tools: OnValidate and OnDrawGizmos on every awake
    // component of an active object.
    void Validate();
    void DrawGizmos();

    // Platform events.
    void SetApplicationPause(bool paused);
    void SetApplicationFocus(bool focused);
    void NotifyLowMemory();

    Clock& clock();
    float NominalFrameDelta() const;  // 1 / target frame rate (60 when unset)

    // For the engine's own facades.
    detail::World& world();
    detail::TimeState& timeState();
    detail::RoutineScheduler& routines();
    detail::AppState& app();
    detail::InputState& input();
    detail::PrefsStore& prefs();
    MainThreadQueue& mainThreadQueue();
    void AddOperation(std::shared_ptr<AsyncOperation> op);

private:
    void Frame(double unscaledDelta, double scaledDelta);
    void PollOperations();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace OrlaxEngine
