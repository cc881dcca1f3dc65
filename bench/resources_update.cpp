// The resource update from a loopback content server: 500 small files, and one 64 MB file,
// each from an empty data folder (build number, list, download, MD5 check, install, maps,
// write-back), beside a plain single-stream libcurl download of the same bytes to files in
// the same run (MB/s; their ratio is the cost of the update around the transfer).
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Zorvid.h"
#include "platform/Md5.h"
#include "resources/FileSystem.h"
#include "testing/http/TestHttpServer.h"

namespace {

namespace fs = std::filesystem;
using Framework::FileSys::FileSystem;

class Host : public OrlaxEngine::Component {};

struct Content {
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    std::int64_t bytes = 0;
};

Content MakeContent(int count, std::size_t size) {
    Content c;
    std::mt19937_64 rng(static_cast<std::uint64_t>(count) * 7919 + size);
    for (int i = 0; i < count; ++i) {
        std::string bytes(size, '\0');
        for (char& ch : bytes) ch = static_cast<char>(rng());
        c.files.emplace_back("data/f" + std::to_string(i) + ".bytes", std::move(bytes));
        c.bytes += static_cast<std::int64_t>(size);
    }
    return c;
}

// One content server, engine player and scratch data folder for the whole program.
struct Rig {
    Rig() {
        OrlaxEngine::Debug::SetEcho(false);
        root = fs::temp_directory_path() / ("orvane_bench_update_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "package");
        OrlaxEngine::Application::SetStreamingAssetsPath((root / "package").string());
        host = OrlaxEngine::Zorvid::Create("host")->AddComponent<Host>();
        FileSystem::SetLoopbackIsRemote(true);
    }
    ~Rig() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Serves the content under its own remote root.
    void Serve(const std::string& tag, const Content& c) {
        std::string list;
        for (const auto& [name, bytes] : c.files) {
            server.AddFile("/" + tag + "/" + name, bytes);
            list += name + "|" + Orvane::Platform::Md5::ToHex(Orvane::Platform::Md5::Of(bytes), true) + "|" +
                    std::to_string(bytes.size()) + "|\n";
        }
        // A list without the files the start-up reads is refused; they are small and empty.
        std::vector<std::string_view> startup{FileSystem::IN_BUNDLE_ASSETS_MAP};
        startup.insert(startup.end(), FileSystem::RELEASE_BUNDLE_LIST.begin(), FileSystem::RELEASE_BUNDLE_LIST.end());
        for (std::string_view name : startup) {
            server.AddFile("/" + tag + "/" + std::string(name), "");
            list += std::string(name) + "|D41D8CD98F00B204E9800998ECF8427E|0|\n";
        }
        server.AddFile("/" + tag + "/FilesMD5.txt", list);
        server.AddFile("/" + tag + "/BuildNo.txt", "2");
    }

    // One whole update from an empty data folder; false on any error.
    bool Update(const std::string& tag) {
        const fs::path data = root / "data";
        fs::remove_all(data);
        fs::create_directories(data);
        OrlaxEngine::Application::SetPersistentDataPath(data.string());
        FileSystem::ResetRoots();
        FileSystem::SetRemote(server.BaseUrl() + "/", server.Url("/" + tag + "/"));
        FileSystem fsys;
        bool ok = true;
        auto onError = [&ok](const std::string&, const std::string&) { ok = false; };
        Run(fsys.PreUpdate(onError));
        if (ok) Run(fsys.DoUpdate({}, onError));
        return ok;
    }
    void Run(OrlaxEngine::Routine routine) {
        OrlaxEngine::Coroutine c = host->StartCoroutine(std::move(routine));
        while (c.IsRunning()) {
            player.Step(0.0f);
            std::this_thread::yield();
        }
    }

    // Every file on one easy handle, one after another, written to files as they arrive.
    bool CurlDownload(const std::string& tag, const Content& c) {
        const fs::path out = root / "curl";
        fs::remove_all(out);
        CURL* easy = curl_easy_init();
        bool ok = easy != nullptr;
        for (const auto& [name, bytes] : c.files) {
            if (!ok) break;
            const fs::path file = out / name;
            fs::create_directories(file.parent_path());
            std::FILE* f = std::fopen(file.c_str(), "wb");
            if (!f) return false;
            const std::string url = server.Url("/" + tag + "/" + name);
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, f);
            ok = curl_easy_perform(easy) == CURLE_OK;
            std::fclose(f);
        }
        if (easy) curl_easy_cleanup(easy);
        return ok;
    }

    fs::path root;
    Orvane::Testing::TestHttpServer server;
    OrlaxEngine::Player player;
    Host* host = nullptr;
};

Rig& TheRig() {
    static Rig rig;
    return rig;
}

const Content& Small() {
    static Content c = [] {
        Content made = MakeContent(500, 4096);
        TheRig().Serve("small", made);
        return made;
    }();
    return c;
}

const Content& Large() {
    static Content c = [] {
        Content made = MakeContent(1, std::size_t{64} << 20);
        TheRig().Serve("large", made);
        return made;
    }();
    return c;
}

void BM_Update_500x4KB(benchmark::State& state) {
    const Content& c = Small();
    for (auto _ : state)
        if (!TheRig().Update("small")) state.SkipWithError("update failed");
    state.SetBytesProcessed(state.iterations() * c.bytes);
}
BENCHMARK(BM_Update_500x4KB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlPlain_500x4KB(benchmark::State& state) {
    const Content& c = Small();
    for (auto _ : state)
        if (!TheRig().CurlDownload("small", c)) state.SkipWithError("download failed");
    state.SetBytesProcessed(state.iterations() * c.bytes);
}
BENCHMARK(BM_CurlPlain_500x4KB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Update_1x64MB(benchmark::State& state) {
    const Content& c = Large();
    for (auto _ : state)
        if (!TheRig().Update("large")) state.SkipWithError("update failed");
    state.SetBytesProcessed(state.iterations() * c.bytes);
}
BENCHMARK(BM_Update_1x64MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlPlain_1x64MB(benchmark::State& state) {
    const Content& c = Large();
    for (auto _ : state)
        if (!TheRig().CurlDownload("large", c)) state.SkipWithError("download failed");
    state.SetBytesProcessed(state.iterations() * c.bytes);
}
BENCHMARK(BM_CurlPlain_1x64MB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
