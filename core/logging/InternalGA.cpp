/*
 * Turns events into small JSON texts and hands them to one replaceable back end. LogCallback
 * passes error and exception lines to GATrack, GATrack builds the JSON, and Send calls the back
 * end. A flag kept per thread is set around that call, and GATrack and LogCallback return at once
 * while it is set.
 */
#include "core/logging/InternalGA.h"

#include <cstdio>
#include <mutex>

namespace QVSDK {
namespace {

// Being per thread, it leaves events from other threads unaffected while this one sends.
thread_local bool t_sending = false;

std::mutex& BackendMutex() {
    static std::mutex m;
    return m;
}

InternalGA::Backend& CurrentBackend() {
    static InternalGA::Backend b;
    return b;
}

// Appends one JSON value: an absent message gives null without quotes, an empty one gives a quoted
// empty string.
void AppendJsonValue(std::string& out, InternalGA::Message text) {
    if (!text) {
        out += "null";
        return;
    }
    out += '"';
    for (char c : *text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x",
                                  static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

}  // namespace

void InternalGA::GATrack(std::string_view logEventKey, Message message) noexcept {
    if (t_sending) return;
    try {
        std::string json = "{\"param\":";
        AppendJsonValue(json, message);
        json += '}';
        Send(logEventKey, std::move(json));
    } catch (...) {
        // Analytics never fails its caller.
    }
}

void InternalGA::GATrack(std::string_view logEventKey, Message message1, Message message2) noexcept {
    if (t_sending) return;
    try {
        std::string json = "{\"param1\":";
        AppendJsonValue(json, message1);
        json += ",\"param2\":";
        AppendJsonValue(json, message2);
        json += '}';
        Send(logEventKey, std::move(json));
    } catch (...) {
    }
}

void InternalGA::Send(std::string_view logEventKey, std::string json) noexcept {
    try {
        // The back end is copied under the lock but called after it is released; a back end that
        // calls SetBackend or HasBackend would otherwise block on the mutex its own thread holds.
        Backend backend;
        {
            std::lock_guard lock(BackendMutex());
            backend = CurrentBackend();
        }
        if (!backend) return;
        // Its destructor clears the flag even when the back end throws.
        SendScope sending;
        backend("TRACK", std::string(logEventKey), json);
    } catch (...) {
    }
}

std::optional<std::string> InternalGA::LogErrorMessage(std::string_view condition,
                                                       std::string_view stackTrace,
                                                       OrlaxEngine::LogType type) {
    std::string_view prefix;
    if (type == OrlaxEngine::LogType::Error)
        prefix = "Error,condition=";
    else if (type == OrlaxEngine::LogType::Exception)
        prefix = " Exception,condition=";
    else
        return std::nullopt;
    std::string text;
    // 12 is the length of ",stackTrace=". Condition "x" with stack "y" at Error level gives
    // "Error,condition=x,stackTrace=y".
    text.reserve(prefix.size() + condition.size() + 12 + stackTrace.size());
    text.append(prefix).append(condition).append(",stackTrace=").append(stackTrace);
    return text;
}

void InternalGA::LogCallback(const std::string& condition, const std::string& stackTrace,
                             OrlaxEngine::LogType type) noexcept {
    if (t_sending) return;
    try {
        // The optional owns the text until GATrack returns, which is needed because GATrack takes
        // only a view.
        if (auto message = LogErrorMessage(condition, stackTrace, type)) GATrack(Event_LogError, *message);
    } catch (...) {
    }
}

// Scopes may nest, as when a back end opens its own inside Send's. The inner one finds the flag
// set and leaves it so; only the outermost clears it.
InternalGA::SendScope::SendScope() : m_outer(!t_sending) {
    t_sending = true;
}
InternalGA::SendScope::~SendScope() {
    if (m_outer) t_sending = false;
}
bool InternalGA::Sending() {
    return t_sending;
}

// An empty function uninstalls the back end, after which Send drops its records.
void InternalGA::SetBackend(Backend backend) {
    std::lock_guard lock(BackendMutex());
    CurrentBackend() = std::move(backend);
}

bool InternalGA::HasBackend() {
    std::lock_guard lock(BackendMutex());
    return static_cast<bool>(CurrentBackend());
}

}  // namespace QVSDK
