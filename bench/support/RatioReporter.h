#pragma once
// Console reporter that prints, after the usual table, one ratio per benchmark pair of this run:
// a counter of the subject over the same counter of its anchor ("ours ÷ anchor": for the rates
// compared, above 1 is faster), for every argument suffix both share ("Decode_Nested_Ours" over
// "Decode_Nested_Stock"; "BM_ReceivePath/1024" over "BM_Memcpy/1024"). With repetitions the median stands for
// a benchmark, else its one run. The machine may be busy: run with --benchmark_repetitions=9
// --benchmark_enable_random_interleaving=true for medians.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace BenchSupport {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Pair {
        std::string subject;  // name prefix of the measured benchmarks
        std::string anchor;   // name prefix of their anchors
        std::string counter;  // "items_per_second", "bytes_per_second"
    };
    explicit RatioReporter(std::vector<Pair> pairs, OutputOptions options = OO_Tabular)
        : ConsoleReporter(options), m_Pairs(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || !(median || run.run_type == Run::RT_Iteration)) {
                continue;
            }
            std::string name = run.run_name.str();
            for (const auto& [counter, value] : run.counters) {
                auto& slot = m_Values[{name, counter}];
                if (median || !slot.second) {
                    slot = {value.value, true};
                }
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Pair& pair : m_Pairs) {
            for (const auto& [key, value] : m_Values) {
                const auto& [name, counter] = key;
                if (counter != pair.counter || name.rfind(pair.subject, 0) != 0) {
                    continue;
                }
                const std::string suffix = name.substr(pair.subject.size());
                const auto anchor = m_Values.find({pair.anchor + suffix, counter});
                if (anchor != m_Values.end() && anchor->second.first > 0) {
                    // Every pair compares rates (items, bytes or steps per second).
                    const bool rate = counter.ends_with("per_second") || counter.ends_with("_per_s");
                    std::printf("%-28s %14.4g  /  %-24s %14.4g  ratio %.3f  (ours \u00f7 anchor%s)\n",
                                name.c_str(), value.first, (pair.anchor + suffix).c_str(),
                                anchor->second.first, value.first / anchor->second.first,
                                rate ? ", above 1 is faster" : "");
                }
            }
        }
    }

private:
    std::vector<Pair> m_Pairs;
    std::map<std::pair<std::string, std::string>, std::pair<double, bool>> m_Values;
};

// The library's own reporter honours --benchmark_color (default auto: colours on a terminal only);
// a reporter of ours gets its options from us, so the same rule applies before Initialize takes the flag.
inline benchmark::ConsoleReporter::OutputOptions ConsoleOptions(int argc, char** argv) {
    std::string colour = "auto";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--benchmark_color=", 0) == 0) {
            colour = a.substr(18);
        }
    }
    bool on = colour == "true" || colour == "yes" || colour == "1";
    if (colour == "auto") {
        const char* term = std::getenv("TERM");
        on = ::isatty(STDOUT_FILENO) && term && std::string(term) != "dumb";
    }
    return on ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular;
}

// The main of a benchmark program that prints these ratios.
inline int RunWithRatios(int argc, char** argv, std::vector<RatioReporter::Pair> pairs) {
    const auto options = ConsoleOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter(std::move(pairs), options);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace BenchSupport
