/*
 * Turns a log call into one entry, echoes it to stderr and hands it to the listeners on the
 * calling thread. Two separate locks guard the shared state: one for the listeners and the stack
 * trace provider, one for what the echo has printed. Neither is held while a listener or the
 * provider runs. The echo filters by level, counts repeated errors instead of printing them, and
 * on a terminal keeps a status line below the log. A capture is a listener that stores entries for
 * later queries.
 */
#include "engine/runtime/Debug.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>

namespace OrlaxEngine {
namespace {

struct Console {
    std::mutex mutex;
    // Copied out before calling so a listener may add or remove listeners or log again.
    std::vector<std::pair<int, std::shared_ptr<Debug::Listener>>> listeners;
    // Only grows, so removing a listener does not free its id for another one.
    int nextId = 1;
    std::function<std::string()> stackTrace;
    // Atomic, so the switch can be read without taking the mutex.
    std::atomic<bool> echo{true};
};

// What the echo stream has shown; kept apart so that echoing never waits on a listener.
struct EchoState {
    std::mutex mutex;
    Debug::EchoLevel level = Debug::EchoLevel::All;
    // Chooses between redrawing the status in place and writing it as plain lines.
    bool terminal = ::isatty(::fileno(stderr)) == 1;
    std::string status;  // on a terminal: the line standing below the log, empty when none
    std::string lastPlainStatus;
    // Echoed error texts and how often each came again; bounded so distinct texts cannot grow it.
    std::map<std::string, std::size_t, std::less<>> repeats;
    static constexpr std::size_t kMaxRepeatTexts = 1024;
};

// Left allocated for the same reason as TheConsole.
EchoState& TheEcho() {
    static EchoState* echo = new EchoState;
    return *echo;
}

bool IsErrorType(LogType type) {
    return type == LogType::Error || type == LogType::Exception || type == LogType::Assert;
}

// The two flags refine plain logs: All hides traces, Warnings lets notices through, and Errors
// drops both.
bool Shown(Debug::EchoLevel level, LogType type, bool trace, bool notice) {
    switch (level) {
        case Debug::EchoLevel::Debug:
            return true;
        case Debug::EchoLevel::All:
            return !trace;
        case Debug::EchoLevel::Warnings:
            return type != LogType::Log || notice;
        case Debug::EchoLevel::Errors:
            return IsErrorType(type);
    }
    return true;
}

void Put(const std::string& text) {
    // Written by length, so a zero byte inside the text does not cut it short.
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// A log line on a terminal goes above the standing progress line.
void PutLine(EchoState& e, const std::string& line) {
    // Returns to the line start, erases the status, prints the log line in its place and redraws
    // the status below it. The status gets no newline, so it can be erased again.
    if (e.terminal && !e.status.empty())
        Put("\r\033[K" + line + "\n" + e.status);
    else
        Put(line + "\n");
}

std::string EchoText(LogType type, std::string_view text) {
    return type == LogType::Log ? std::string(text)
                                : std::string(LogTypeName(type)) + ": " + std::string(text);
}

void EchoLine(LogType type, std::string_view text, bool trace, bool notice) {
    EchoState& e = TheEcho();
    std::lock_guard lock(e.mutex);
    // Comes before the counting, so a line hidden by the level is not recorded as a repeat.
    if (!Shown(e.level, type, trace, notice)) return;
    // The key includes the type prefix, so an error and an assertion with the same words are
    // counted apart.
    std::string line = EchoText(type, text);
    if (IsErrorType(type)) {
        auto it = e.repeats.find(line);
        if (it != e.repeats.end()) {
            // The first occurrence was printed; this one waits for FlushRepeats. Three equal
            // errors print one line and leave a count of 2.
            ++it->second;
            return;
        }
        // Once the map is full, a new text is printed each time it comes, while texts already held
        // are still counted.
        if (e.repeats.size() < EchoState::kMaxRepeatTexts) e.repeats.emplace(line, 0);
    }
    PutLine(e, line);
}

// Never destroyed: objects torn down at exit (the default player) still log.
Console& TheConsole() {
    static Console* console = new Console;
    return *console;
}

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    return "Log";
}

void Debug::Log(std::string_view message, const Object* context) {
    Write(LogType::Log, message, context);
}
void Debug::LogWarning(std::string_view message, const Object* context) {
    Write(LogType::Warning, message, context);
}
void Debug::LogError(std::string_view message, const Object* context) {
    Write(LogType::Error, message, context);
}
void Debug::LogException(std::string_view message, const Object* context) {
    Write(LogType::Exception, message, context);
}
void Debug::LogException(const std::exception& exception, const Object* context) {
    Write(LogType::Exception, exception.what(), context);
}
void Debug::LogAssertion(std::string_view message, const Object* context) {
    Write(LogType::Assert, message, context);
}
void Debug::Trace(std::string_view message, const Object* context) {
    Write(LogType::Log, message, context, Rank::Trace);
}
void Debug::Notice(std::string_view message, const Object* context) {
    Write(LogType::Log, message, context, Rank::Notice);
}

std::string Debug::StackTrace() {
    std::function<std::string()> provider;
    {
        std::lock_guard lock(TheConsole().mutex);
        // Copied under the lock and called after it is released, so the provider may itself use
        // functions that take this lock.
        provider = TheConsole().stackTrace;
    }
    return provider ? provider() : std::string();
}

void Debug::SetStackTraceProvider(std::function<std::string()> provider) {
    std::lock_guard lock(TheConsole().mutex);
    TheConsole().stackTrace = std::move(provider);
}

void Debug::SetEcho(bool on) {
    TheConsole().echo = on;
}
bool Debug::Echo() {
    return TheConsole().echo;
}

void Debug::SetEchoLevel(EchoLevel level) {
    std::lock_guard lock(TheEcho().mutex);
    TheEcho().level = level;
}

void Debug::FlushRepeats() {
    if (!Echo()) return;
    EchoState& e = TheEcho();
    std::lock_guard lock(e.mutex);
    for (auto& [line, count] : e.repeats) {
        if (count == 0) continue;
        PutLine(e,
                line + " [repeated " + std::to_string(count) + (count == 1 ? " more time]" : " more times]"));
        // The text stays in the map, so later repeats remain suppressed and the next flush reports
        // only those that came since this one.
        count = 0;
    }
}

void Debug::Status(std::string_view text) {
    if (!Echo()) return;
    EchoState& e = TheEcho();
    std::lock_guard lock(e.mutex);
    if (e.level != EchoLevel::All && e.level != EchoLevel::Debug) return;
    if (!e.terminal) {
        // Plain output cannot be redrawn, so each changed status becomes a line of its own and an
        // immediate repeat is dropped.
        if (text == e.lastPlainStatus) return;
        e.lastPlainStatus = text;
        Put(std::string(text) + "\n");
        return;
    }
    if (text == e.status) return;
    e.status = text;
    Put("\r\033[K" + e.status);
}

void Debug::EndStatus() {
    // Does not check the echo switch, so a status drawn before echo was turned off is still ended.
    EchoState& e = TheEcho();
    std::lock_guard lock(e.mutex);
    // The newline leaves the last status standing as an ordinary line; once cleared, it is no
    // longer redrawn under later log lines.
    if (e.terminal && !e.status.empty()) Put("\n");
    e.status.clear();
}

void Debug::SetEchoTerminal(bool terminal) {
    std::lock_guard lock(TheEcho().mutex);
    TheEcho().terminal = terminal;
}

int Debug::AddListener(Listener listener) {
    auto& c = TheConsole();
    std::lock_guard lock(c.mutex);
    int id = c.nextId++;
    c.listeners.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
    return id;
}

void Debug::RemoveListener(int id) {
    auto& c = TheConsole();
    std::lock_guard lock(c.mutex);
    std::erase_if(c.listeners, [id](const auto& l) { return l.first == id; });
}

void Debug::Write(LogType type, std::string_view message, const Object* context) {
    Write(type, message, context, Rank::Normal);
}

void Debug::Write(LogType type, std::string_view message, const Object* context, Rank rank) {
    // Built before the mutex is locked below, because StackTrace locks the same one and it is not
    // recursive.
    LogEntry entry{type, std::string(message), StackTrace(), context};
    auto& c = TheConsole();
    if (c.echo) EchoLine(type, entry.text, rank == Rank::Trace, rank == Rank::Notice);
    std::vector<std::shared_ptr<Listener>> listeners;
    {
        std::lock_guard lock(c.mutex);
        listeners.reserve(c.listeners.size());
        // Sharing ownership keeps a listener alive through its call even if it is removed
        // meanwhile; one removed after this point still receives the entry.
        for (auto& l : c.listeners) listeners.push_back(l.second);
    }
    for (auto& l : listeners) (*l)(entry);
}

LogCapture::LogCapture() : m_state(std::make_shared<State>()) {
    // The callback shares the state and does not refer to the capture, so a call still running
    // when the capture is destroyed has a valid place to write.
    m_listener = Debug::AddListener([state = m_state](const LogEntry& e) {
        std::lock_guard lock(state->mutex);
        state->lines.push_back(e);
    });
}

LogCapture::~LogCapture() {
    Debug::RemoveListener(m_listener);
}

std::vector<LogEntry> LogCapture::Lines() const {
    std::lock_guard lock(m_state->mutex);
    // Returns a copy, so the caller can walk it while other threads go on logging.
    return m_state->lines;
}

std::vector<std::string> LogCapture::Texts(LogType type) const {
    std::lock_guard lock(m_state->mutex);
    std::vector<std::string> out;
    for (auto& l : m_state->lines)
        if (l.type == type) out.push_back(l.text);
    return out;
}

bool LogCapture::Has(LogType type, std::string_view exactText) const {
    std::lock_guard lock(m_state->mutex);
    for (auto& l : m_state->lines)
        if (l.type == type && l.text == exactText) return true;
    return false;
}

bool LogCapture::Has(std::string_view exactText) const {
    std::lock_guard lock(m_state->mutex);
    for (auto& l : m_state->lines)
        if (l.text == exactText) return true;
    return false;
}

std::size_t LogCapture::Count(LogType type) const {
    std::lock_guard lock(m_state->mutex);
    std::size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (auto& l : m_state->lines) n += l.type == type;
    return n;
}

std::size_t LogCapture::Count() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->lines.size();
}

void LogCapture::Clear() {
    std::lock_guard lock(m_state->mutex);
    m_state->lines.clear();
}

}  // namespace OrlaxEngine
