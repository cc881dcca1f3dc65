#pragma once
// The engine console: every line has a type, a text and a stack trace, and goes to the
// echo stream, to the log-message listeners (Application) and to active LogCaptures.
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace OrlaxEngine {

class Object;

// Numeric values follow the engine's historical order; scripts compare them as numbers.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogTypeName(LogType type);

struct LogEntry {
    LogType type = LogType::Log;
    std::string text;
    std::string stackTrace;
    const Object* context = nullptr;  // identity only; may be gone by the time it is read
};

class Debug {
public:
    static void Log(std::string_view message, const Object* context = nullptr);
    static void LogWarning(std::string_view message, const Object* context = nullptr);
    static void LogError(std::string_view message, const Object* context = nullptr);
    static void LogException(std::string_view message, const Object* context = nullptr);
    static void LogException(const std::exception& exception, const Object* context = nullptr);
    static void LogAssertion(std::string_view message, const Object* context = nullptr);
    // Plain lines (LogType::Log for listeners) that the echo ranks apart: a trace line (costs,
    // addresses, analytics echoes) shows only at level Debug, a notice (a summary the user asked
    // for by running) at every level but Errors.
    static void Trace(std::string_view message, const Object* context = nullptr);
    static void Notice(std::string_view message, const Object* context = nullptr);

    // The stack trace attached to lines logged from here on; headless builds have no
    // symbolic unwinder, so this is the text set by SetStackTraceProvider (empty by default).
    static std::string StackTrace();
    static void SetStackTraceProvider(std::function<std::string()> provider);

    // Echo of every line to stderr; on by default, tests may turn it off.
    static void SetEcho(bool on);
    static bool Echo();
    // Which lines the echo shows (listeners always get every line). An error, exception or
    // assertion whose text was echoed before is counted instead of shown again, until
    // FlushRepeats prints one line per such text with its count. All is the info level: every
    // line but the trace lines, which Debug adds.
    enum class EchoLevel { Debug, All, Warnings, Errors };
    static void SetEchoLevel(EchoLevel level);
    static void FlushRepeats();
    // A progress line for the echo only, shown at levels Debug and All: on a terminal one line rewritten in
    // place below the log lines, otherwise a plain line each time the text changes. EndStatus
    // leaves the last text standing. The terminal test is done once; tests may set it.
    static void Status(std::string_view text);
    static void EndStatus();
    static void SetEchoTerminal(bool terminal);

    // Listeners get every line on the thread that logged it. Returns an id for RemoveListener.
    using Listener = std::function<void(const LogEntry&)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    static void Write(LogType type, std::string_view message, const Object* context = nullptr);

private:
    enum class Rank { Trace, Normal, Notice };
    static void Write(LogType type, std::string_view message, const Object* context, Rank rank);
};

// Records every console line while it lives (any thread). Several may be active at once.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Lines() const;
    std::vector<std::string> Texts(LogType type) const;
    bool Has(LogType type, std::string_view exactText) const;
    bool Has(std::string_view exactText) const;  // any type
    std::size_t Count(LogType type) const;
    std::size_t Count() const;
    void Clear();

private:
    struct State {
        std::mutex mutex;
        std::vector<LogEntry> lines;
    };
    // Shared with the listener so a line logged on another thread during destruction is safe.
    std::shared_ptr<State> m_state;
    int m_listener = 0;
};

}  // namespace OrlaxEngine
