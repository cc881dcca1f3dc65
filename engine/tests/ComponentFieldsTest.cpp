/*
 * Turns small text templates into live objects and checks that named fields end up in the right
 * members of a component. ReadProbe ties field names to the members of Probe, and the fixture
 * registers that reader so that templates can name the type. The tests parse and instantiate a
 * template, then look at the members, the captured warnings or the registered names. Registrations
 * and assets outlive a single template, so the fixture takes them back in its destructor.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/assets/ComponentFields.h"
#include "engine/assets/Resources.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/Material.h"
#include "engine/runtime/Debug.h"

using namespace OrlaxEngine;
using enginetest::EngineTest;

namespace {

enum class Mode { Off = 0, Slow = 1, Fast = 2 };

// Holds plain values, lists, an asset and links, both as raw pointers and as Ref. The starting
// values are what remains when a field is refused.
struct Probe : Component {
    float speed = 1;
    int count = 0;
    bool on = false;
    std::string label;
    Vector2 size;
    Vector4 bias;
    Color tint;
    Rect area;
    Quaternion turn = Quaternion::identity();
    AnimationCurve curve;
    Mode mode = Mode::Off;
    std::vector<Vector3> points;
    std::shared_ptr<Material> material;
    Transform* anchor = nullptr;
    Ref<Transform> held;
    Camera* camera = nullptr;
    std::vector<Ref<Zorvid>> targets;
    int awakeTargets = -1;
    // Records how many targets were linked at waking, so links made only afterwards would show up
    // as a count of 0.
    void Awake() override { awakeTargets = static_cast<int>(targets.size()); }
};

// The names asked for here are the ones a Probe accepts: a template field that is not read, such
// as "sped", draws a warning. The enabled field works without being listed.
void ReadProbe(ComponentFields& f, Probe& p) {
    f.Get("speed", p.speed);
    f.Get("count", p.count);
    f.Get("on", p.on);
    f.Get("label", p.label);
    f.Get("size", p.size);
    f.Get("bias", p.bias);
    f.Get("tint", p.tint);
    f.Get("area", p.area);
    f.Get("turn", p.turn);
    f.Get("curve", p.curve);
    f.Enum("mode", p.mode, {{"Off", Mode::Off}, {"Slow", Mode::Slow}, {"Fast", Mode::Fast}});
    f.Get("points", p.points);
    f.Asset("material", p.material);
    // A path may name an object that comes later in the template, as Arm and Eye do in the first
    // test.
    f.Link("anchor", &p, &Probe::anchor);
    f.Link("held", &p, &Probe::held);
    // The type name shows up in the warning when the path leads to an object without such a
    // component, as in "no Camera there".
    f.Link("camera", &p, &Probe::camera, "Camera");
    // Repeating the targets line adds one entry per line, in the order written.
    f.LinkList("targets", &p, &Probe::targets);
}

class ComponentFieldsTest : public EngineTest {
protected:
    // One call registers two names, the full "Test.Fields.Probe" and the short "Probe".
    ComponentFieldsTest() { registrations.Add("Test.Fields.Probe", &ReadProbe); }
    ~ComponentFieldsTest() override {
        registrations.RemoveAll();
        Resources::Remove("Mat/Glow");
    }
    // Fails the test with the parser's message and returns null when the text does not parse, so
    // callers check the pointer before using it.
    static Zorvid* Instantiate(std::string_view text) {
        std::string error;
        auto m = Moldel::Parse("T", text, error);
        EXPECT_TRUE(m) << error;
        return m ? m->Instantiate() : nullptr;
    }
    ComponentRegistrations registrations;
};

TEST_F(ComponentFieldsTest, EveryValueKindAndLinkReachesItsMemberBeforeTheInstanceWakes) {
    auto glow = std::make_shared<Material>("Mat/Glow");
    Resources::Add("Mat/Glow", glow);
    LogCapture log;
    // Several short forms are used on purpose: 1 stands for true, a colour may leave out alpha,
    // the label keeps its comma, and the material path carries an extension that the registered
    // name lacks. The second curve key gives two tangents while the first gives none.
    Zorvid* z = Instantiate(R"(zorvid: Root
  component: Probe
    enabled: false
    speed: 2.5
    count: 7
    on: 1
    label: a b, c
    size: 3 4
    bias: 1 2 3 4
    tint: 1 0 0
    area: 0 0 10 20
    turn: 0 90 0
    curve: 0 0, 1 2 0.5 0.5
    mode: Fast
    points: 0 0 0, 1 2 3
    material: Mat/Glow.mat
    anchor: Arm
    held: /
    camera: Eye
    targets: Arm
    targets: Eye
  zorvid: Arm
  zorvid: Eye
    component: Camera
)");
    ASSERT_NE(z, nullptr);
    auto* p = z->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->enabled());
    EXPECT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->count, 7);
    EXPECT_TRUE(p->on);
    EXPECT_EQ(p->label, "a b, c");
    EXPECT_EQ(p->size, Vector2(3, 4));
    EXPECT_EQ(p->bias, Vector4(1, 2, 3, 4));
    EXPECT_EQ(p->tint, Color(1, 0, 0, 1));
    EXPECT_EQ(p->area.width, 10);
    EXPECT_NEAR(p->turn.eulerAngles().y, 90, 1e-3);
    ASSERT_EQ(p->curve.length(), 2);
    EXPECT_EQ(p->curve[1], Keyframe(1, 2, 0.5f, 0.5f));
    EXPECT_EQ(p->mode, Mode::Fast);
    EXPECT_EQ(p->points, (std::vector<Vector3>{{0, 0, 0}, {1, 2, 3}}));
    EXPECT_EQ(p->material, glow);
    EXPECT_EQ(p->anchor, z->transform()->Find("Arm"));
    // A single slash leads to the root of the template, which here is the Probe's own object.
    EXPECT_EQ(p->held.Get(), z->transform());
    EXPECT_EQ(p->camera, z->transform()->Find("Eye")->GetComponent<Camera>());
    ASSERT_EQ(p->targets.size(), 2u);
    EXPECT_EQ(p->targets[1].Get(), z->transform()->Find("Eye")->zorvid());
    EXPECT_EQ(p->awakeTargets, 2);  // linked before it woke
    // No warning means that all the template's lines were accepted, including enabled.
    EXPECT_EQ(log.Count(LogType::Warning), 0u);
}

TEST_F(ComponentFieldsTest, UnreadFieldsAndBadValuesAreRefusedNamingTheRecord) {
    struct Case {
        const char* type;
        const char* line;
        const char* warning;
    };
    // The warning repeats the type name as the template wrote it, short or full. Arm exists but
    // has no Camera, so it fails differently from Nowhere, which finds no object at all. The curve
    // "0" fails because a key needs a value as well as a time.
    const Case cases[] = {
        {"Probe", "sped: 3", "Z(Clone): Probe.sped: no such field, refused"},
        {"Test.Fields.Probe", "mode: Warp",
         "Z(Clone): Test.Fields.Probe.mode: cannot read \"Warp\", kept the default"},
        {"Probe", "camera: Arm", "Z(Clone): Probe.camera: no Camera there, kept the default"},
        {"Probe", "anchor: Nowhere", "Z(Clone): Probe.anchor: no object at \"Nowhere\", kept the default"},
        {"Probe", "material: Mat/None",
         "Z(Clone): Probe.material: no asset at \"Mat/None\", kept the default"},
        {"Probe", "curve: 0", "Z(Clone): Probe.curve: cannot read \"0\", kept the default"},
        {"Camera", "fieldOfVeiw: 30", "Z(Clone): Camera.fieldOfVeiw: no such field, refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LogCapture log;
        // The indentation builds the tree: the field belongs to the component, and Arm becomes a
        // child of Z, which gives the camera case an object to find.
        Zorvid* z = Instantiate(std::string("zorvid: Z\n  component: ") + c.type + "\n    " + c.line +
                                "\n  zorvid: Arm\n");
        ASSERT_NE(z, nullptr);
        // ElementsAre demands exactly this one warning with its full text, so an extra message
        // fails the case too.
        EXPECT_THAT(log.Texts(LogType::Warning), ::testing::ElementsAre(c.warning));
    }
}

TEST_F(ComponentFieldsTest, RegistrationsGoByQualifiedAndShortNameAndAreUndoneTogether) {
    ComponentRegistrations other;
    // The false leaves out the short name, which is why "Qualified" finds nothing below. The null
    // reader goes with a type that takes no fields.
    other.Add<Probe>("Other.Only.Qualified", nullptr, false);
    EXPECT_EQ(registrations.names(), (std::vector<std::string>{"Test.Fields.Probe", "Probe"}));
    EXPECT_EQ(other.names(), (std::vector<std::string>{"Other.Only.Qualified"}));
    // A template with an unregistered type must still parse, since Instantiate fails the test on a
    // parse error; the object just comes out without a Probe.
    auto has = [](const char* type) {
        Zorvid* z = Instantiate(std::string("zorvid: Z\n  component: ") + type + "\n");
        return z && z->GetComponent<Probe>() != nullptr;
    };
    EXPECT_TRUE(has("Probe"));
    EXPECT_TRUE(has("Test.Fields.Probe"));
    EXPECT_TRUE(has("Other.Only.Qualified"));
    EXPECT_FALSE(has("Qualified"));
    // The fixture's destructor calls RemoveAll on this set again, so a second call has to do
    // nothing.
    registrations.RemoveAll();
    other.RemoveAll();
    EXPECT_FALSE(has("Probe"));
    EXPECT_FALSE(has("Test.Fields.Probe"));
    EXPECT_FALSE(has("Other.Only.Qualified"));
}

}  // namespace
