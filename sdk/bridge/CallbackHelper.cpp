/*
 * Moves SDK answers from device threads to a handler on the main thread through a slot that both
 * sides share. The proxy holds the slot weakly and stores answers under its lock; Update takes out
 * one answer or failure per frame and calls the handler after unlocking. Release marks the slot
 * dead before destroying the holder object, so late answers are dropped instead of reaching a
 * relay that is gone.
 */
#include "sdk/bridge/CallbackHelper.h"

#include "engine/objects/Zorvid.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

namespace ZRSDK {
namespace {

// The alive check and the insertion share one lock with Release and OnDestroy, so no answer can
// slip in after they have cleared the queue.
void Store(RelaySlot& slot, int code, const std::string& text) {
    std::lock_guard lock(slot.mutex);
    if (!slot.alive) return;
    // A one-shot call has one answer: the first; later ones are dropped.
    if (!slot.keep && !slot.answers.empty()) return;
    slot.answers.emplace_back(code, text);
}

}  // namespace

CallbackHelper* CallbackHelper::Create(SDKFramework::OrlaxCallBack callback, bool dontDestroyOnReceived,
                                       std::function<void(const std::string&)> onFailure) {
    OrlaxEngine::Zorvid* holder = OrlaxEngine::Zorvid::Create(OBJECT_NAME);
    OrlaxEngine::Object::DontDestroyOnLoad(holder);
    auto* relay = holder->AddComponent<CallbackHelper>();
    relay->callback = std::move(callback);
    relay->dontDestroyOnReceived = dontDestroyOnReceived;
    // Store sees only the slot, so the flag is copied there before the relay is handed to anyone
    // who could send an answer.
    relay->m_slot->keep = dontDestroyOnReceived;
    relay->m_onFailure = std::move(onFailure);
    relay->m_created = OrlaxEngine::Time::realtimeSinceStartupAsDouble();
    return relay;
}

void CallbackHelper::OnResultReceived(int code, const std::string& text) {
    Store(*m_slot, code, text);
}

// An answer already waiting wins over the failure. One that arrives after this call but before the
// next Update wins too, because Update looks at the answers first.
void CallbackHelper::Fail(std::string reason) {
    std::lock_guard lock(m_slot->mutex);
    if (m_slot->answers.empty()) m_slot->failure = std::move(reason);
}

bool CallbackHelper::resultReceived() const {
    std::lock_guard lock(m_slot->mutex);
    return !m_slot->answers.empty() || m_slot->failure.has_value();
}

void CallbackHelper::Update() {
    std::optional<std::pair<int, std::string>> answer;
    std::optional<std::string> failure;
    bool timedOut = false;
    {
        std::lock_guard lock(m_slot->mutex);
        if (!m_slot->alive) return;
        if (!m_slot->answers.empty()) {
            answer = std::move(m_slot->answers.front());
            m_slot->answers.pop_front();
        } else if (m_slot->failure) {
            failure = std::move(m_slot->failure);
            m_slot->failure.reset();
        } else if (!m_answered &&
                   OrlaxEngine::Time::realtimeSinceStartupAsDouble() - m_created >= timeLimitSeconds) {
            failure = "no answer";
            timedOut = true;
        }
    }
    if (!answer && !failure) return;
    if (timedOut)
        OrlaxEngine::Debug::LogWarning(std::string(OBJECT_NAME) + ": no answer within " +
                                       std::to_string(static_cast<long long>(timeLimitSeconds)) +
                                       " s; released");
    if (answer) m_answered = true;
    // A failure ends even a kept relay; an answer ends only a one-shot one.
    const bool release = failure.has_value() || !dontDestroyOnReceived;
    try {
        if (answer && callback) {
            // The local copy keeps the running function alive if the handler replaces or clears
            // callback.
            SDKFramework::OrlaxCallBack handler = callback;
            handler(answer->first, answer->second);
        } else if (failure && m_onFailure) {
            m_onFailure(*failure);
        }
    } catch (...) {
        // Without this, a one-shot relay whose handler threw would stay behind, and with
        // m_answered set the time limit would not remove it either.
        if (release) Release();
        throw;
    }
    if (release) Release();
}

// Covers a holder destroyed by other means than Release. The slot itself may live a little longer
// if a device thread is just storing into it.
void CallbackHelper::OnDestroy() {
    std::lock_guard lock(m_slot->mutex);
    m_slot->alive = false;
    m_slot->answers.clear();
}

void CallbackHelper::Release() {
    {
        // The lock ends before Destroy is called, so an OnDestroy run from there can take it
        // again.
        std::lock_guard lock(m_slot->mutex);
        m_slot->alive = false;
        m_slot->answers.clear();
    }
    OrlaxEngine::Object::Destroy(zorvid());
}

}  // namespace ZRSDK

namespace SDKFramework {

AndroidCallBack::AndroidCallBack(ZRSDK::CallbackHelper& relay)
    : JavaProxy(INTERFACE), m_relay(relay.slot()) {}

void AndroidCallBack::Invoke(const std::string& method, const std::vector<Device::JavaValue>& args) {
    // Success is delivered as 0 and error as -1. The 1 only marks an unknown method and never
    // reaches a handler.
    const int code = method == "onSuccess" ? 0 : method == "onError" ? -1 : 1;
    if (code == 1) throw Device::JavaException("IOrlaxCallBack has no method " + method);
    std::shared_ptr<ZRSDK::RelaySlot> slot = m_relay.lock();
    if (!slot) return;  // the relay is gone: the answer is dropped
    // A call with no argument, or with a first one that yields no text, is delivered as an empty
    // string.
    const std::string* text = args.empty() ? nullptr : args.front().Text();
    ZRSDK::Store(*slot, code, text ? *text : std::string());
}

}  // namespace SDKFramework
