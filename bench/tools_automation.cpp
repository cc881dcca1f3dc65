// The automation server's hot paths, each beside its anchor: framing against memcpy of the same
// bytes, GetText over 1,000 located elements against std::unordered_map look-ups of as many
// names, Dump of 5,000 nodes against nlohmann-json writing the same tree, and one 1080 x 1920
// screenshot against libjpeg encoding a prepared picture of that size.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UITextMeshPro.h"
#include "tools/automation/Dump.h"
#include "tools/automation/Framing.h"
#include "tools/automation/Locate.h"
#include "tools/automation/Screenshot.h"

using namespace OrlaxEngine;
using namespace Tools::Automation;

namespace {

std::string Frames(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += EncodeFrame(
            R"({"method":"GetText","params":[{"locator":"UICanvas>Default>BattlePanel>btn_cast"}],"id":)" +
            std::to_string(i) + "}");
    return bytes;
}

// range(0): bytes per read (0: the whole buffer in one read).
void BM_Framing(benchmark::State& state) {
    const std::string bytes = Frames(1000);
    const auto piece = state.range(0) ? static_cast<std::size_t>(state.range(0)) : bytes.size();
    for (auto _ : state) {
        FrameFilter filter(1 << 20);
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            filter.Input(p + at, std::min(piece, bytes.size() - at));
        benchmark::DoNotOptimize(filter.TakeMessages());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_Framing)->Arg(0)->Arg(1460)->Arg(7);

void BM_FramingAnchorMemcpy(benchmark::State& state) {
    const std::string bytes = Frames(1000);
    std::vector<char> out(bytes.size());
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_FramingAnchorMemcpy);

struct Scene {
    Scene() {
        Debug::SetEcho(false);
        Screen::SetResolution(1080, 1920);
    }
    // A canvas with `count` labelled children under a few levels of panels.
    Zorvid* Build(int count) {
        Zorvid* root = Zorvid::Create("UICanvas");
        root->AddComponent<RectTransform>();
        Zorvid* panel = root;
        for (int i = 0; i < count; ++i) {
            if (i % 50 == 0) {
                panel = Zorvid::Create("panel" + std::to_string(i / 50));
                panel->transform()->SetParent(root->transform(), false);
                panel->AddComponent<RectTransform>();
            }
            Zorvid* z = Zorvid::Create("label");
            z->transform()->SetParent(panel->transform(), false);
            z->AddComponent<RectTransform>();
            z->AddComponent<UI::TextMeshProText>()->text = "label " + std::to_string(i);
        }
        return root;
    }
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Player player{clock};
};

void BM_GetText1000(benchmark::State& state) {
    Scene scene;
    scene.Build(1000);
    const ElementList list = Locate::LocateTransform({{"locator", "UICanvas>>"}});
    for (auto _ : state) benchmark::DoNotOptimize(Locate::GetTextList(list));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(list.size()));
}
BENCHMARK(BM_GetText1000);

void BM_GetTextAnchorUnorderedMap(benchmark::State& state) {
    std::unordered_map<std::string, std::string> texts;
    std::vector<std::string> keys;
    for (int i = 0; i < 1000; ++i) {
        keys.push_back("label" + std::to_string(i));
        texts[keys.back()] = "label " + std::to_string(i);
    }
    for (auto _ : state) {
        std::vector<std::string> out;
        for (const auto& k : keys) out.push_back(texts.find(k)->second);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_GetTextAnchorUnorderedMap);

void BM_Dump5000(benchmark::State& state) {
    Scene scene;
    scene.Build(5000);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = Dispatcher::Write(DumpHierarchy(true, {1080, 1920}, nullptr));
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Dump5000)->Unit(benchmark::kMillisecond);

void BM_DumpAnchorJsonWrite(benchmark::State& state) {
    Scene scene;
    scene.Build(5000);
    const Json tree = DumpHierarchy(true, {1080, 1920}, nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(Dispatcher::Write(tree));
}
BENCHMARK(BM_DumpAnchorJsonWrite)->Unit(benchmark::kMillisecond);

void BM_Screenshot1080x1920(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) benchmark::DoNotOptimize(CaptureJpegBase64({1080, 1920}, 540, 960, 1080, 1920));
}
BENCHMARK(BM_Screenshot1080x1920)->Unit(benchmark::kMillisecond);

void BM_ScreenshotAnchorLibjpeg(benchmark::State& state) {
    const std::vector<Color32> pixels(1080u * 1920u, Color32(40, 80, 120, 255));
    for (auto _ : state) benchmark::DoNotOptimize(EncodeJpeg(pixels, 1080, 1920, 80));
}
BENCHMARK(BM_ScreenshotAnchorLibjpeg)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
