// The resource update's download pipeline against plain libcurl, both fetching the same files
// from one loopback content server (keep-alive on) in the same run.
//
// - BM_Curl: the anchor. One easy handle reused for every file (connection reuse), each body
//   written to its own file as it arrives.
// - BM_DownloadUnpaced / BM_DownloadPaced: the update's download stage from an empty data
//   folder: DoUpdate from its start to the analytics event that follows the download pass
//   (every file fetched, hashed, checked and installed, plus the one frame the routine yields
//   after the pass). PreUpdate runs before, untimed. Paced: the main thread runs 60 frames a
//   second, the worker in real time.
// - BM_WholeUpdate: PreUpdate and DoUpdate end to end (build number, list, gathering,
//   download, install, maps, write-back), unpaced.
//
// The ratios printed last are BM_Curl time / subject time for the same files (>= 1: faster than
// the anchor). Run with --benchmark_repetitions=5 for medians. allocs_per_file counts every
// operator new and libcurl allocation of the client's threads (the server's are left out), for
// the update in the paced runs only: unpaced, the frames spun while waiting add their own.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/logging/InternalGA.h"
#include "engine/objects/Component.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "platform/Md5.h"
#include "resources/FileSystem.h"
#include "support/RatioReporter.h"
#include "testing/http/TestHttpServer.h"

namespace {

std::atomic<std::uint64_t> g_allocs{0};

void CountAlloc() {
    if (!Orvane::Testing::TestHttpServer::OnServerThread()) g_allocs.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// The shared counter of bench/support counts every thread; this one leaves the in-process
// server out. All out of line, so the compiler does not pair an inlined malloc() or free().
[[gnu::noinline]] void* operator new(std::size_t size) {
    CountAlloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// libcurl's allocations, counted like operator new.
void* CurlMalloc(std::size_t size) {
    CountAlloc();
    return std::malloc(size);
}
void* CurlRealloc(void* p, std::size_t size) {
    if (!p) CountAlloc();
    return std::realloc(p, size);
}
char* CurlStrdup(const char* s) {
    CountAlloc();
    return ::strdup(s);
}
void* CurlCalloc(std::size_t n, std::size_t size) {
    CountAlloc();
    return std::calloc(n, size);
}

namespace fs = std::filesystem;
using Framework::FileSys::FileSystem;
using Clock = std::chrono::steady_clock;

class Host : public OrlaxEngine::Component {};

struct Content {
    std::string tag;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    std::int64_t bytes = 0;
};

// One content server, engine player and scratch data folder for the whole program.
struct Rig {
    Rig() : server(Orvane::Testing::TestServerOptions{true}) {
        OrlaxEngine::Debug::SetEcho(false);
        root = fs::temp_directory_path() / ("orvane_bench_update_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "package");
        OrlaxEngine::Application::SetStreamingAssetsPath((root / "package").string());
        host = OrlaxEngine::Zorvid::Create("host")->AddComponent<Host>();
        FileSystem::SetLoopbackIsRemote(true);
        QVSDK::InternalGA::SetBackend([this](const std::string&, const std::string& key, const std::string&) {
            if (key == "Internal_before_res_unzip") passEnded = Clock::now();
        });
    }
    ~Rig() {
        QVSDK::InternalGA::SetBackend(nullptr);
        if (easy) curl_easy_cleanup(easy);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // The files of one case, served under their own remote root.
    const Content& Files(int count, std::size_t size) {
        const std::string tag = std::to_string(count) + "x" + std::to_string(size);
        auto [it, added] = contents.try_emplace(tag);
        Content& c = it->second;
        if (!added) return c;
        c.tag = tag;
        std::mt19937_64 rng(static_cast<std::uint64_t>(count) * 7919 + size);
        std::string list;
        for (int i = 0; i < count; ++i) {
            std::string bytes(size, '\0');
            for (char& ch : bytes) ch = static_cast<char>(rng());
            const std::string name = "data/f" + std::to_string(i) + ".bytes";
            list += name + "|" + Orvane::Platform::Md5::ToHex(Orvane::Platform::Md5::Of(bytes), true) + "|" +
                    std::to_string(size) + "|\n";
            server.AddFile("/" + tag + "/" + name, bytes);
            c.bytes += static_cast<std::int64_t>(size);
            c.files.emplace_back(name, std::move(bytes));
        }
        // A list without the files the start-up reads is refused; they are small and empty.
        std::vector<std::string_view> startup{FileSystem::IN_BUNDLE_ASSETS_MAP};
        startup.insert(startup.end(), FileSystem::RELEASE_BUNDLE_LIST.begin(),
                       FileSystem::RELEASE_BUNDLE_LIST.end());
        for (std::string_view name : startup) {
            server.AddFile("/" + tag + "/" + std::string(name), "");
            list += std::string(name) + "|D41D8CD98F00B204E9800998ECF8427E|0|\n";
            c.files.emplace_back(std::string(name), std::string());
        }
        server.AddFile("/" + tag + "/FilesMD5.txt", list);
        server.AddFile("/" + tag + "/BuildNo.txt", "2");
        return c;
    }

    void EmptyDataFolder(const Content& c) {
        const fs::path data = root / "data";
        fs::remove_all(data);
        fs::create_directories(data);
        OrlaxEngine::Application::SetPersistentDataPath(data.string());
        FileSystem::ResetRoots();
        FileSystem::SetRemote(server.BaseUrl() + "/", server.Url("/" + c.tag + "/"));
    }

    // Steps frames until the routine ends: back to back, or 60 a second.
    void Run(OrlaxEngine::Routine routine, bool paced) {
        OrlaxEngine::Coroutine c = host->StartCoroutine(std::move(routine));
        const auto frame = std::chrono::microseconds(16667);
        auto next = Clock::now() + frame;
        while (c.IsRunning()) {
            if (paced) {
                std::this_thread::sleep_until(next);
                next += frame;
                player.Step(1.0f / 60.0f);
            } else {
                player.Step(0.0f);
                std::this_thread::yield();
            }
        }
    }

    // Seconds from DoUpdate's start to the end of its download pass; negative on an error.
    double DownloadStage(const Content& c, bool paced) {
        EmptyDataFolder(c);
        FileSystem fsys;
        bool ok = true;
        auto onError = [&ok](const std::string&, const std::string&) { ok = false; };
        Run(fsys.PreUpdate(onError), false);
        if (!ok || fsys.GetNeedDownloadFileCount() != static_cast<int>(c.files.size())) return -1;
        const auto start = Clock::now();
        passEnded = {};
        Run(fsys.DoUpdate({}, onError), paced);
        if (!ok || passEnded == Clock::time_point{}) return -1;
        return std::chrono::duration<double>(passEnded - start).count();
    }

    bool WholeUpdate(const Content& c) {
        EmptyDataFolder(c);
        FileSystem fsys;
        bool ok = true;
        auto onError = [&ok](const std::string&, const std::string&) { ok = false; };
        Run(fsys.PreUpdate(onError), false);
        if (ok) Run(fsys.DoUpdate({}, onError), false);
        return ok;
    }

    // Every file on one easy handle, one after another, written to files as they arrive, into
    // an empty folder. Seconds taken; negative on an error.
    double CurlDownload(const Content& c) {
        const fs::path out = root / "curl";
        fs::remove_all(out);
        const auto start = Clock::now();
        bool ok = easy != nullptr;
        for (const auto& [name, bytes] : c.files) {
            if (!ok) break;
            const fs::path file = out / name;
            fs::create_directories(file.parent_path());
            std::FILE* f = std::fopen(file.c_str(), "wb");
            if (!f) return -1;
            const std::string url = server.Url("/" + c.tag + "/" + name);
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, f);
            ok = curl_easy_perform(easy) == CURLE_OK;
            std::fclose(f);
        }
        return ok ? std::chrono::duration<double>(Clock::now() - start).count() : -1;
    }

    // Every file of c under folder, byte for byte.
    static bool SameFiles(const fs::path& folder, const Content& c) {
        for (const auto& [name, bytes] : c.files) {
            std::FILE* f = std::fopen((folder / name).c_str(), "rb");
            if (!f) return false;
            std::string read(bytes.size() + 1, '\0');
            const std::size_t n = std::fread(read.data(), 1, read.size(), f);
            std::fclose(f);
            if (n != bytes.size() || read.compare(0, n, bytes) != 0) return false;
        }
        return true;
    }

    fs::path root;
    Orvane::Testing::TestHttpServer server;
    OrlaxEngine::Player player;
    Host* host = nullptr;
    std::map<std::string, Content> contents;
    CURL* easy = curl_easy_init();  // kept between runs, as a client reusing its connection
    Clock::time_point passEnded{};  // set on the main thread, by DoUpdate
};

Rig& TheRig() {
    static Rig rig;
    return rig;
}

void PerFile(benchmark::State& state, const Content& c, std::uint64_t allocs) {
    state.SetBytesProcessed(state.iterations() * c.bytes);
    state.counters["files_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * c.files.size()), benchmark::Counter::kIsRate);
    state.counters["allocs_per_file"] =
        static_cast<double>(allocs) / static_cast<double>(state.iterations() * c.files.size());
}

const Content& Case(const benchmark::State& state) {
    return TheRig().Files(static_cast<int>(state.range(0)), static_cast<std::size_t>(state.range(1)));
}

void BM_Curl(benchmark::State& state) {
    const Content& c = Case(state);
    TheRig().CurlDownload(c);  // warm: the connection is up, as the update's is after its list
    if (!Rig::SameFiles(TheRig().root / "curl", c)) {
        state.SkipWithError("curl fetched other bytes");
        return;
    }
    const std::uint64_t before = g_allocs.load();
    for (auto _ : state) {
        const double seconds = TheRig().CurlDownload(c);
        if (seconds < 0) {
            state.SkipWithError("download failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    PerFile(state, c, g_allocs.load() - before);
}

void Download(benchmark::State& state, bool paced) {
    const Content& c = Case(state);
    std::uint64_t allocs = 0;
    for (auto _ : state) {
        const std::uint64_t before = g_allocs.load();
        const double seconds = TheRig().DownloadStage(c, paced);
        allocs += g_allocs.load() - before;  // PreUpdate's too: the list's entries are per file
        if (seconds < 0) {
            state.SkipWithError("update failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    // The files the anchor fetched, installed.
    if (!state.error_occurred() && !Rig::SameFiles(TheRig().root / "data", c))
        state.SkipWithError("the update installed other bytes");
    PerFile(state, c, allocs);
    if (!paced) state.counters.erase("allocs_per_file");
}
void BM_DownloadUnpaced(benchmark::State& state) {
    Download(state, false);
}
void BM_DownloadPaced(benchmark::State& state) {
    Download(state, true);
}

void BM_WholeUpdate(benchmark::State& state) {
    const Content& c = Case(state);
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!TheRig().WholeUpdate(c)) state.SkipWithError("update failed");
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    PerFile(state, c, 0);
    state.counters.erase("allocs_per_file");
}

constexpr std::int64_t k64MB = std::int64_t{64} << 20;

void Cases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"files", "bytes"})->Args({50, 4096})->Args({500, 4096})->Args({1, k64MB});
    b->Unit(benchmark::kMillisecond)->UseManualTime();
}
BENCHMARK(BM_Curl)->Apply(Cases);
BENCHMARK(BM_DownloadUnpaced)->Apply(Cases);
BENCHMARK(BM_DownloadPaced)->Apply(Cases);
BENCHMARK(BM_WholeUpdate)->Apply(Cases);

}  // namespace

int main(int argc, char** argv) {
    // Before any handle, so that libcurl's allocations are counted too.
    curl_global_init_mem(CURL_GLOBAL_DEFAULT, CurlMalloc, std::free, CurlRealloc, CurlStrdup, CurlCalloc);
    return BenchSupport::RunWithRatios(argc, argv,
                                       {{"BM_DownloadUnpaced", "BM_Curl", "bytes_per_second"},
                                        {"BM_DownloadPaced", "BM_Curl", "bytes_per_second"},
                                        {"BM_WholeUpdate", "BM_Curl", "bytes_per_second"}});
}
