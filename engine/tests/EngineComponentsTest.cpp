/*
 * Builds objects from text templates that name the engine's own components and checks that values,
 * assets and links arrive in them. A test first adds the assets its template refers to, then
 * parses and instantiates the text and finds the parts by path through the fixture's helpers. The
 * last test feeds in malformed values and compares what remains with the defaults. Assets and
 * component factories are registered outside the objects, so the fixture removes its assets and
 * the tests unregister their own factories.
 */
#include <functional>
#include <stdexcept>

#include "EngineFixture.h"
#include "engine/animation/Animator.h"
#include "engine/animation/LookAtConstraint.h"
#include "engine/assets/Moldel.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/Material.h"
#include "engine/rendering/Mesh.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/rendering/Renderer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UIScrollRect.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UIToggle.h"

using namespace OrlaxEngine;
using enginetest::EngineTest;
using ::testing::HasSubstr;

namespace {

class EngineComponentsTest : public EngineTest {
protected:
    // Takes out what Resource added, so that a later test cannot find an asset it did not add
    // itself.
    ~EngineComponentsTest() override {
        for (const std::string& path : m_resources) Resources::Remove(path);
    }
    // Adds a new asset under its path and remembers the path for the destructor. The returned
    // pointer lets a test check that a component holds this very asset and not just one with an
    // equal name.
    template <class T>
    std::shared_ptr<T> Resource(std::string path) {
        auto asset = std::make_shared<T>(path);
        Resources::Add(path, asset);
        // The path is moved only here because both lines above still need it.
        m_resources.push_back(std::move(path));
        return asset;
    }
    // Reports a parse error as a test failure and returns null, so callers assert on the result
    // before going on.
    static Zorvid* Instantiate(std::string_view text) {
        std::string error;
        auto m = Moldel::Parse("T", text, error);
        EXPECT_TRUE(m) << error;
        return m ? m->Instantiate() : nullptr;
    }
    static Transform* Child(Zorvid* z, std::string_view path) { return z->transform()->Find(path); }
    // Gives null both when the path finds no object and when the object lacks the component, so a
    // null alone does not tell which of them is missing.
    template <class T>
    static T* At(Zorvid* z, std::string_view path) {
        Transform* t = Child(z, path);
        return t ? t->GetComponent<T>() : nullptr;
    }

private:
    std::vector<std::string> m_resources;
};

// Reads what the rod's constraints hold when the rod wakes.
struct SourceProbe : Component {
    // Stays at -1 if Awake never runs.
    int sourcesAtAwake = -1;
    void Awake() override {
        // Reads a child's component from the root's Awake without null checks, so a template that
        // uses this probe must have an Aim child with a LookAtConstraint.
        sourcesAtAwake = transform()->Find("Aim")->GetComponent<LookAtConstraint>()->sourceCount();
    }
};

// A path with a leading slash starts at the template's root, and one without starts at the object
// that carries the component, so Eye's "Target" means Eye/Target. The weights are matched to the
// sources by position. /Bones/Gone names no object on purpose.
constexpr const char* kRod = R"(zorvid: Rod
  component: SourceProbe
  component: Animator
    runtimeAnimatorController: Anim/Rod.controller
    applyRootMotion: true
    cullingMode: CullCompletely
    speed: 1.5
  zorvid: Line
    component: LineRenderer
      positions: 0 0 0, 0 1 0, 0 2 1
      startWidth: 0.02
      useWorldSpace: false
      sharedMaterials: Mat/Line
  zorvid: Bones
    zorvid: Root
      zorvid: Hand
    zorvid: Tip
  zorvid: Aim
    component: LookAtConstraint
      weight: 0.5
      sources: /Bones/Tip
      sources: /Bones/Root/Hand
      sourceWeights: 1, 0.25
  zorvid: Eye
    component: LookAtConstraint
      worldUpObject: /Bones
      useUpObject: true
      sources: Target
    zorvid: Target
  zorvid: Body
    component: SkinnedMeshRenderer
      sharedMesh: Meshes/Body
      rootBone: /Bones/Root
      bones: /Bones/Root
      bones: /Bones/Gone
      bones: /Bones/Root/Hand
)";

TEST_F(EngineComponentsTest, RodTemplateGetsItsEngineComponentsWithLinksInPlace) {
    auto controller = Resource<RuntimeAnimatorController>("Anim/Rod");
    auto line = Resource<Material>("Mat/Line");
    auto mesh = Resource<Mesh>("Meshes/Body");
    // The probe exists only in this test, so its name needs a factory before the template can use
    // it. It takes no fields, and the record is ignored.
    Moldel::RegisterComponent("SourceProbe",
                              [](Zorvid& z, const ComponentRecord&) { z.AddComponent<SourceProbe>(); });
    LogCapture log;
    Zorvid* rod = Instantiate(kRod);
    // Unregistering comes before the first assertion, because a failed ASSERT leaves the test at
    // once and would keep the factory registered.
    Moldel::UnregisterComponent("SourceProbe");
    ASSERT_NE(rod, nullptr);

    auto* animator = rod->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // The template writes "Anim/Rod.controller" while the asset was added as "Anim/Rod", so the
    // lookup has to work without the extension.
    EXPECT_EQ(animator->runtimeAnimatorController, controller);
    EXPECT_TRUE(animator->applyRootMotion);
    EXPECT_EQ(animator->cullingMode, AnimatorCullingMode::CullCompletely);
    EXPECT_EQ(animator->speed, 1.5f);

    auto* lr = At<LineRenderer>(rod, "Line");
    ASSERT_NE(lr, nullptr);
    // The count comes from the list itself, three points parted by commas; the template gives no
    // positionCount.
    EXPECT_EQ(lr->positionCount(), 3);
    EXPECT_EQ(lr->GetPosition(2), Vector3(0, 2, 1));
    EXPECT_EQ(lr->startWidth, 0.02f);
    EXPECT_FALSE(lr->useWorldSpace);
    EXPECT_EQ(lr->sharedMaterial(), line);

    auto* aim = At<LookAtConstraint>(rod, "Aim");
    ASSERT_NE(aim, nullptr);
    EXPECT_EQ(rod->GetComponent<SourceProbe>()->sourcesAtAwake, 2);  // linked before anything woke
    EXPECT_EQ(aim->weight, 0.5f);
    ASSERT_EQ(aim->sourceCount(), 2);
    EXPECT_EQ(aim->GetSource(0).sourceTransform.Get(), Child(rod, "Bones/Tip"));
    EXPECT_EQ(aim->GetSource(0).weight, 1.0f);
    EXPECT_EQ(aim->GetSource(1).sourceTransform.Get(), Child(rod, "Bones/Root/Hand"));
    // The second weight, 0.25, belongs to the second source line, Hand.
    EXPECT_EQ(aim->GetSource(1).weight, 0.25f);
    auto* eye = At<LookAtConstraint>(rod, "Eye");
    ASSERT_EQ(eye->sourceCount(), 1);
    EXPECT_EQ(eye->GetSource(0).sourceTransform.Get(), Child(rod, "Eye/Target"));
    EXPECT_EQ(eye->worldUpObject.Get(), Child(rod, "Bones"));
    EXPECT_TRUE(eye->useUpObject);

    auto* skin = At<SkinnedMeshRenderer>(rod, "Body");
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->sharedMesh, mesh);
    EXPECT_EQ(skin->rootBone.Get(), Child(rod, "Bones/Root"));
    ASSERT_EQ(skin->bones.size(), 3u);  // the missing bone keeps its slot
    EXPECT_EQ(skin->bones[0].Get(), Child(rod, "Bones/Root"));
    EXPECT_EQ(skin->bones[1].Get(), nullptr);
    // Skinned meshes refer to bones by index. If the missing bone were dropped instead of left
    // empty, Hand would move from slot 2 to slot 1 and the mesh would follow the wrong bones.
    EXPECT_EQ(skin->bones[2].Get(), Child(rod, "Bones/Root/Hand"));
    EXPECT_TRUE(log.Has(LogType::Warning,
                        "Body: SkinnedMeshRenderer.bones: no object at \"/Bones/Gone\", kept the default"));
    // The missing bone is the only complaint, so the other fields and links in the template were
    // all accepted.
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
}

TEST_F(EngineComponentsTest, ParticleSystemReadsItsModulesAndPlaysOnAwakeAsTold) {
    // The part before the dot picks the module and the rest its field. The two systems differ in
    // playOnAwake, and they give simulationSpace once by name and once by number.
    Zorvid* fx = Instantiate(R"(zorvid: Fx
  component: ParticleSystem
    main.duration: 2
    main.loop: false
    main.startLifetime: 0.75
    main.startSpeed: 3
    main.startSize: 0.5
    main.startColor: 1 0.5 0
    main.maxParticles: 64
    main.simulationSpace: World
    main.playOnAwake: true
    emission.rateOverTime: 40
    trails.enabled: true
  zorvid: Idle
    component: ParticleSystem
      main.playOnAwake: false
      main.simulationSpace: 2
      emission.enabled: false
)");
    ASSERT_NE(fx, nullptr);
    auto* ps = fx->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->main.duration, 2.0f);
    EXPECT_FALSE(ps->main.loop);
    EXPECT_EQ(ps->main.startLifetime, 0.75f);
    EXPECT_EQ(ps->main.startSpeed, 3.0f);
    EXPECT_EQ(ps->main.startSize, 0.5f);
    // The template gives three numbers, and alpha comes out as 1.
    EXPECT_EQ(ps->main.startColor, Color(1, 0.5f, 0, 1));
    EXPECT_EQ(ps->main.maxParticles, 64);
    EXPECT_EQ(ps->main.simulationSpace, ParticleSystemSimulationSpace::World);
    EXPECT_EQ(ps->emission.rateOverTime, 40.0f);
    EXPECT_TRUE(ps->trails.enabled);
    EXPECT_TRUE(ps->isPlaying());

    auto* idle = At<ParticleSystem>(fx, "Idle");
    // An enum field also takes its number: the 2 in the template reads as Custom.
    EXPECT_EQ(idle->main.simulationSpace, ParticleSystemSimulationSpace::Custom);
    EXPECT_FALSE(idle->emission.enabled);
    // Idle leaves the duration out and keeps the default of 5, so the 2 set on its parent does not
    // reach it.
    EXPECT_EQ(idle->main.duration, 5.0f);
    EXPECT_FALSE(idle->isPlaying());
}

TEST_F(EngineComponentsTest, UiKitLinksItsWidgets) {
    auto sprite = Resource<Sprite>("UI/Frame");
    // Links are written in three ways here: an empty targetGraphic means the button's own object,
    // a lone slash means the panel at the root, and "Rows" is a child of the list. In each case
    // the link ends at the component of the needed type on that object.
    Zorvid* panel = Instantiate(R"(zorvid: Panel
  component: RectTransform
    anchorMin: 0 0
    anchorMax: 1 1
    sizeDelta: -20 -10
  component: CanvasGroup
    alpha: 0.5
    blocksRaycasts: false
  component: ToggleGroup
  zorvid: Ok
    component: Image
      sprite: UI/Frame.png
      type: Sliced
      color: 1 0 0 0.5
    component: Button
      targetGraphic:
      interactable: false
    zorvid: Label
      component: Text
        text: OK
        fontSize: 28
        alignment: MiddleCenter
  zorvid: Sound
    component: Toggle
      isOn: false
      group: /
  zorvid: List
    component: RectTransform
    component: ScrollRect
      content: Rows
      horizontal: false
      movementType: Clamped
      decelerationRate: 0.5
    zorvid: Rows
      component: RectTransform
)");
    ASSERT_NE(panel, nullptr);
    auto* rect = panel->GetComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->anchorMax(), Vector2(1, 1));
    // The anchors span the parent, so a negative sizeDelta makes the panel 20 narrower and 10
    // shorter than the parent.
    EXPECT_EQ(rect->sizeDelta(), Vector2(-20, -10));
    EXPECT_EQ(panel->GetComponent<UI::CanvasGroup>()->alpha, 0.5f);
    EXPECT_FALSE(panel->GetComponent<UI::CanvasGroup>()->blocksRaycasts);

    auto* image = At<UI::Image>(panel, "Ok");
    EXPECT_EQ(image->sprite, sprite);
    EXPECT_EQ(image->type, UI::Image::Type::Sliced);
    EXPECT_EQ(image->color, Color(1, 0, 0, 0.5f));
    auto* button = At<UI::Button>(panel, "Ok");
    // The empty path leads to the Ok object itself, and its Image is taken as the graphic.
    EXPECT_EQ(button->targetGraphic.Get(), image);
    EXPECT_FALSE(button->interactable);
    auto* label = At<UI::Text>(panel, "Ok/Label");
    EXPECT_EQ(label->text, "OK");
    EXPECT_EQ(label->fontSize, 28);
    EXPECT_EQ(label->alignment, UI::TextAnchor::MiddleCenter);
    auto* toggle = At<UI::Toggle>(panel, "Sound");
    EXPECT_FALSE(toggle->isOn());
    auto* list = At<UI::ScrollRect>(panel, "List");
    EXPECT_EQ(list->content.Get(), At<RectTransform>(panel, "List/Rows"));
    EXPECT_FALSE(list->horizontal);
    // The template does not mention vertical, so it keeps its default of true.
    EXPECT_TRUE(list->vertical);
    EXPECT_EQ(list->movementType, UI::ScrollRect::MovementType::Clamped);
    EXPECT_EQ(list->decelerationRate, 0.5f);
    EXPECT_EQ(toggle->group(), panel->GetComponent<UI::ToggleGroup>());
}

TEST_F(EngineComponentsTest, MalformedValueKeepsTheDefaultAndWarnsNamingTheField) {
    // One bad value for one field of a component, with a check that reads the live component
    // afterwards and tells whether the default is still there.
    struct Case {
        const char* type;
        const char* field;
        const char* value;
        std::function<bool(Zorvid&)> isDefault;
    };
    // The values fail in different ways. Some are not of the right type, such as "fast" or 2.5 for
    // the mask; some have too few numbers, such as the colour "1 0"; -2 is a number but no valid
    // count. In "0 0 0, 1 1" the short second point costs the whole list, so no position is kept.
    // The empty targetGraphic fails because this object has no graphic beside the Button.
    const Case cases[] = {
        {"ParticleSystem", "main.duration", "fast",
         [](Zorvid& z) { return z.GetComponent<ParticleSystem>()->main.duration == 5; }},
        {"ParticleSystem", "main.playOnAwake", "yes",
         [](Zorvid& z) { return z.GetComponent<ParticleSystem>()->isPlaying(); }},
        {"Animator", "cullingMode", "Sometimes",
         [](Zorvid& z) {
             return z.GetComponent<Animator>()->cullingMode == AnimatorCullingMode::AlwaysAnimate;
         }},
        {"Animator", "runtimeAnimatorController", "Anim/None.controller",
         [](Zorvid& z) { return z.GetComponent<Animator>()->runtimeAnimatorController == nullptr; }},
        {"LineRenderer", "startColor", "1 0",
         [](Zorvid& z) { return z.GetComponent<LineRenderer>()->startColor == Color::white(); }},
        {"LineRenderer", "positions", "0 0 0, 1 1",
         [](Zorvid& z) { return z.GetComponent<LineRenderer>()->positionCount() == 0; }},
        {"LineRenderer", "positionCount", "-2",
         [](Zorvid& z) { return z.GetComponent<LineRenderer>()->positionCount() == 0; }},
        {"Camera", "cullingMask", "2.5",
         [](Zorvid& z) { return z.GetComponent<Camera>()->cullingMask == -1; }},
        {"LookAtConstraint", "sources", "Nowhere",
         [](Zorvid& z) { return z.GetComponent<LookAtConstraint>()->sourceCount() == 0; }},
        {"RectTransform", "pivot", "0.5",
         [](Zorvid& z) { return z.GetComponent<RectTransform>()->pivot() == Vector2(0.5f, 0.5f); }},
        {"Button", "targetGraphic", "",
         [](Zorvid& z) { return z.GetComponent<UI::Button>()->targetGraphic.Get() == nullptr; }},
        {"AudioSource", "volume", "loud",
         [](Zorvid& z) { return z.GetComponent<AudioSource>()->volume == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        // Made anew for each case and before instantiating, so it holds that case's warnings only.
        LogCapture log;
        Zorvid* z = Instantiate(std::string("zorvid: Z\n  component: ") + c.type + "\n    " + c.field + ": " +
                                c.value + "\n");
        ASSERT_NE(z, nullptr);
        EXPECT_TRUE(c.isDefault(*z));
        const auto warnings = log.Texts(LogType::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        // Only the start of the message is checked, which names the object, the type and the
        // field, since the reason after it differs from case to case.
        EXPECT_THAT(warnings[0], HasSubstr(std::string("Z(Clone): ") + c.type + "." + c.field + ": "));
    }

    // A module's factory takes a type over until it goes, and one that throws costs only its component.
    Moldel::RegisterComponent("Camera",
                              [](Zorvid&, const ComponentRecord&) { throw std::runtime_error("no camera"); });
    LogCapture log;
    // The failing Camera comes first, so finding the AudioSource shows that the rest of the object
    // is still built after the exception.
    Zorvid* z = Instantiate("zorvid: Z\n  component: Camera\n  component: AudioSource\n");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->GetComponent<Camera>(), nullptr);
    EXPECT_NE(z->GetComponent<AudioSource>(), nullptr);
    // The exception does not reach the caller; it ends up in the log as a single Exception entry.
    EXPECT_EQ(log.Count(LogType::Exception), 1u);
    // Without this the throwing factory would stay in place for later templates. Once it is gone
    // the engine's own Camera works again, as the last line checks.
    Moldel::UnregisterComponent("Camera");
    EXPECT_NE(Instantiate("zorvid: Z\n  component: Camera\n")->GetComponent<Camera>(), nullptr);
}

}  // namespace
