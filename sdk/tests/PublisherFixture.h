#pragma once
// The bridge ready over a fresh stand-in, the wrapper's game events as texts
// ("NAME(True, text)"), requests on a clock the test moves, and an empty preference store.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <initializer_list>

#include "SdkFixture.h"
#include "core/events/GameEventManager.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/PlayerPrefs.h"
#include "sdk/publisher/AggregationSDKRequest.h"

namespace sdktest {

class PublisherTest : public SdkTest {
public:
    PublisherTest() {
        StartBridge();
        OrlaxEngine::Application::SetPersistentDataPath(prefsDir.string());
        OrlaxEngine::PlayerPrefs::DeleteAll();
        // The clock reads a member of this fixture, so the destructor has to take it out again
        // before the fixture is gone.
        QVSDK::AggregationSDKRequest::SetClock([this] { return nowMs; });
        // Handlers left from earlier use are dropped before this fixture adds its own.
        GameEventManager::Dispose();
        for (const char* name : kEvents)
            GameEventManager::Instance().RegisterEvent(
                name, GameEventHandler(Framework::DelegateKey{this, name},
                                       [this, name](const Framework::ValueArray& a) {
                                           // Arguments true and "t0k" become "NAME(True, t0k)"; an
                                           // event without arguments becomes "NAME()".
                                           std::string text = std::string(name) + "(";
                                           for (std::size_t i = 0; i < a.size(); ++i)
                                               text += (i ? ", " : "") + a[i].ToString();
                                           events.push_back(text + ")");
                                       }));
    }
    ~PublisherTest() override {
        QVSDK::AggregationSDKRequest::SetClock(nullptr);
        OrlaxEngine::PlayerPrefs::DeleteAll();
        GameEventManager::Dispose();
        std::error_code ec;
        std::filesystem::remove_all(prefsDir, ec);
    }

    // A frame for the relays, then the bus's dispatch; the events heard so far, and forgotten.
    std::vector<std::string> Events() {
        // The order matters: the frame lets the relays raise their events, and Tick then
        // dispatches them to the handlers.
        Frame();
        GameEventManager::Instance().Tick();
        return std::exchange(events, {});
    }
    // Answers the last call that carried a callback and delivers it.
    void Answer(bool success, const std::string& text) {
        // Runs from the newest call backwards. The test comes before the decrement, so an empty
        // list ends the loop at once, and calls without a callback are passed over.
        for (std::size_t i = device->Calls().size(); i-- > 0;) {
            if (device->Calls()[i].Proxy()) {
                success ? device->AnswerSuccess(i, text) : device->AnswerError(i, text);
                return;
            }
        }
        ADD_FAILURE() << "no call waits for an answer";
    }
    // Gives the first argument of the latest call to the method, or a text that can't be mistaken
    // for an empty argument.
    std::string LastArgOf(const std::string& method) const {
        auto calls = CallsOf(method);
        return calls.empty() ? "<not called>" : calls.back().ArgText(0);
    }

    // Events() hears just these names; an event missing here would go unnoticed even where a test
    // expects none.
    static constexpr const char* kEvents[] = {
        "CALLBACK_SDK_LOGIN_CALLBACK",        "CALLBACK_SDK_GET_LAST_LOGIN_TYPE_CALLBACK",
        "CALLBACK_SDK_BIND_ACCOUNT_CALLBACK", "CALLBACK_SDK_CHECK_IDENTITY_CALLBACK",
        "CALLBACK_SDK_LOGIN_PHONECODE",       "CALLBACK_SDK_SURVEY_CALLBACK",
        "CALLBACK_SDK_SURVEY_NEEDED",         "CALLBACK_SDK_LOGIN_LIMITED",
        "PLAYER_EVENT_INSTALL_REFERRER"};

    std::int64_t nowMs = 1'000'000;
    std::vector<std::string> events;
    std::filesystem::path prefsDir =
        std::filesystem::temp_directory_path() / ("orvane_sdk_prefs_" + std::to_string(::getpid()));
};

}  // namespace sdktest
