// Version lists of 20,000 and 200,000 lines: read from a local file and parsed by the
// time-sliced routine on a player (ms per list, frames the routine spread over, allocations per
// line), and the newest-list merge of three such lists parsed from their texts (local, package,
// remote; the package holds every second name, the remote two names in three), as the update
// runs it on the local list (ms, allocations per merge). The anchor in each pair does the same work
// the plain standard way: std::getline over an ifstream, a split into std::strings, and a
// std::unordered_map<std::string, Entry>; the merge copies that map and overlays the others. The
// parse's goal is 10 ms for 20,000 lines; a bare split of the same file into views by lines is
// shown beside it for reference.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <unordered_map>

#include "engine/objects/Component.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "resources/FileHelper.h"
#include "resources/FileSystem.h"
#include "support/CountingNew.h"

namespace {

using Framework::FileSys::FileSystem;
using Framework::FileSys::FileVersion;
using Framework::FileSys::VersionMap;

class Host : public OrlaxEngine::Component {};

std::string Line(long i, const char* md5) {
    std::string dlc = i % 10 == 0 ? "dlc_" + std::to_string(i % 7) : "";
    return "assets/folder" + std::to_string(i % 50) + "/file_" + std::to_string(i) + ".bytes|" + md5 + "|" +
           std::to_string(1000 + i) + "|" + dlc;
}

struct ListFile {
    explicit ListFile(long lines)
        : path((std::filesystem::temp_directory_path() /
                ("orvane_bench_list_" + std::to_string(::getpid()) + "_" + std::to_string(lines)))
                   .string()) {
        std::ofstream out(path, std::ios::binary);
        for (long i = 0; i < lines; ++i) out << Line(i, "0123456789ABCDEF0123456789ABCDEF") << "\r\n";
    }
    ~ListFile() { std::filesystem::remove(path); }
    std::string path;
};

// One player for the whole program, and the object whose routines it steps.
struct Engine {
    OrlaxEngine::Player player;
    Host* host = OrlaxEngine::Zorvid::Create("host")->AddComponent<Host>();
};
Engine& TheEngine() {
    static Engine* engine = [] {
        OrlaxEngine::Debug::SetEcho(false);
        return new Engine;  // kept to the end: the scene outlives every benchmark
    }();
    return *engine;
}

// A routine stepped on the player until it ends; the frames it took.
long long RunToEnd(OrlaxEngine::Routine routine) {
    Engine& e = TheEngine();
    long long frames = 0;
    OrlaxEngine::Coroutine c = e.host->StartCoroutine(std::move(routine));
    while (c.IsRunning()) {
        e.player.Step(0.0f);
        ++frames;
    }
    return frames;
}

void PerLine(benchmark::State& state, long lines, long long allocations) {
    state.counters["allocs/line"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()) /
                           static_cast<double>(lines));
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ReadAndParseVersionList(benchmark::State& state) {
    const long lines = state.range(0);
    ListFile file(lines);
    long long frames = 0, allocations = 0;
    for (auto _ : state) {
        VersionMap map;
        const long long before = BenchSupport::Allocations();
        std::string error;
        std::string text = Framework::FileSys::FileHelper::ReadAllText(file.path, error, false);
        frames += RunToEnd(FileSystem::ParseFileVerText(std::move(text), true, map));
        allocations += BenchSupport::Allocations() - before;
        if (map.Count() != static_cast<std::size_t>(lines)) state.SkipWithError("wrong entry count");
    }
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames) / static_cast<double>(state.iterations()));
    PerLine(state, lines, allocations);
}
BENCHMARK(BM_ReadAndParseVersionList)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

struct LineView {
    std::string_view name, md5, dlc;
    long long size = 0;
};

// Split at line ends ("\r\n" or "\n") and at "|", sizes read with from_chars; nothing checked.
std::vector<LineView> SplitLines(std::string_view text, std::size_t lines) {
    std::vector<LineView> rows;
    rows.reserve(lines);
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::array<std::string_view, 4> f{};
        std::size_t n = 0;
        for (std::size_t start = 0; n < f.size();) {
            const std::size_t bar = line.find('|', start);
            f[n++] = line.substr(start, bar - start);
            if (bar == std::string_view::npos) break;
            start = bar + 1;
        }
        LineView row{f[0], f[1], f[3]};
        std::from_chars(f[2].data(), f[2].data() + f[2].size(), row.size);
        rows.push_back(row);
    }
    return rows;
}

// The reference beside the parse: the same file read the same way and split by lines into views,
// without the parse's checks, index and time slices. Its entries are checked against the parse's.
void BM_Reference_SplitByLines(benchmark::State& state) {
    const long lines = state.range(0);
    ListFile file(lines);
    {
        std::string error;
        const std::string text = Framework::FileSys::FileHelper::ReadAllText(file.path, error, false);
        VersionMap map;
        RunToEnd(FileSystem::ParseFileVerText(text, true, map));
        const std::vector<LineView> rows = SplitLines(text, static_cast<std::size_t>(lines));
        bool same = rows.size() == map.Count();
        for (std::size_t i = 0; same && i < rows.size(); ++i) {
            const FileVersion& v = map[i];
            same = v.name() == rows[i].name && v.md5() == rows[i].md5 && v.size() == rows[i].size &&
                   v.belongDLC().value_or("") == rows[i].dlc;
        }
        if (!same) state.SkipWithError("the parse's entries differ from the split lines");
    }
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = BenchSupport::Allocations();
        std::string error;
        const std::string text = Framework::FileSys::FileHelper::ReadAllText(file.path, error, false);
        const std::vector<LineView> rows = SplitLines(text, static_cast<std::size_t>(lines));
        allocations += BenchSupport::Allocations() - before;
        if (rows.size() != static_cast<std::size_t>(lines)) state.SkipWithError("wrong entry count");
        benchmark::DoNotOptimize(rows.data());
    }
    PerLine(state, lines, allocations);
}
BENCHMARK(BM_Reference_SplitByLines)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

struct PlainEntry {
    std::string md5;
    long long size = 0;
    std::string dlc;
};
using PlainMap = std::unordered_map<std::string, PlainEntry>;

std::vector<std::string> SplitPlain(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, '|');) fields.push_back(f);
    if (!line.empty() && line.back() == '|') fields.emplace_back();
    return fields;
}

void BM_Anchor_ReadAndParseUnorderedMap(benchmark::State& state) {
    const long lines = state.range(0);
    ListFile file(lines);
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = BenchSupport::Allocations();
        PlainMap map;
        std::ifstream in(file.path, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::vector<std::string> f = SplitPlain(line);
            if (f.size() != 3 && f.size() != 4) continue;
            map.emplace(f[0],
                        PlainEntry{f[1], std::atoll(f[2].c_str()), f.size() == 4 ? f[3] : std::string()});
        }
        allocations += BenchSupport::Allocations() - before;
        if (map.size() != static_cast<std::size_t>(lines)) state.SkipWithError("wrong entry count");
    }
    PerLine(state, lines, allocations);
}
BENCHMARK(BM_Anchor_ReadAndParseUnorderedMap)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// Three lists parsed from their texts, as the update holds them.
struct Lists {
    explicit Lists(long lines) {
        std::string localText, packageText, remoteText;
        for (long i = 0; i < lines; ++i) {
            localText += Line(i, "00000000000000000000000000000000") + "\n";
            if (i % 2 == 0) packageText += Line(i, "11111111111111111111111111111111") + "\n";
            if (i % 3 != 0) remoteText += Line(i, "22222222222222222222222222222222") + "\n";
        }
        RunToEnd(FileSystem::ParseFileVerText(std::move(localText), false, local));
        RunToEnd(FileSystem::ParseFileVerText(std::move(packageText), false, package));
        RunToEnd(FileSystem::ParseFileVerText(std::move(remoteText), false, remote));
    }
    VersionMap local, package, remote;
};

void PerMerge(benchmark::State& state, long long allocations) {
    state.counters["allocs/merge"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_MergeNewestList(benchmark::State& state) {
    const Lists lists(state.range(0));
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        VersionMap local = lists.local;  // the update merges into its own local list
        state.ResumeTiming();
        const long long before = BenchSupport::Allocations();
        VersionMap newest =
            FileSystem::BuildNewestList(std::move(local), lists.package, lists.remote, 3, 5, 7);
        allocations += BenchSupport::Allocations() - before;
        benchmark::DoNotOptimize(newest.Count());
        state.PauseTiming();
        { VersionMap drop = std::move(newest); }
        state.ResumeTiming();
    }
    PerMerge(state, allocations);
}
BENCHMARK(BM_MergeNewestList)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_Anchor_MergeUnorderedMap(benchmark::State& state) {
    const Lists lists(state.range(0));
    long long allocations = 0;
    PlainMap local, package, remote;
    auto plain = [](const VersionMap& from, PlainMap& to) {
        for (const FileVersion& v : from)
            to.emplace(v.name(),
                       PlainEntry{std::string(v.md5()), v.size(), std::string(v.belongDLC().value_or(""))});
    };
    plain(lists.local, local);
    plain(lists.package, package);
    plain(lists.remote, remote);
    for (auto _ : state) {
        state.PauseTiming();
        PlainMap newest = local;
        state.ResumeTiming();
        const long long before = BenchSupport::Allocations();
        for (const auto& [name, e] : package)
            if (!remote.count(name)) newest[name] = e;
        for (const auto& [name, e] : remote) newest[name] = e;
        allocations += BenchSupport::Allocations() - before;
        benchmark::DoNotOptimize(newest.size());
        state.PauseTiming();
        { PlainMap drop = std::move(newest); }
        state.ResumeTiming();
    }
    PerMerge(state, allocations);
}
BENCHMARK(BM_Anchor_MergeUnorderedMap)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
