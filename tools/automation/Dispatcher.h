#pragma once
// JSON-RPC over the automation wire: a command table and the request handling that turns one
// framed text into at most one reply text. Failures answer with code 1.
#include <chrono>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace Tools::Automation {

using Json = nlohmann::ordered_json;

// Handlers get the "params" array, or null when the request had none.
using Handler = std::function<Json(const Json& params)>;

// Handlers whose result comes as JSON text already written as Write writes it (large results).
using WrittenHandler = std::function<std::string(const Json& params)>;

// Handlers that answer in a later frame call the reply function once, with their result.
using ReplyFunction = std::function<void(Json result)>;
using DeferredHandler = std::function<void(const Json& params, ReplyFunction reply)>;
// Where a deferred reply's text goes.
using SendFunction = std::function<void(std::string reply)>;

struct RequestTimings {
    long long handleMs = 0;
};

// What the log shows of text from the wire: escaped as in a JSON string (no control characters,
// pure ASCII) and cut to `max` characters, the full length said after the cut.
std::string LogText(std::string_view text, std::size_t max = 300);

// Parameter readers for handlers. The JSON library would turn true into 1, cut 2.5 to 2, wrap
// 2^40 and make 1e300 an infinite float; each of these fails the command instead.
int WholeNumber(const Json& value);
float FiniteNumber(const Json& value);

class Dispatcher {
public:
    void Register(std::string name, Handler handler) {
        m_deferred.erase(name);
        m_written.erase(name);
        m_handlers[std::move(name)] = std::move(handler);
    }
    void RegisterWritten(std::string name, WrittenHandler handler) {
        m_handlers.erase(name);
        m_deferred.erase(name);
        m_written[std::move(name)] = std::move(handler);
    }
    void RegisterDeferred(std::string name, DeferredHandler handler) {
        m_handlers.erase(name);
        m_written.erase(name);
        m_deferred[std::move(name)] = std::move(handler);
    }
    // Commands whose text parameters are typed by the driver (scripts, texts): logged masked.
    void MaskTexts(std::string name) { m_masked.insert(std::move(name)); }
    bool Has(std::string_view name) const {
        return m_handlers.count(name) || m_deferred.count(name) || m_written.count(name);
    }
    std::set<std::string> Names() const {
        std::set<std::string> out;
        for (const auto& [name, handler] : m_handlers) out.insert(name);
        for (const auto& [name, handler] : m_deferred) out.insert(name);
        for (const auto& [name, handler] : m_written) out.insert(name);
        return out;
    }

    // The reply to one request, or nothing for a request that gets none now; a deferred
    // handler's reply goes to sendLater when it comes.
    std::optional<std::string> Handle(std::string_view text, RequestTimings* timings = nullptr,
                                      const SendFunction& sendLater = {}) const;

    static std::string Success(const Json& id, Json result);
    // The same bytes as Success with the result already written.
    static std::string SuccessWritten(const Json& id, std::string_view result);
    static std::string Failure(const Json& id, const std::string& message);
    // Pure ASCII: every non-ASCII character as \uXXXX, so bytes equal characters.
    static std::string Write(const Json& value);

private:
    std::map<std::string, Handler, std::less<>> m_handlers;
    std::map<std::string, DeferredHandler, std::less<>> m_deferred;
    std::map<std::string, WrittenHandler, std::less<>> m_written;
    std::set<std::string, std::less<>> m_masked;
};

}  // namespace Tools::Automation
