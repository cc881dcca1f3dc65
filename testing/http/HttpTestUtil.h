#pragma once
// Small helpers for tests that talk to TestHttpServer.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "testing/http/TestHttpServer.h"

namespace Orvane::Testing {

// Polls a condition until it holds or the deadline passes; for tests that wait on other threads.
template <class Pred>
bool Eventually(Pred&& pred, std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= end) return pred();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Bytes whose every offset is recognisable, so a shifted or repeated range shows at once.
inline std::string PatternBytes(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

// An empty folder of that name under the system's temporary folder, removed with its contents
// when the test process ends.
inline std::filesystem::path ScratchDir(const std::string& name) {
    struct Made {
        std::vector<std::filesystem::path> dirs;
        ~Made() {
            std::error_code ec;
            for (const auto& d : dirs) std::filesystem::remove_all(d, ec);
        }
    };
    static Made made;
    auto dir = std::filesystem::temp_directory_path() / ("orvane_test_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    made.dirs.push_back(dir);
    return dir;
}

// An address whose connection is refused.
inline std::string RefusedUrl(const std::string& path = "/x") {
    return "http://127.0.0.1:" + std::to_string(TestHttpServer::RefusedPort()) + path;
}

}  // namespace Orvane::Testing
