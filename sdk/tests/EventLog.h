#pragma once
// Game events of the given names, heard as texts ("NAME(a, b)") on a fresh bus.
#include <initializer_list>
#include <string>
#include <vector>

#include "core/events/GameEventManager.h"

namespace sdktest {

class EventLog {
public:
    explicit EventLog(std::initializer_list<const char*> names) {
        GameEventManager::Dispose();
        for (const char* name : names)
            GameEventManager::Instance().RegisterEvent(
                name, GameEventHandler(Framework::DelegateKey{this, name},
                                       [this, name](const Framework::ValueArray& a) {
                                           std::string text = std::string(name) + "(";
                                           for (std::size_t i = 0; i < a.size(); ++i)
                                               text += (i ? ", " : "") + a[i].ToString();
                                           heard.push_back(text + ")");
                                       }));
    }
    ~EventLog() { GameEventManager::Dispose(); }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;
    // Dispatches what was sent and hands over what was heard since the last call.
    std::vector<std::string> Take() {
        GameEventManager::Instance().Tick();
        return std::exchange(heard, {});
    }

private:
    std::vector<std::string> heard;
};

}  // namespace sdktest
