// The automation server's hot paths, each beside its anchor: framing against memcpy of the same
// bytes, GetText over 1,000 located elements against std::unordered_map look-ups of as many
// names, Dump of 5,000 nodes against a direct JSON writer walking the same scene into the same
// bytes (and against nlohmann-json writing the tree already built), and one 1080 x 1920
// screenshot against libjpeg encoding a prepared picture of that size.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/reflection/TypeName.h"
#include "engine/objects/LayerMask.h"
#include "engine/objects/SceneManager.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIInputField.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UISelectable.h"
#include "engine/ui/UITextMeshPro.h"
#include "tools/automation/Dump.h"
#include "tools/automation/Framing.h"
#include "tools/automation/Locate.h"
#include "tools/automation/Screenshot.h"

using namespace OrlaxEngine;
using namespace Tools::Automation;

namespace {

// Each frame is one complete request and its id runs from 0 to count - 1. The ids have one to
// three digits for 1,000 frames, so frame lengths vary and a fixed read size cuts the frames at
// shifting places.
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
    // Zero cannot be used as the step of the loop below, which would never advance, so it is
    // replaced by the full size and the loop then runs once.
    const auto piece = state.range(0) ? static_cast<std::size_t>(state.range(0)) : bytes.size();
    for (auto _ : state) {
        // A new filter for each pass keeps leftovers of one pass out of the next. Its construction
        // is part of the measured time.
        FrameFilter filter(1 << 20);
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
        // The last read may be short: with 100 bytes and a piece of 7, the fifteenth read starts
        // at 98 and passes min(7, 2) = 2 bytes.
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

// Sets up what a scene benchmark needs. The members are initialised before the constructor body,
// so the player already exists when the resolution is set. The resolution must agree with the
// sizes the benchmarks pass to the dump and with DirectDump's w and h.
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
            // A new panel starts at every fiftieth label, so 1,000 labels get 20 panels and 5,000
            // get 100. All panels hang directly under the root. As i = 0 already makes one, no
            // label is attached to the root itself.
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
    // Must stay declared before player, which is initialised from it.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Player player{clock};
};

void BM_GetText1000(benchmark::State& state) {
    Scene scene;
    scene.Build(1000);
    // Located once outside the loop, so only the reading of the texts is timed. The item count
    // uses the size of this list, which keeps the rate per element right whatever number the
    // locator finds.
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
        // Every key was inserted above, so find() never returns end() here. The texts are copied
        // into a vector that grows without a reserve, and that cost is part of the anchor.
        for (const auto& k : keys) out.push_back(texts.find(k)->second);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_GetTextAnchorUnorderedMap);

// The anchor: the visible hierarchy walked and written in one pass with plain appends, numbers
// through the JSON library's own shortest form, texts that need escapes through the library.
struct DirectDump {
    std::string out;
    // Position in the pre-order walk: a node takes its number before its children do. Write() sets
    // it back to 0.
    int order = 0;
    float w = 1080, h = 1920;
    // Cache of class names by dynamic type. Write() does not clear it, so later passes of the same
    // object only look names up.
    std::unordered_map<std::type_index, std::string> classNames;

    void Text(const std::string& s) {
        // Nothing is appended until the whole string has passed, so the library can still take
        // over the complete text. Bytes of multi-byte characters also end up there: they are
        // negative where char is signed and above 0x7E where it is not.
        for (const char c : s)
            if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') {
                out += Dispatcher::Write(Json(s));
                return;
            }
        out += '"';
        out += s;
        out += '"';
    }
    void Number(double d) {
        char buf[64];
        // The library's function adds no terminator and returns the end of the digits, hence the
        // pointer range. It needs a finite number and writes whole values with a fraction, 1 as
        // "1.0". That is why the fixed pairs in Node() are literals such as [0,0] and do not go
        // through Pair().
        out.append(buf, nlohmann::detail::to_chars(buf, buf + sizeof buf, d));
    }
    void Int(long long i) {
        char buf[24];
        // The longest 64-bit value has 20 characters with its sign, so 24 always suffice and the
        // error code needs no check.
        out.append(buf, std::to_chars(buf, buf + sizeof buf, i).ptr);
    }
    void Pair(double a, double b) {
        out += '[';
        Number(a);
        out += ',';
        Number(b);
        out += ']';
    }
    // Writes one node and, by recursion, its active descendants. The caller has already skipped
    // inactive nodes. The order of keys and the form of each value must match WriteHierarchy
    // exactly, because BM_Dump5000 compares the two outputs byte by byte.
    void Node(const Zorvid& z) {
        const Transform* t = z.transform();
        const auto* rect = z.GetComponent<RectTransform>();
        out += "{\"name\":";
        Text(z.name());
        out += ",\"payload\":{\"name\":";
        Text(z.name());
        out += rect ? ",\"type\":\"RectTransform\",\"visible\":" : ",\"type\":\"Transform\",\"visible\":";
        out += z.activeInHierarchy() ? "true" : "false";
        const Vector2 p = RectTransformUtility::WorldToScreenPoint(nullptr, t->position());
        out += ",\"pos\":";
        // Positions become fractions of the screen with y turned over: on 1080 x 1920 the point
        // (540, 480) gives 0.5 and 1 - 0.25 = 0.75. The pivot's y is turned over in the same way
        // below.
        Pair(p.x / w, 1.0f - p.y / h);
        out += ",\"size\":";
        if (rect)
            Pair(rect->rect().width / w, rect->rect().height / h);
        else
            out += "[0,0]";
        const Vector3 scale = t->lossyScale();
        out += ",\"scale\":";
        Pair(scale.x, scale.y);
        out += ",\"anchorPoint\":";
        if (rect)
            Pair(rect->pivot().x, 1.0f - rect->pivot().y);
        else
            out += "[0.5,0.5]";
        out += ",\"zOrders\":{\"global\":";
        Int(order++);
        out += ",\"local\":";
        Int(t->GetSiblingIndex());
        out += "},\"clickable\":";
        out += z.GetComponent<UI::Selectable>() ? "true" : "false";
        out += ",\"text\":";
        // A text component wins over an input field when a node has both.
        if (const auto* label = z.GetComponent<UI::TextMeshProText>())
            Text(label->text);
        else if (const auto* input = z.GetComponent<UI::InputField>())
            Text(input->text());
        else
            out += "null";
        out += ",\"components\":[";
        for (std::size_t i = 0; i < z.components().size(); ++i) {
            if (i) out += ',';
            // typeid of the dereferenced component gives its most derived class, not the type of
            // the pointer.
            const std::type_index type(typeid(*z.components()[i]));
            auto name = classNames.find(type);
            if (name == classNames.end())
                name = classNames.emplace(type, Framework::SimpleClassName(typeid(*z.components()[i]))).first;
            Text(name->second);
        }
        out += "],\"texture\":";
        const auto* image = z.GetComponent<UI::Image>();
        if (image && image->sprite)
            Text(image->sprite->name());
        else
            out += "null";
        out += ",\"tag\":";
        Text(z.tag());
        out += ",\"layer\":";
        Text(LayerMask::LayerToName(z.layer()));
        out += ",\"_ilayer\":";
        Int(z.layer());
        out += ",\"_instanceId\":";
        Int(z.GetInstanceID());
        out += '}';
        // The "children" key is opened by the first active child only, so a node without one has
        // no such key. For children active, inactive, active the output is the opening, the first,
        // a comma, the third and the closing bracket.
        bool any = false;
        for (int i = 0; i < t->childCount(); ++i) {
            const Zorvid& child = *t->GetChild(i)->zorvid();
            if (!child.activeInHierarchy()) continue;
            out += any ? "," : ",\"children\":[";
            any = true;
            Node(child);
        }
        if (any) out += ']';
        out += '}';
    }
    // The returned reference is to out, which the next call overwrites. Clearing the string
    // normally keeps its capacity, so repeated passes seldom have to allocate for it.
    const std::string& Write() {
        out.clear();
        order = 0;
        // The text closes the payload but leaves the root node open for its children; the last
        // brace is added at the end. Its global order is a fixed 0, and the first scene root is
        // numbered 0 as well.
        out +=
            "{\"name\":\"<Root>\",\"payload\":{\"name\":\"<Root>\",\"type\":\"Root\",\"visible\":true,"
            "\"pos\":[0,0],\"size\":[1,1],\"scale\":[1,1],\"anchorPoint\":[0,0],"
            "\"zOrders\":{\"global\":0,\"local\":0}}";
        // Shared by all scenes, so their roots form one list with commas between scenes too.
        bool any = false;
        for (int s = 0; s < SceneManager::sceneCount(); ++s)
            for (Zorvid* root : SceneManager::GetSceneAt(s).GetRootZorvids()) {
                if (!root->activeInHierarchy()) continue;
                out += any ? "," : ",\"children\":[";
                any = true;
                Node(*root);
            }
        if (any) out += ']';
        out += '}';
        return out;
    }
};

void BM_Dump5000(benchmark::State& state) {
    Scene scene;
    scene.Build(5000);
    // Both checks run before the timing: the anchors' times mean something only if the direct
    // writer and the tree's writer produce the same bytes as the measured dump.
    if (WriteHierarchy(true, {1080, 1920}, nullptr) != DirectDump().Write())
        return state.SkipWithError("the direct writer's bytes differ from the dump's");
    if (WriteHierarchy(true, {1080, 1920}, nullptr) !=
        Dispatcher::Write(DumpHierarchy(true, {1080, 1920}, nullptr)))
        return state.SkipWithError("the written dump differs from the tree's");
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = WriteHierarchy(true, {1080, 1920}, nullptr);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Dump5000)->Unit(benchmark::kMillisecond);

void BM_DumpAnchorDirectWriter(benchmark::State& state) {
    Scene scene;
    scene.Build(5000);
    // Kept across passes, so only the first one pays for growing the string and filling the name
    // cache.
    DirectDump dump;
    for (auto _ : state) benchmark::DoNotOptimize(dump.Write());
}
BENCHMARK(BM_DumpAnchorDirectWriter)->Unit(benchmark::kMillisecond);

void BM_DumpAnchorJsonWrite(benchmark::State& state) {
    Scene scene;
    scene.Build(5000);
    // Built outside the loop: this anchor times the writing alone, without the walk over the
    // scene.
    const Json tree = DumpHierarchy(true, {1080, 1920}, nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(Dispatcher::Write(tree));
}
BENCHMARK(BM_DumpAnchorJsonWrite)->Unit(benchmark::kMillisecond);

void BM_Screenshot1080x1920(benchmark::State& state) {
    // Nothing is built into the scene; the object is here for its player and resolution.
    Scene scene;
    for (auto _ : state) benchmark::DoNotOptimize(CaptureJpegBase64({1080, 1920}, 540, 960, 1080, 1920));
}
BENCHMARK(BM_Screenshot1080x1920)->Unit(benchmark::kMillisecond);

void BM_ScreenshotAnchorLibjpeg(benchmark::State& state) {
    // 2,073,600 pixels of a single colour, prepared once so that only the encoding is timed.
    const std::vector<Color32> pixels(1080u * 1920u, Color32(40, 80, 120, 255));
    for (auto _ : state) benchmark::DoNotOptimize(EncodeJpeg(pixels, 1080, 1920, 80));
}
BENCHMARK(BM_ScreenshotAnchorLibjpeg)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
