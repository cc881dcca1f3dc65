#pragma once
// Shared pieces of the harnesses: a scratch folder per process, file writing, a quiet console and
// the check that fails a run when a property does not hold.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/runtime/Debug.h"

namespace fs = std::filesystem;

namespace fuzz {

// Reports a broken property and aborts, so libFuzzer keeps the input as a crash.
[[noreturn]] inline void Fail(std::string_view what) {
    std::fprintf(stderr, "property failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

inline void Check(bool holds, std::string_view what) {
    if (!holds) Fail(what);
}

// A fresh folder under the temporary folder, removed when the process ends normally.
inline const fs::path& Scratch() {
    static const fs::path root = [] {
        fs::path p = fs::temp_directory_path() / ("orvane_fuzz_" + std::to_string(::getpid()));
        fs::remove_all(p);
        fs::create_directories(p);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Scratch(), ec);
        });
        return p;
    }();
    return root;
}

inline void WriteFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input before its first NUL byte and the rest after it, for harnesses that take two files.
inline std::pair<std::string_view, std::string_view> SplitAtNul(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = AsText(data, size);
    const std::size_t cut = input.find('\0');
    if (cut == std::string_view::npos) return {input, {}};
    return {input.substr(0, cut), input.substr(cut + 1)};
}

// Image bytes behind a prefix the first byte picks (modulo 3): none, the PNG signature or the JPEG
// start, so mutations reach past the magic bytes.
inline std::vector<std::uint8_t> PrefixedImage(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const std::uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
    std::vector<std::uint8_t> bytes;
    if (size == 0) return bytes;
    if (data[0] % 3 == 1) bytes.assign(std::begin(kPng), std::end(kPng));
    if (data[0] % 3 == 2) bytes.assign(std::begin(kJpeg), std::end(kJpeg));
    bytes.insert(bytes.end(), data + 1, data + size);
    return bytes;
}

// The console stays silent: damaged input is expected to produce error lines by the million.
inline void Quiet() {
    OrlaxEngine::Debug::SetEcho(false);
}

}  // namespace fuzz
