#pragma once
// The command-line conventions of our tools: "--name value" or "--name=value"; --help prints the
// usage on standard output and exits 0; --version; exit code 1 for bad input or I/O, 2 for a bad
// command line; every error names the tool and the file, and gives the operating system's reason.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tool {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct Args {
    std::vector<std::string> positional;
    std::map<std::string, std::string, std::less<>> values;
    std::set<std::string, std::less<>> flags;

    bool Has(std::string_view flag) const { return flags.count(flag) > 0; }
    const std::string* Value(std::string_view name) const {
        auto it = values.find(name);
        return it == values.end() ? nullptr : &it->second;
    }
};

// Options not named in valued or flagged are an error; "--" ends the options.
inline std::optional<Args> Parse(int argc, char** argv, std::initializer_list<std::string_view> valued,
                                 std::initializer_list<std::string_view> flagged, std::string& error) {
    auto in = [](std::initializer_list<std::string_view> list, std::string_view name) {
        for (std::string_view n : list)
            if (n == name) return true;
        return false;
    };
    Args args;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (!options || a == "-" || !a.starts_with("-")) {
            args.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            options = false;
            continue;
        }
        std::optional<std::string> value;
        if (const std::size_t eq = a.find('='); eq != std::string::npos) {
            value = a.substr(eq + 1);
            a.resize(eq);
        }
        if (a == "-h") a = "--help";
        if (in(flagged, a)) {
            if (value) {
                error = "option " + a + " takes no value";
                return std::nullopt;
            }
            args.flags.insert(a);
        } else if (in(valued, a)) {
            if (!value) {
                if (i + 1 >= argc) {
                    error = "option " + a + " needs a value";
                    return std::nullopt;
                }
                value = argv[++i];
            }
            args.values[a] = *value;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    return args;
}

inline int Usage(std::string_view tool, std::string_view problem);
inline int Version(std::string_view tool);

// Parses the command line and answers --help (usage() prints the usage) and --version. nullopt
// when the run ends here, with its exit code in exitCode.
inline std::optional<Args> Start(int argc, char** argv, std::string_view tool, void (*usage)(),
                                 std::initializer_list<std::string_view> valued,
                                 std::initializer_list<std::string_view> flagged, int& exitCode) {
    std::string error;
    std::optional<Args> args = Parse(argc, argv, valued, flagged, error);
    if (!args) {
        exitCode = Usage(tool, error);
    } else if (args->Has("--help")) {
        usage();
        exitCode = kExitOk;
    } else if (args->Has("--version")) {
        exitCode = Version(tool);
    } else {
        return args;
    }
    return std::nullopt;
}

inline int Usage(std::string_view tool, std::string_view problem) {
    std::cerr << tool << ": " << problem << "\nTry '" << tool << " --help' for the usage.\n";
    return kExitUsage;
}

inline int Fail(std::string_view tool, std::string_view problem) {
    std::cerr << tool << ": " << problem << "\n";
    return kExitFailed;
}

inline void Warn(std::string_view tool, std::string_view problem) {
    std::cerr << tool << ": warning: " << problem << "\n";
}

inline int Version(std::string_view tool) {
    std::cout << tool << " " ORVANE_VERSION "\n";
    return kExitOk;
}

inline std::string Quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// The whole file, or false with "cannot read '<path>': <reason>" in error. "-" is standard input.
inline bool ReadFile(const std::filesystem::path& path, std::string& out, std::string& error) {
    if (path == "-") {
        out.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (std::cin.bad()) {
            error = "cannot read standard input";
            return false;
        }
        return true;
    }
    errno = 0;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read " + Quoted(path) + ": " + std::strerror(EISDIR);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + Quoted(path) + ": " + std::strerror(errno ? errno : ENOENT);
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + Quoted(path) + ": " + std::strerror(errno ? errno : EIO);
        return false;
    }
    return true;
}

// "-" stands for standard input or output wherever a tool takes a file.
inline bool IsStdio(const std::filesystem::path& path) {
    return path == "-";
}

// How messages name a file: 'path', or "standard input" / "standard output" for "-".
inline std::string Named(const std::filesystem::path& path, bool output = false) {
    if (IsStdio(path)) return output ? "standard output" : "standard input";
    return Quoted(path);
}

// Writes beside the target and renames, so a failed write leaves neither half a file nor the
// temporary one. A missing folder is an error naming it: a mistyped path should not grow a tree.
inline bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (path.has_parent_path() && !fs::is_directory(path.parent_path(), ec)) {
        error = "cannot write " + Quoted(path) + ": the folder " + Quoted(path.parent_path()) +
                (fs::exists(path.parent_path(), ec) ? " is not a folder" : " does not exist");
        return false;
    }
    fs::path temp = path;
    temp += ".tmp" + std::to_string(::getpid());
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        error = "cannot write " + Quoted(path) + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    int reason = ok ? 0 : errno;
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        reason = errno;
    }
    if (ok) {
        fs::rename(temp, path, ec);
        if (ec) {
            ok = false;
            reason = ec.value();
        }
    }
    if (!ok) {
        fs::remove(temp, ec);
        error = "cannot write " + Quoted(path) + ": " + std::strerror(reason ? reason : EIO);
    }
    return ok;
}

// The bytes to the file, or to standard output for "-".
inline bool WriteOutput(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
    if (!IsStdio(path)) return WriteFileAtomic(path, bytes, error);
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!std::cout.flush()) {
        error = "cannot write standard output";
        return false;
    }
    return true;
}

// Raw bytes on a terminal help nobody and can upset it: "-" must be a pipe or a redirection there.
inline bool RefuseTerminal(std::string_view tool, const std::filesystem::path& path, std::string_view what,
                           int& exitCode) {
    if (!IsStdio(path) || !::isatty(STDOUT_FILENO)) return false;
    exitCode = Usage(tool, "refusing to write " + std::string(what) +
                               " to a terminal: redirect standard output or name a file");
    return true;
}

// Readers that want a path (they seek, or open the file again) get standard input through an
// anonymous in-memory file: "/proc/self/fd/N", open until the process ends. Nothing lands on disk.
inline bool StdinAsPath(std::string& path, std::string& error) {
    std::string bytes;
    if (!ReadFile("-", bytes, error)) return false;
    const int fd = ::memfd_create("stdin", 0);
    if (fd < 0) {
        error = std::string("cannot hold standard input: ") + std::strerror(errno);
        return false;
    }
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            error = std::string("cannot hold standard input: ") + std::strerror(errno);
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    path = "/proc/self/fd/" + std::to_string(fd);
    return true;
}

}  // namespace tool
