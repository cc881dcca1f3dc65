/*
 * Pins down what callers can see of three editor helpers: the order in which notification
 * listeners run, the XML form of an animation curve, and the text file listing recorded assets.
 * The dispatcher is reached through static calls and shared by the whole process, so each test
 * takes its listeners off again before its local journal goes away. The curve tests write to an
 * XML element and load from it, also with broken input. The recorder tests work in a temporary
 * folder which the fixture deletes after each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/reflection/Format.h"
#include "devtools/editor/AssetListRecorder.h"
#include "devtools/editor/NotiDispatcher.h"
#include "devtools/editor/SerializableAnimCurve.h"
#include "platform/XmlDocument.h"

using namespace Tools;
using Framework::Value;
using Orvane::Platform::XmlDocument;

namespace {

// Both enumerations have the same names and numbers, so a dispatcher that went by the number alone
// would mix up their listeners.
enum class ToolA { Ping = 0, Pong = 1 };
enum class ToolB { Ping = 0, Pong = 1 };

// Listeners hold a pointer to their journal, so it must stay in place until they are removed.
struct Journal {
    std::vector<std::string> lines;
    NotiAction Listener(std::string name) {
        return NotiAction(
            [this, name](const Notification& n) { lines.push_back(name + ":" + n.notiData.ToString()); });
    }
};

TEST(NotiDispatcherTest, ListenersRunOldestFirstOncePerTypeAndEnumeration) {
    Journal j;
    const NotiAction a = j.Listener("A"), b = j.Listener("B"), c = j.Listener("C");
    NotiDispatcher::AddListener(ToolA::Pong, a);
    NotiDispatcher::AddListener(ToolA::Pong, b);
    // The second add of `a` has no effect: it neither runs twice nor moves behind `b`, hence A:1
    // then B:1.
    NotiDispatcher::AddListener(ToolA::Pong, a);
    NotiDispatcher::AddListener(ToolB::Pong, c);
    NotiDispatcher::Dispatch(ToolA::Pong, Value(1));
    // A ready-made notification takes the same route. Only `c` hears it, although both Pong values
    // are 1.
    NotiDispatcher::Dispatch(Notification::Create(ToolB::Pong, Value(2)));
    NotiDispatcher::Dispatch(ToolA::Ping, Value(3));  // nobody listens
    EXPECT_EQ(j.lines, (std::vector<std::string>{"A:1", "B:1", "C:2"}));

    j.lines.clear();
    // One removal is enough even though `a` was added twice.
    NotiDispatcher::RemoveListener(ToolA::Pong, a);
    NotiDispatcher::RemoveListener(ToolA::Ping, a);  // no list: ignored
    NotiDispatcher::Dispatch(ToolA::Pong, Framework::ValueArray{Value(4), Value(5)});
    NotiDispatcher::RemoveListener(ToolA::Pong, b);
    NotiDispatcher::RemoveListener(ToolB::Pong, c);
    NotiDispatcher::Dispatch(ToolA::Pong, Value(6));  // the list is empty now
    ASSERT_EQ(j.lines.size(), 1u);
    // Only the prefix is compared, so the text form of an array is left open here.
    EXPECT_EQ(j.lines[0].substr(0, 2), "B:");
}

TEST(NotiDispatcherTest, ListenersMayChangeTheListDuringADispatch) {
    Journal j;
    // Declared ahead of the lambda because it captures them by reference, including the very
    // action it is assigned to.
    NotiAction first, second, late;
    second = j.Listener("second");
    late = j.Listener("late");
    first = NotiAction([&](const Notification& n) {
        j.lines.push_back("first:" + n.notiData.ToString());
        NotiDispatcher::RemoveListener(ToolB::Ping, second);
        NotiDispatcher::RemoveListener(ToolB::Ping, first);
        NotiDispatcher::AddListener(ToolB::Ping, late);
    });
    NotiDispatcher::AddListener(ToolB::Ping, first);
    NotiDispatcher::AddListener(ToolB::Ping, second);
    NotiDispatcher::Dispatch(ToolB::Ping, Value(1));
    NotiDispatcher::Dispatch(ToolB::Ping, Value(2));
    // Changes take effect at different times: `second`, removed before its turn, does not run in
    // the current dispatch, while `late`, added during it, waits for the next one.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"first:1", "late:2"}));
    NotiDispatcher::RemoveListener(ToolB::Ping, late);
}

TEST(SerializableAnimCurveTest, RoundTripKeepsSevenDigitsAndWrapModes) {
    SerializableAnimCurve out;
    // The numbers are picked for their text form: a small tangent needs an exponent, and the
    // weight 0.333333343 shows the cut to seven digits, 0.3333333.
    OrlaxEngine::Keyframe k1(0.25f, 3.0f, 1.5e-05f, -2.0f);
    k1.inWeight = 0.333333343f;
    k1.outWeight = 0.5f;
    k1.weightedMode = OrlaxEngine::WeightedMode::Both;
    out.curve.AddKey(k1);
    out.curve.AddKey(OrlaxEngine::Keyframe(1.0f / 3.0f, 123456.789f));
    out.curve.preWrapMode = OrlaxEngine::WrapMode::Loop;
    out.curve.postWrapMode = OrlaxEngine::WrapMode::PingPong;
    XmlDocument doc;
    auto root = doc.CreateRoot("curve");
    out.ExportData(root);

    const auto keys = root.Children();
    ASSERT_EQ(keys.size(), 2u);
    // Comparing vectors of pairs fixes the order of the attributes as well as their values. Wrap
    // modes are written as numbers, Loop as 2 and PingPong as 4.
    EXPECT_EQ(root.Attributes(), (std::vector<std::pair<std::string, std::string>>{{"preWrapMode", "2"},
                                                                                   {"postWrapMode", "4"}}));
    EXPECT_EQ(keys[0].Name(), "KeyFrame");
    EXPECT_EQ(keys[0].Attributes(),
              (std::vector<std::pair<std::string, std::string>>{{"time", "0.25"},
                                                                {"value", "3"},
                                                                {"inTangent", "1.5E-05"},
                                                                {"outTangent", "-2"},
                                                                {"inWeight", "0.3333333"},
                                                                {"outWeight", "0.5"},
                                                                {"weightedMode", "3"}}));
    EXPECT_EQ(keys[1].Attribute("value"), "123456.8");

    SerializableAnimCurve in;
    in.LoadData(root);
    ASSERT_EQ(in.curve.length(), 2);
    EXPECT_EQ(in.curve.preWrapMode, OrlaxEngine::WrapMode::Loop);
    EXPECT_EQ(in.curve.postWrapMode, OrlaxEngine::WrapMode::PingPong);
    EXPECT_FLOAT_EQ(in.curve[0].inTangent, 1.5e-05f);
    EXPECT_EQ(in.curve[0].weightedMode, OrlaxEngine::WeightedMode::Both);
    // 0.3333333 does not read back as exactly the float 1/3, so this needs the few units of
    // tolerance that the float comparison gives.
    EXPECT_FLOAT_EQ(in.curve[1].time, 1.0f / 3.0f);
    // Compared with the rounded 123456.8, since the later digits never reached the XML.
    EXPECT_NEAR(in.curve[1].value, 123456.8f, 0.01f);
    // Loading again adds to the keys already there (same times: the curve keeps one per time).
    SerializableAnimCurve more;
    more.curve.AddKey(5.0f, 1.0f);
    more.LoadData(root);
    EXPECT_EQ(more.curve.length(), 3);
}

TEST(SerializableAnimCurveTest, EmptyCurveAndLoadFailures) {
    XmlDocument doc;
    auto root = doc.CreateRoot("curve");
    SerializableAnimCurve empty;
    empty.ExportData(root);
    // An empty curve still writes its two wrap modes, and loading needs both of them.
    EXPECT_TRUE(root.ChildNodes().empty());
    EXPECT_EQ(root.Attributes().size(), 2u);
    SerializableAnimCurve loaded;
    loaded.LoadData(root);
    EXPECT_EQ(loaded.curve.length(), 0);

    // A complete set of key attributes, so that each case below fails for its own reason only.
    const std::string key =
        R"(time="1" value="1" inTangent="0" outTangent="0" inWeight="0" outWeight="0" weightedMode="0")";
    // `keysBefore` is the number of keys left on the curve after the throw. Loading is not rolled
    // back: a key read before the bad node stays. `format` selects the expected exception type.
    struct Case {
        const char* what;
        std::string xml;
        int keysBefore;
        bool format;
    };
    // Wrap modes fail before a key is added, hence 0. The elements named Any and K load as keys,
    // so the element name does not matter.
    const std::vector<Case> cases = {
        {"wrap mode absent", R"(<c postWrapMode="0"/>)", 0, true},
        {"wrap mode not a number", R"(<c preWrapMode="x" postWrapMode="0"/>)", 0, true},
        {"key attribute absent",
         R"(<c preWrapMode="0" postWrapMode="0"><Any )" + key + R"(/><K time="2"/></c>)", 1, true},
        {"a text node", R"(<c preWrapMode="0" postWrapMode="0"><K )" + key + R"(/>text</c>)", 1, false},
    };
    for (const auto& c : cases) {
        XmlDocument d;
        ASSERT_TRUE(d.Parse(c.xml)) << c.what;
        SerializableAnimCurve s;
        if (c.format)
            EXPECT_THROW(s.LoadData(d.Root()), Framework::FormatException) << c.what;
        else
            EXPECT_THROW(s.LoadData(d.Root()), std::invalid_argument) << c.what;
        EXPECT_EQ(s.curve.length(), c.keysBefore) << c.what;
    }
}

// The folder is named after the process id, so parallel runs do not collide. It is not created
// here, which lets a test start without it. `file` is built from `dir` and must be declared after
// it.
class AssetListRecorderTest : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Read() {
        // Binary mode keeps line ends as written. A file that cannot be opened reads as an empty
        // string.
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("assetlist_" + std::to_string(::getpid()));
    std::string file = (dir / "assets.txt").string();
};

TEST_F(AssetListRecorderTest, SavesThreeSectionsInFirstRecordedOrder) {
    std::filesystem::create_directories(dir);
    AssetListRecorder r;
    r.Save(file);
    // The section headings are written even when nothing has been recorded.
    EXPECT_EQ(Read(), "<<MOLDEL\n<<SOUND\n<<ANIMATION\n");

    r.RecordSound("Sound/b.ogg");
    r.RecordSound("Sound/a.ogg");
    r.RecordSound("Sound/b.ogg");
    // Empty paths are ignored, and the repeated b.ogg keeps its first place, so two sounds remain.
    r.RecordSound("");
    r.RecordMoldel("Moldel/fish.moldel");
    r.RecordAnimation("");
    EXPECT_EQ(r.GetRecords(AssetType::SOUND).size(), 2u);
    EXPECT_EQ(r.GetRecords(AssetType::ANIMATION).size(), 0u);
    // The temporary stream closes at the end of this statement, so the 500 characters are on disk
    // before Save runs.
    std::ofstream(file) << std::string(500, 'x');  // a longer old file is replaced whole
    r.Save(file);
    EXPECT_EQ(Read(), "<<MOLDEL\nMoldel/fish.moldel\n<<SOUND\nSound/b.ogg\nSound/a.ogg\n<<ANIMATION\n");
}

TEST_F(AssetListRecorderTest, AMissingFolderOrAFolderAtThePathReachesTheCaller) {
    AssetListRecorder r;
    EXPECT_ANY_THROW(r.Save((dir / "no" / "such" / "assets.txt").string()));
    // A plain filesystem remove would delete an empty folder, so the last check proves that Save
    // left it alone.
    std::filesystem::create_directories(file);  // an empty folder where the file would go
    EXPECT_ANY_THROW(r.Save(file));
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

}  // namespace
