#pragma once
// The process-wide bus of named game events. SendEvent queues from any thread; Tick, once per
// frame on the main thread, dispatches what was queued since the last tick. SendEventImmediately
// dispatches at once. Handlers of a name are called newest first, each with the same arguments.
// Everything but SendEvent is main-thread only.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/detail/DispatchList.h"
#include "core/events/Delegate.h"
#include "core/events/ScriptFunction.h"
#include "core/reflection/Value.h"
#include "core/util/StringHash.h"

// Takes the event's arguments; an absent argument array arrives empty. Equal when bound to the
// same object and method (see Framework::Delegate).
using GameEventHandler = Framework::Delegate<void(const Framework::ValueArray&)>;

class GameEventManager {
public:
    struct EventParams {
        std::string msg;
        Framework::ValueArray arg;
    };

    // Created at the first call, from any thread.
    static GameEventManager& Instance();
    // Drops the instance and everything in it; the next Instance() makes a new one. For shutdown
    // and tests: no other thread may be sending.
    static void Dispose();

    // Appends the handler (again, when already there) and returns it. An absent handler logs an
    // error and returns the absent handler.
    GameEventHandler RegisterEvent(std::string_view eventKey, const GameEventHandler& handler);
    // Wraps a script function; when called, it gets sender (unless Null) followed by the event's
    // arguments. An absent function logs an error and returns the absent handler.
    GameEventHandler RegisterLuaEvent(std::string_view eventKey,
                                      std::shared_ptr<Framework::IScriptFunction> func,
                                      Framework::Value sender);
    // Removes the earliest registration equal to handler.
    void RemoveEvent(std::string_view eventKey, const GameEventHandler& handler);
    void RemoveEventAll(std::string_view eventKey);
    // Forgets every name and handler; queued events stay queued.
    void Clear();

    // Any thread. An absent key (std::nullopt) logs a warning and queues nothing.
    void SendEvent(std::optional<std::string_view> eventKey, Framework::ValueArray objs = {});
    void SendEventImmediately(std::optional<std::string_view> eventKey,
                              const Framework::ValueArray& objs = {});
    // A handler that throws ends the tick there; events not yet dispatched stay queued (behind
    // those sent since this tick began) for the tick after next.
    void Tick();

private:
    struct Queue {
        std::mutex mutex;
        std::vector<EventParams> events;
    };
    using HandlerList = Framework::detail::DispatchList<GameEventHandler>;

    GameEventManager() = default;
    void Dispatch(std::string_view name, const Framework::ValueArray& args);

    // Lists are shared so a dispatch keeps its list alive through Clear or RemoveEventAll.
    std::unordered_map<std::string, std::shared_ptr<HandlerList>, Framework::detail::StringHash,
                       std::equal_to<>>
        mEventHandle;
    Queue m_queues[2];
    Queue* qlist = &m_queues[0];               // drained by Tick (main thread)
    std::atomic<Queue*> qlist0{&m_queues[1]};  // filled by SendEvent
    std::vector<EventParams> m_spare;          // keeps its capacity between ticks
};
