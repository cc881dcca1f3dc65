// Wall time of `orvane-client --frames 600` on the embedded content, from a fresh data folder
// (everything is downloaded) and from an installed one (nothing to update), with the start-up
// steps timed from the client's "Internal_" analytics records (seconds, as counters):
//   update        Internal_BeforeUpdate -> Internal_AfterUpdate (includes the screen's 1.5 s)
//   download      Internal_BeforeUpdate -> Internal_before_res_unzip (1.5 s, version check,
//                 pre-update, downloads and their install)
//   extract       Internal_before_res_unzip -> Internal_after_res_unzip
//   maps          Internal_after_res_unzip -> Internal_AfterUpdate (lookup maps, list written back)
//   lua           Internal_before_lua_init -> Internal_after_lua_init
//   initialize    Internal_gameinit_start -> Internal_gameinit_completed
//   to_game       process start -> Internal_gameinit_completed
// Frames are paced at 60 per second, so the wall time is about 10 s plus any frame overrun.
// The client is looked up beside this program (<build>/app/orvane-client) unless ORVANE_CLIENT
// names it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path ClientPath() {
    if (const char* env = std::getenv("ORVANE_CLIENT"); env && *env) return env;
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "app" / "orvane-client";
}

fs::path Scratch() {
    return fs::temp_directory_path() / ("bench_startup_" + std::to_string(::getpid()));
}

// Runs the client with its output in log; the exit status, or -1 when it could not start.
int RunClient(const fs::path& data, const fs::path& log) {
    const std::string exe = ClientPath().string();
    // The analytics records are debug lines.
    std::vector<std::string> args{exe, "--frames", "600", "--data", data.string(), "--log-level", "debug"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Time of each "Internal_" record: "GATrack TRACK <key> {"param":"<seconds>"}".
std::map<std::string, double> ReadTimes(const fs::path& log) {
    static const std::regex line(R"re(GATrack TRACK (Internal_\w+) \{"param":"([-0-9.eE+]+)"\})re");
    std::map<std::string, double> times;
    std::ifstream in(log);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (std::regex_search(text, m, line)) times.emplace(m[1].str(), std::stod(m[2].str()));
    }
    return times;
}

void Startup(benchmark::State& state, bool installed) {
    const fs::path scratch = Scratch();
    const fs::path data = scratch / "data";
    const fs::path log = scratch / "client.log";
    fs::create_directories(scratch);
    if (!fs::is_regular_file(ClientPath())) {
        state.SkipWithError(("no client at " + ClientPath().string() + " (build orvane-client)").c_str());
        return;
    }
    if (installed) {
        fs::remove_all(data);
        if (RunClient(data, log) != 0) {
            state.SkipWithError("the installing run failed");
            return;
        }
    }
    const std::pair<const char*, std::pair<const char*, const char*>> steps[] = {
        {"update", {"Internal_BeforeUpdate", "Internal_AfterUpdate"}},
        {"download", {"Internal_BeforeUpdate", "Internal_before_res_unzip"}},
        {"extract", {"Internal_before_res_unzip", "Internal_after_res_unzip"}},
        {"maps", {"Internal_after_res_unzip", "Internal_AfterUpdate"}},
        {"lua", {"Internal_before_lua_init", "Internal_after_lua_init"}},
        {"initialize", {"Internal_gameinit_start", "Internal_gameinit_completed"}},
    };
    std::map<std::string, double> sums;
    for (auto _ : state) {
        if (!installed) fs::remove_all(data);
        const auto began = std::chrono::steady_clock::now();
        const int rc = RunClient(data, log);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        if (rc != 0) {
            state.SkipWithError(
                ("orvane-client exited with " + std::to_string(rc) + ", see " + log.string()).c_str());
            return;
        }
        const auto times = ReadTimes(log);
        for (const auto& [name, keys] : steps) {
            auto from = times.find(keys.first), to = times.find(keys.second);
            if (from != times.end() && to != times.end()) sums[name] += to->second - from->second;
        }
        if (auto done = times.find("Internal_gameinit_completed"); done != times.end())
            sums["to_game"] += done->second;
        else
            state.SkipWithError("the run did not reach the GAME state");
        if (installed && times.count("Internal_UpdateSpeed"))
            state.SkipWithError("the installed run downloaded");
    }
    for (const auto& [name, sum] : sums)
        state.counters[name] = benchmark::Counter(sum, benchmark::Counter::kAvgIterations);
    std::error_code ec;
    fs::remove_all(scratch, ec);
}

void BM_StartupFresh(benchmark::State& state) {
    Startup(state, false);
}
void BM_StartupInstalled(benchmark::State& state) {
    Startup(state, true);
}

BENCHMARK(BM_StartupFresh)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupInstalled)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
