#pragma once
// One relay per SDK call that expects an answer: the device answers on its own threads, the relay
// hands the answer to the caller's handler on the main thread in its per-frame update, at most
// one answer per frame, then goes away (a kept relay, for repeated login answers, stays).
// A one-shot relay delivers the first answer that arrives; a kept relay queues its answers in
// order. A relay that gets no answer within timeLimitSeconds (monotonic real time) fails its
// caller and is released; so does one whose call could not be made.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/objects/Component.h"
#include "sdk/bridge/JavaBridge.h"

namespace SDKFramework {
using OrlaxCallBack = std::function<void(int code, const std::string& text)>;
}

namespace ZRSDK {

// Shared by the relay (main thread) and its proxy (device threads).
struct RelaySlot {
    std::mutex mutex;
    bool alive = true;
    bool keep = false;
    std::deque<std::pair<int, std::string>> answers;
    std::optional<std::string> failure;
};

class CallbackHelper : public OrlaxEngine::Component {
public:
    static constexpr const char* OBJECT_NAME = "ZRSDK - CallbackHelper";
    // Long enough for a store or login dialog the player is still in.
    static inline double timeLimitSeconds = 600.0;

    // A new persistent object carrying a new relay. onFailure gets the reason when the relay
    // gives up without an answer.
    static CallbackHelper* Create(SDKFramework::OrlaxCallBack callback, bool dontDestroyOnReceived,
                                  std::function<void(const std::string& reason)> onFailure = {});

    SDKFramework::OrlaxCallBack callback;
    bool dontDestroyOnReceived = false;

    // Any thread.
    void OnResultReceived(int code, const std::string& text);
    // Main thread: deliver a failure at the next update instead of an answer.
    void Fail(std::string reason);
    bool resultReceived() const;
    const std::shared_ptr<RelaySlot>& slot() const { return m_slot; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Release();

    std::shared_ptr<RelaySlot> m_slot = std::make_shared<RelaySlot>();
    std::function<void(const std::string&)> m_onFailure;
    double m_created = 0.0;
    bool m_answered = false;
};

}  // namespace ZRSDK

namespace SDKFramework {

// What the device sees as com.SDKAdapter.IOrlaxCallBack: onSuccess and onError, each one text.
class AndroidCallBack : public Device::JavaProxy {
public:
    static constexpr const char* INTERFACE = "com.SDKAdapter.IOrlaxCallBack";
    explicit AndroidCallBack(ZRSDK::CallbackHelper& relay);
    void Invoke(const std::string& method, const std::vector<Device::JavaValue>& args) override;

private:
    std::weak_ptr<ZRSDK::RelaySlot> m_relay;
};

}  // namespace SDKFramework
