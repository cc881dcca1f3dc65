// Rod, hand, fish and effect-loader components built from an object template's records, their
// object paths resolved once the instance is complete.
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "engine/assets/Moldel.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "gameplay/bind/TemplateComponents.h"
#include "gameplay/pool/SfxAssetLoader.h"
#include "gameplay/rod/FishInfo.h"
#include "gameplay/rod/HandInfo.h"
#include "gameplay/rod/RodController.h"

using OrlaxEngine::ComponentRecord;
using OrlaxEngine::Moldel;
using OrlaxEngine::Transform;
using OrlaxEngine::Zorvid;

namespace {

// Indentation sets the nesting, and object paths start at the template's root. A key that repeats,
// such as handBones, adds one list element per line. Some values are wrong on purpose: a word
// where a number belongs, a path to no object, and a path to an object without the wanted
// component.
constexpr const char* kRodTemplate = R"(zorvid: Rod
  component: RodController
    UsePhysic: true
    PhysicSpeed: 3.5
    shake_intensity: oops
    LookAtConstraintWeight: 0.5 1
    m_RodLineEndPos: 1 2 3
    RodLineStart: Line
    RodLineEnd: Line/A/B
    transformShake: Tip
    handBones: Hand_L
    handBones: Nowhere
    handBones: Hand_R
    LookAtConstrains: Tip
    RodLineRenderer: Tip
  zorvid: Line
    zorvid: A
      zorvid: B
  zorvid: Tip
    component: LookAtConstraint
  zorvid: Hand_L
  zorvid: Hand_R
  zorvid: Fish
    component: FishInfo
    zorvid: Head
      zorvid: HH_mouth
  zorvid: Panel
    active: false
    component: SfxAssetLoader
      SfxName: glow
      cache: false
      localScale: 2 2 2
)";

class TemplateComponentsTest : public gameplaytest::GameplayTest {
protected:
    // Registration has to come before a template is instantiated. LookAtConstraint is registered
    // here by the test, with a builder that ignores the record, so that Tip really carries the
    // component LookAtConstrains refers to.
    TemplateComponentsTest() {
        Gameplay::RegisterTemplateComponents();
        Moldel::RegisterComponent("LookAtConstraint", [](Zorvid& z, const ComponentRecord&) {
            z.AddComponent<OrlaxEngine::LookAtConstraint>();
        });
    }
    // The component registry is static, so what the constructor added is taken out again before
    // another test can see it.
    ~TemplateComponentsTest() override {
        Gameplay::UnregisterTemplateComponents();
        Moldel::UnregisterComponent("LookAtConstraint");
    }
};

}  // namespace

TEST_F(TemplateComponentsTest, ARodTemplateCarriesItsValuesAndReferences) {
    std::string error;
    auto moldel = Moldel::Parse("rod", kRodTemplate, error);
    ASSERT_TRUE(moldel) << error;
    Zorvid* rod = moldel->Instantiate();
    Frame();
    auto* c = rod->GetComponent<Gameplay::RodController>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->UsePhysic);
    EXPECT_FLOAT_EQ(c->PhysicSpeed, 3.5f);
    EXPECT_FLOAT_EQ(c->shake_intensity, 4);  // unreadable text keeps the default
    EXPECT_EQ(c->LookAtConstraintWeight, (std::vector<float>{0.5f, 1}));
    EXPECT_EQ(c->m_RodLineEndPos, (OrlaxEngine::Vector3{1, 2, 3}));
    Transform* root = rod->transform();
    EXPECT_EQ(c->RodLineStart.Get(), root->Find("Line"));
    EXPECT_EQ(c->RodLineEnd.Get(), root->Find("Line/A/B"));
    EXPECT_EQ(c->transformShake.Get(), root->Find("Tip"));
    ASSERT_EQ(c->handBones.size(), 2u);  // a path that names nothing drops out
    // The surviving entries keep their order and close the gap: Hand_R was third in the template
    // and is now at index 1.
    EXPECT_EQ(c->handBones[1].Get(), root->Find("Hand_R"));
    ASSERT_EQ(c->LookAtConstrains.size(), 1u);
    EXPECT_EQ(c->LookAtConstrains[0]->zorvid()->name(), "Tip");
    EXPECT_EQ(c->RodLineRenderer.Get(), nullptr);  // Tip has no line renderer
    c->InitRod();
    // The three entries match the chain from RodLineStart to RodLineEnd: Line, A and B.
    EXPECT_EQ(c->RodLines().size(), 3u);
    EXPECT_EQ(c->handBoneDict.size(), 2u);

    auto* fish = root->Find("Fish")->zorvid()->GetComponent<Gameplay::FishInfo>();
    ASSERT_NE(fish, nullptr);
    // The template gives FishInfo no path for the mouth; the component finds HH_mouth by itself,
    // two levels below its own object.
    EXPECT_EQ(fish->TransMouth.Get(), root->Find("Fish/Head/HH_mouth"));
    // Panel is created inactive, yet its component exists and its values are already filled in.
    auto* loader = root->Find("Panel")->zorvid()->GetComponent<Gameplay::Pool::SfxAssetLoader>();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->SfxName, "glow");
    EXPECT_FALSE(loader->cache);
    EXPECT_EQ(loader->localScale, (OrlaxEngine::Vector3{2, 2, 2}));
    OrlaxEngine::Object::Destroy(rod);
}
