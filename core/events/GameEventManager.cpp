#include "core/events/GameEventManager.h"

#include <algorithm>
#include <iterator>

#include "core/logging/CLogger.h"

using Framework::Log::CLogger;

namespace {

std::atomic<GameEventManager*> g_instance{nullptr};
std::mutex g_instanceMutex;

}  // namespace

GameEventManager& GameEventManager::Instance() {
    if (GameEventManager* m = g_instance.load(std::memory_order_acquire)) return *m;
    std::lock_guard lock(g_instanceMutex);
    GameEventManager* m = g_instance.load(std::memory_order_relaxed);
    if (!m) {
        m = new GameEventManager;
        g_instance.store(m, std::memory_order_release);
    }
    return *m;
}

void GameEventManager::Dispose() {
    std::lock_guard lock(g_instanceMutex);
    delete g_instance.exchange(nullptr, std::memory_order_acq_rel);
}

GameEventHandler GameEventManager::RegisterEvent(std::string_view eventKey, const GameEventHandler& handler) {
    if (!handler) {
        CLogger::LogError("GameEventManager RegisterEvent : handler is null ... ");
        return {};
    }
    auto it = mEventHandle.find(eventKey);
    if (it == mEventHandle.end())
        it = mEventHandle.emplace(std::string(eventKey), std::make_shared<HandlerList>()).first;
    it->second->PushBack(handler);
    return handler;
}

GameEventHandler GameEventManager::RegisterLuaEvent(std::string_view eventKey,
                                                    std::shared_ptr<Framework::IScriptFunction> func,
                                                    Framework::Value sender) {
    if (!func) {
        CLogger::LogError("GameEventManager RegisterLuaEvent : " + std::string(eventKey) +
                          "   luafunction is null ...");
        return {};
    }
    GameEventHandler handler(
        [func = std::move(func), sender = std::move(sender)](const Framework::ValueArray& m) {
            if (sender.IsNull()) {
                func->Call(m);
                return;
            }
            Framework::ValueArray withSender;
            withSender.reserve(m.size() + 1);
            withSender.push_back(sender);
            withSender.insert(withSender.end(), m.begin(), m.end());
            func->Call(withSender);
        });
    return Instance().RegisterEvent(eventKey, handler);
}

void GameEventManager::RemoveEvent(std::string_view eventKey, const GameEventHandler& handler) {
    auto it = mEventHandle.find(eventKey);
    if (it == mEventHandle.end()) return;
    it->second->RemoveFirst(handler);
}

void GameEventManager::RemoveEventAll(std::string_view eventKey) {
    auto it = mEventHandle.find(eventKey);
    if (it != mEventHandle.end()) it->second->RemoveAll();
}

void GameEventManager::Clear() {
    mEventHandle.clear();
}

void GameEventManager::SendEvent(std::optional<std::string_view> eventKey, Framework::ValueArray objs) {
    if (!eventKey) {
        CLogger::LogWarning("GameEventManager SendEvent : find no eventKey ...");
        return;
    }
    EventParams event{std::string(*eventKey), std::move(objs)};
    // Checked again under the queue's lock: a sender that read the input queue just before a swap
    // could otherwise add to it after the drain saw it empty; that event would wait two ticks and
    // be overtaken by the sender's own later events.
    for (;;) {
        Queue* q = qlist0.load(std::memory_order_acquire);
        std::lock_guard lock(q->mutex);
        if (qlist0.load(std::memory_order_acquire) != q) continue;
        q->events.push_back(std::move(event));
        return;
    }
}

void GameEventManager::SendEventImmediately(std::optional<std::string_view> eventKey,
                                            const Framework::ValueArray& objs) {
    if (!eventKey) {
        CLogger::LogWarning("GameEventManager SendEvent : find no eventKey ...");
        return;
    }
    Dispatch(*eventKey, objs);
}

void GameEventManager::Dispatch(std::string_view name, const Framework::ValueArray& args) {
    auto it = mEventHandle.find(name);
    if (it == mEventHandle.end()) return;
    std::shared_ptr<HandlerList> list = it->second;
    list->WalkNewestFirst([&](const GameEventHandler& handler) { handler(args); });
}

void GameEventManager::Tick() {
    qlist = qlist0.exchange(qlist, std::memory_order_acq_rel);
    Queue* drain = qlist;
    for (;;) {
        std::vector<EventParams> batch = std::move(m_spare);
        batch.clear();
        {
            std::lock_guard lock(drain->mutex);
            if (drain->events.empty()) {
                m_spare = std::move(batch);
                return;
            }
            batch.swap(drain->events);
        }
        std::size_t i = 0;
        try {
            for (; i < batch.size(); ++i) Dispatch(batch[i].msg, batch[i].arg);
        } catch (...) {
            // The failing event is spent; the rest go back to the head of the drain queue.
            std::lock_guard lock(drain->mutex);
            drain->events.insert(drain->events.begin(), std::make_move_iterator(batch.begin() + i + 1),
                                 std::make_move_iterator(batch.end()));
            throw;
        }
        batch.clear();
        m_spare = std::move(batch);
    }
}
