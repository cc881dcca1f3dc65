/*
 * Turns one request text into at most one immediate reply. Handle drops text that is nested too
 * deep, unparsable or without a method, then looks the name up among the deferred, written and
 * plain handlers and wraps the result or the exception as a reply. Registering a name removes it
 * from the other two tables, so the lookup order never hides a handler. Masking and cutting touch
 * only what is logged, not what handlers or the driver receive.
 */
#include "tools/automation/Dispatcher.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

#include "engine/runtime/Debug.h"

namespace Tools::Automation {

using OrlaxEngine::Debug;

namespace {
// Object keys, numbers, booleans and null stay readable: ["a",{"k":"b"},3] becomes
// ["***",{"k":"***"},3].
Json Masked(const Json& value) {
    if (value.is_string()) return "***";
    if (value.is_array() || value.is_object()) {
        Json out = value;
        for (auto& v : out) v = Masked(v);
        return out;
    }
    return value;
}
// Writing and masking a JSON value recurse once per level, so a request nested a few million
// levels deep (it fits in one frame) would overflow the stack; no command takes more than a few.
constexpr int kMaxDepth = 64;

// The note comes on top of max: 305 characters cut at 300 give the first 300 followed by "... (305
// characters)". The cut counts bytes, which suits the ASCII text that Write makes.
std::string Cut(std::string text, std::size_t max) {
    if (text.size() <= max) return text;
    const std::size_t whole = text.size();
    text.resize(max);
    return text + "... (" + std::to_string(whole) + " characters)";
}

// Works on the raw text, before parsing. Brackets inside strings do not count, hence the tracking
// of quotes and backslashes; 64 open levels pass and the 65th is refused.
bool NestedTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}
}  // namespace

std::string LogText(std::string_view text, std::size_t max) {
    std::string escaped = Dispatcher::Write(Json(std::string(text)));
    // Write puts quotes around the string, so there are always at least two characters to strip.
    escaped = escaped.substr(1, escaped.size() - 2);
    return Cut(std::move(escaped), max);
}

int WholeNumber(const Json& value) {
    // The unsigned test comes first because is_number_integer is also true for unsigned values,
    // and reading one above the int64 range as signed would wrap it.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (std::in_range<int>(u)) return static_cast<int>(u);
    } else if (value.is_number_integer()) {
        const auto i = value.get<std::int64_t>();
        if (std::in_range<int>(i)) return static_cast<int>(i);
    } else if (value.is_number_float()) {
        const double d = value.get<double>();
        // 3.0 is accepted as 3, while 2.5 fails the trunc test. The range is checked before the
        // cast, since converting an out-of-range double to int is undefined.
        if (std::trunc(d) == d && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
    }
    throw std::invalid_argument("expected a whole number in the 32-bit range, got " +
                                Dispatcher::Write(value));
}

float FiniteNumber(const Json& value) {
    if (value.is_number()) {
        const double d = value.get<double>();
        // Compared as a double, before narrowing could turn a large value into infinity; NaN fails
        // the comparison too and ends in the throw.
        if (std::fabs(d) <= std::numeric_limits<float>::max()) return static_cast<float>(d);
    }
    throw std::invalid_argument("expected a finite number, got " + Dispatcher::Write(value));
}

std::string Dispatcher::Write(const Json& value) {
    // Compact and ASCII-only; invalid UTF-8 is replaced rather than thrown on, so a reply or a log
    // line can still be written for it.
    return value.dump(-1, ' ', true, Json::error_handler_t::replace);
}

std::string Dispatcher::Success(const Json& id, Json result) {
    Json reply;
    reply["jsonrpc"] = "2.0";
    reply["id"] = id;
    reply["result"] = std::move(result);
    return Write(reply);
}

std::string Dispatcher::SuccessWritten(const Json& id, std::string_view result) {
    // The keys must keep the order in which Success inserts them, or the two replies would differ
    // in bytes. Splicing the text in avoids parsing a large result again.
    std::string reply = "{\"jsonrpc\":\"2.0\",\"id\":" + Write(id) + ",\"result\":";
    reply.append(result);
    reply += '}';
    return reply;
}

std::string Dispatcher::Failure(const Json& id, const std::string& message) {
    Json reply;
    reply["jsonrpc"] = "2.0";
    reply["id"] = id;
    reply["error"] = {{"code", 1}, {"message", message}};
    return Write(reply);
}

std::optional<std::string> Dispatcher::Handle(std::string_view text, RequestTimings* timings,
                                              const SendFunction& sendLater) const {
    const auto start = std::chrono::steady_clock::now();
    if (NestedTooDeep(text)) {
        Debug::LogWarning("rpc: request nested too deep; dropped");
        return std::nullopt;
    }
    Json request = Json::parse(text, nullptr, false);
    if (request.is_discarded() || !request.is_object()) {
        Debug::LogWarning("rpc: unparsable request dropped");
        return std::nullopt;
    }
    const auto params = request.find("params");
    if (params != request.end() && !params->is_array()) {
        Debug::LogWarning("rpc: params is not an array; request dropped");
        return std::nullopt;
    }
    const auto method = request.find("method");
    if (method == request.end()) {
        Debug::Log("ignore message without method");
        return std::nullopt;
    }
    // A request without an id is still answered, with a null id.
    const Json id = request.contains("id") ? request["id"] : Json();
    const std::string name = method->is_string() ? method->get<std::string>() : method->dump();
    const Json args = params != request.end() ? *params : Json();
    // A request may be 16 MiB: the log gets its head.
    Debug::Log("rpc " + LogText(name) + " " + Cut(Write(m_masked.count(name) ? Masked(args) : args), 300));

    // The driver gets the whole message; only the log's copy is escaped and cut.
    const auto failed = [&](const std::exception& e) {
        Debug::LogWarning("rpc: " + LogText(name) + " failed: " + LogText(e.what()));
        return Failure(id, std::string("CommandFailed: ") + e.what() + " (in " + name + ")");
    };
    std::string reply;
    auto handler = m_handlers.find(name);
    // Without sendLater a deferred command falls through and is answered as not found, because its
    // name is in no other table.
    if (auto deferred = m_deferred.find(name); deferred != m_deferred.end() && sendLater) {
        try {
            // The callback owns copies of id and sendLater, as it may run after Handle has
            // returned.
            deferred->second(args,
                             [id, sendLater](Json result) { sendLater(Success(id, std::move(result))); });
            return std::nullopt;
        } catch (const std::exception& e) {
            return failed(e);
        }
    }
    if (auto written = m_written.find(name); written != m_written.end()) {
        try {
            reply = SuccessWritten(id, written->second(args));
        } catch (const std::exception& e) {
            reply = failed(e);
        }
    } else if (handler == m_handlers.end()) {
        Debug::LogWarning("rpc: method not found: " + LogText(name));
        reply = Failure(id, "MethodNotFound: " + name);
    } else {
        try {
            reply = Success(id, handler->second(args));
        } catch (const std::exception& e) {
            reply = failed(e);
        }
    }
    // Covers parsing, logging, the handler and writing the reply. Dropped requests and deferred
    // commands return earlier and leave timings unchanged.
    if (timings)
        timings->handleMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
    return reply;
}

}  // namespace Tools::Automation
