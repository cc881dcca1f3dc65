/*
 * Turns the client's command-line words into one set of options, or into an error text and no
 * options. Defaults are filled in first, then one pass from left to right overwrites them, so the
 * last value given for an option counts. Rules that tie two options together are checked after the
 * pass and hold in whatever order the words come. The help text takes its data and content folders
 * from the same sources as the parser, so it shows the defaults that apply on this machine and in
 * this build.
 */
#include "ClientOptions.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

using OrlaxEngine::Debug;

// Built at run time because the data folder depends on the environment. The other defaults are
// typed into the text by hand, so a changed default must be changed here as well.
std::string ClientUsage() {
#ifdef ORVANE_CONTENT_DIR
    const std::string content = ORVANE_CONTENT_DIR;
#else
    const std::string content = "none; give --content";
#endif
    return "usage: orvane-client [--frames N] [--data DIR] [--content DIR] [--server URL]\n"
           "                     [--log-level LEVEL] [-q|--quiet] [--startup-limit SECONDS]\n"
           "                     [--demo [--seed N]] [--automation[=PORT] [--automation-allow-lua]]\n"
           "                     [--record-calls[=FRAMES] [--record-dump FILE]] [-h|--help] [--version]\n"
           "  --frames N               run N game frames once the start-up has reached the game, then exit\n"
           "                           (default: until interrupted); with --demo, N demo frames of 1/60 s\n"
           "  --demo                   play the offline fishing demo instead (no server, content or data\n"
           "                           folder; taps for the player) and print its state changes and catches\n"
           "  --seed N                 the demo's random seed (default: 1, so two runs print the same)\n"
           "  --data DIR               persistent data folder (default: " +
           DefaultDataDir() +
           ")\n"
           "  --content DIR            content folder, the built one (default: " +
           content +
           ")\n"
           "  --server URL             content server address for this run, instead of the content's own;\n"
           "                           a loopback name or 127.0.0.1 is a development address, which skips\n"
           "                           the resource update\n"
           "  --log-level LEVEL        console lines shown: debug (with trace lines), info (the default),\n"
           "                           warning or error\n"
           "  -q, --quiet              the same as --log-level error\n"
           "  --startup-limit SECONDS  time the start-up may take to reach the game (default: 120)\n"
           "  --automation[=PORT]      turn on the UI-automation server (docs/automation.md): loopback\n"
           "                           only, clients of this user only; on PORT, else the first free\n"
           "                           of 5001-5005 (0: a port the system picks)\n"
           "  --automation-allow-lua   with --automation: let the \"LuaConsole\" command run; this lets\n"
           "                           local processes of this user run code in the client\n"
           "  --record-calls[=FRAMES]  keep the engine's records of what a device would have drawn and\n"
           "                           played, for the last FRAMES frames (default 600); off otherwise\n"
           "  --record-dump FILE       with --record-calls: write the kept records to FILE at exit, one\n"
           "                           a line: frame, channel, subject, action, detail, tab-separated\n"
           "  -h, --help               this text\n"
           "Options also take the form --name=value. Exit codes: 0 the game was reached and no error\n"
           "was logged, 1 the start-up failed (or another client uses the data folder), 2 bad command\n"
           "line, 3 errors were logged in the game, 130 interrupted (Ctrl-C); with --demo: 0, 3 or 130.\n";
}

// Only works out a path and creates nothing. With HOME set to /home/user and no XDG_DATA_HOME it
// gives /home/user/.local/share/orvane.
std::string DefaultDataDir() {
    namespace fs = std::filesystem;
    // A variable that is set but empty counts as unset; otherwise the result would be a bare
    // relative "orvane".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "orvane").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "orvane").string();
    // Without either variable the folder is relative, so it depends on the directory the client is
    // started from.
    return "orvane-data";
}

namespace {

// Accepts text only if all of it is a number in the range of T: "12x" stops at the x, and empty
// text, a leading space or a plus sign fail at once. out may have changed even on false ("12x"
// leaves 12), so callers must drop it then.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

// Returns no value on the first problem, with error set; on success error is left as it was.
std::optional<ClientOptions> ParseClientOptions(const std::vector<std::string>& args, std::string& error) {
    ClientOptions o;
    o.dataDir = DefaultDataDir();
#ifdef ORVANE_CONTENT_DIR
    o.contentDir = ORVANE_CONTENT_DIR;
#endif
    // The value lambda below also advances i when it takes the next word, so one pass may use up
    // two words.
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Splits at the first '=' only, so "--data=a=b" gives the name --data and the value "a=b".
        // Short options are not split: "-q=1" stays whole and ends as an unknown option.
        if (const std::size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        // Takes the next word whatever it looks like, so "--data --demo" names a folder called
        // --demo. Call it once per option, since each call without an inline value moves on by a
        // word.
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 >= args.size()) {
                error = "option " + name + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        // The test is whether an '=' was present, not what follows it, so even "--demo=" is
        // refused.
        auto flag = [&]() {
            if (inlineValue) error = "option " + name + " takes no value";
            return !inlineValue;
        };
        // When value fails it has already set error, so only the empty case needs a text here. out
        // is left untouched on failure.
        auto folder = [&](std::string& out) {
            std::optional<std::string> v = value();
            if (!v) return false;
            if (v->empty()) {
                error = "option " + name + " needs a folder, not an empty value";
                return false;
            }
            out = *v;
            return true;
        };
        if (name == "--help" || name == "-h") {
            if (!flag()) return std::nullopt;
            o.help = true;
        } else if (name == "--demo") {
            if (!flag()) return std::nullopt;
            o.demo = true;
        } else if (name == "--version") {
            if (!flag()) return std::nullopt;
            o.version = true;
        } else if (name == "--quiet" || name == "-q") {
            if (!flag()) return std::nullopt;
            o.logLevel = Debug::EchoLevel::Errors;
        } else if (name == "--automation") {
            o.automation = true;
            // The port is read only from the '=' form because a value is optional: in
            // "--automation 5001" the second word is handled as an option of its own and refused.
            // Without a port automationPort keeps its initial value.
            if (inlineValue) {
                int port = 0;
                if (!ParseNumber(*inlineValue, port) || port < 0 || port > 65535) {
                    error = "--automation needs a port from 0 to 65535, not '" + *inlineValue + "'";
                    return std::nullopt;
                }
                o.automationPort = port;
            }
        } else if (name == "--record-calls") {
            // The help text repeats this 600. As with --automation, another count is accepted only
            // after '='.
            int frames = 600;
            if (inlineValue && (!ParseNumber(*inlineValue, frames) || frames < 1)) {
                error = "--record-calls needs a positive number of frames, not '" + *inlineValue + "'";
                return std::nullopt;
            }
            // Having this set is what marks recording as on; the check for --record-dump after the
            // loop relies on it. Zero frames were refused above.
            o.recordFrames = frames;
        } else if (name == "--record-dump") {
            std::optional<std::string> v = value();
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "option --record-dump needs a file, not an empty value";
                return std::nullopt;
            }
            o.recordDump = *v;
        } else if (name == "--automation-allow-lua") {
            if (!flag()) return std::nullopt;
            o.automationAllowLua = true;
        } else if (name == "--frames") {
            std::optional<std::string> v = value();
            if (!v) return std::nullopt;
            long long n = 0;
            // Zero is accepted; negative counts, fractions and numbers too large for long long are
            // not.
            if (!ParseNumber(*v, n) || n < 0) {
                error = "--frames needs a whole number of frames, not '" + *v + "'";
                return std::nullopt;
            }
            o.frames = n;
        } else if (name == "--startup-limit") {
            std::optional<std::string> v = value();
            if (!v) return std::nullopt;
            double seconds = 0;
            // Written as !(seconds > 0) because from_chars also reads "nan", for which each
            // comparison is false; seconds <= 0 would let it through. "inf" falls to the upper
            // bound of 86400, one day.
            if (!ParseNumber(*v, seconds) || !(seconds > 0) || seconds > 86400) {
                error = "--startup-limit needs a number of seconds above 0, not '" + *v + "'";
                return std::nullopt;
            }
            o.startupLimit = seconds;
        } else if (name == "--log-level") {
            std::optional<std::string> v = value();
            if (!v) return std::nullopt;
            // "info" selects the level named All, while "debug" has a level of its own. --quiet
            // sets the same field, so the later of the two options wins.
            if (*v == "debug")
                o.logLevel = Debug::EchoLevel::Debug;
            else if (*v == "info")
                o.logLevel = Debug::EchoLevel::All;
            else if (*v == "warning")
                o.logLevel = Debug::EchoLevel::Warnings;
            else if (*v == "error")
                o.logLevel = Debug::EchoLevel::Errors;
            else {
                error = "--log-level needs info, warning or error (or debug), not '" + *v + "'";
                return std::nullopt;
            }
        } else if (name == "--server") {
            std::optional<std::string> v = value();
            if (!v) return std::nullopt;
            // The comparison is case-sensitive and looks at the scheme alone; the rest of the
            // address is not examined here.
            if (!v->starts_with("http://") && !v->starts_with("https://") && !v->starts_with("file://")) {
                error = "--server needs an http://, https:// or file:// address, not '" + *v + "'";
                return std::nullopt;
            }
            o.server = *v;
            // Addresses given with and without a final slash end up the same, so code using
            // o.server can rely on the slash.
            if (!o.server.ends_with('/')) o.server += '/';
        } else if (name == "--seed") {
            std::optional<std::string> v = value();
            if (!v) return std::nullopt;
            // The range comes from the type of o.seed, not from a check here, so the limits in the
            // message must follow that type. Writing straight into o is harmless, as a failure
            // discards it.
            if (!ParseNumber(*v, o.seed)) {
                error = "--seed needs a whole number from 0 to 4294967295, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (name == "--data") {
            if (!folder(o.dataDir)) return std::nullopt;
        } else if (name == "--content") {
            if (!folder(o.contentDir)) return std::nullopt;
        } else {
            // Quotes the word as typed, with its '=' part; i has not moved, since no branch asked
            // for a value.
            error = "unknown option '" + args[i] + "'";
            return std::nullopt;
        }
    }
    // Tested after the loop so that --record-dump may come before --record-calls.
    if (!o.recordDump.empty() && !o.recordFrames) {
        error = "option --record-dump needs --record-calls";
        return std::nullopt;
    }
    if (o.automationAllowLua && !o.automation) {
        error = "option --automation-allow-lua needs --automation";
        return std::nullopt;
    }
#if !defined(ORVANE_DEV_TOOLS)
    // The option is still parsed in such a build, so the user learns why it is refused instead of
    // seeing "unknown option". A bad port is reported before this.
    if (o.automation) {
        error = "option --automation: this build has no UI-automation server (ORVANE_DEV_TOOLS is off)";
        return std::nullopt;
    }
#endif
    // help and version are merely recorded, so it is up to the caller to act on them, and a bad
    // word elsewhere on the line still fails the parse.
    return o;
}
