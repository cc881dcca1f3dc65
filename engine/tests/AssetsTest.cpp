/*
 * Packs short text records into bundles and checks the objects, templates and scenes that come out
 * of them, along with the errors for malformed input. Bundle writes the given entries to a file
 * and opens it, and a test then loads from the result by name. Component factories, built-in
 * resources and scene names live in global tables, so tests take out what they put in, either by
 * hand or by unloading the bundle. Several tests also follow lifetimes: what stays alive, what
 * turns dead and what is still found after an unload.
 */
#include <filesystem>

#include "EngineFixture.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleBuilder.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Moldel.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSource.h"
#include "engine/objects/Ref.h"
#include "engine/objects/SceneManager.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"

using namespace OrlaxEngine;
using enginetest::EngineTest;
namespace fs = std::filesystem;

namespace {

class AssetsTest : public EngineTest {
protected:
    std::shared_ptr<AssetBundle> Bundle(const std::vector<std::pair<std::string, std::string>>& entries) {
        AssetBundleBuilder builder;
        for (auto& [name, bytes] : entries) builder.Add(name, bytes);
        fs::path dir = fs::path(ORVANE_BINARY_DIR) / "engine_tests_tmp" / "assets";
        fs::create_directories(dir);
        // The file is named after the running test, so different tests do not share one; a second
        // call within a test writes to the same path again.
        std::string path =
            (dir / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".bundle"))
                .string();
        // The offset given to WriteFile and to LoadFromFile must be the same, or the bundle would
        // not be found in the file.
        EXPECT_TRUE(builder.WriteFile(path, 32));
        auto b = AssetBundle::LoadFromFile(path, 0, 32);
        EXPECT_NE(b, nullptr);
        return b;
    }
};

// Indentation sets the nesting: fields and components belong to the zorvid above them, and a
// deeper zorvid line makes a child. Body and Tail are therefore the two children of Fish.
constexpr const char* kMoldel = R"(# a fish with a body
zorvid: Fish
  tag: Fish
  layer: 8
  position: 1 2 3
  rotation: 0 90 0
  scale: 2 2 2
  component: Swimmer
    speed: 1.5
    name: carp
  zorvid: Body
    active: false
    component: Renderer
      material: Assets/InBundle/fish.mat
  zorvid: Tail
)";

}  // namespace

TEST_F(AssetsTest, EntriesDecodeIntoTheirKindsByExtension) {
    auto b =
        Bundle({{"a/icon.png", "width: 64\nheight: 32\npivot: 0 1\n"},
                {"a/sheet.png", "width: 64\nheight: 64\nrect: 16 0 16 32\npixelsPerUnit: 50\n"},
                {"a/fish.mat",
                 "shader: Orvane/Fish\nrenderQueue: 2450\nkeywords: _WET, _RIM\nfloats:\n  _Gloss: 0.25\n"
                 "colors:\n  _Tint: 1 0.5 0\ntextures:\n  _MainTex: Assets/InBundle/fish.png\n"},
                {"a/reel.ogg", "length: 2\nfrequency: 22050\nchannels: 1\n"},
                {"a/swim.anim", "length: 1.25\nframeRate: 60\nloop: true\n"},
                {"a/fish.controller", "clips: swim, bite\nstates: Idle, Swim\n"},
                {"a/main.mixer",
                 "groups: Master, Master/BGM, Master/UI\nsnapshots: Normal, Battle\n"
                 "parameters:\n  BGMVolume: -10\n"},
                {"a/all.shadervariants", "shaders: 3\nvariants: 12\n"},
                {"a/notes.txt", "\xEF\xBB\xBFhello"}});
    // One entry can hold several objects: the requested type picks the texture or the sprite made
    // from it.
    auto tex = b->LoadAsset<Texture2D>("a/icon.png");
    auto sprite = b->LoadAsset<Sprite>("a/icon.png");
    ASSERT_TRUE(tex && sprite);
    EXPECT_EQ(tex->name(), "icon");
    EXPECT_EQ(tex->width, 64);
    EXPECT_EQ(sprite->texture, tex);
    // Without a rect line the sprite covers the whole 64 by 32 texture; the sheet below names its
    // own part.
    EXPECT_EQ(sprite->rect, Rect(0, 0, 64, 32));
    EXPECT_EQ(sprite->pivot.y, 1.0f);
    auto sheet = b->LoadAsset<Sprite>("a/sheet.png");
    EXPECT_EQ(sheet->rect, Rect(16, 0, 16, 32));
    EXPECT_EQ(sheet->pixelsPerUnit, 50.0f);

    auto mat = b->LoadAsset<Material>("a/fish.mat");
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->shader, "Orvane/Fish");
    EXPECT_EQ(mat->renderQueue, 2450);
    EXPECT_EQ(mat->GetFloat("_Gloss"), 0.25f);
    // The record gives three numbers for the colour, and the alpha is filled in as 1.
    EXPECT_EQ(mat->GetColor("_Tint"), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(mat->GetTexturePath("_MainTex"), "Assets/InBundle/fish.png");
    EXPECT_EQ(mat->shaderKeywords(), (std::vector<std::string>{"_WET", "_RIM"}));
    // Writing to the copy must leave the loaded material alone, as the bundle hands that same
    // object to later callers.
    Material copy(*mat);
    copy.SetFloat("_Gloss", 1);
    EXPECT_EQ(mat->GetFloat("_Gloss"), 0.25f);

    auto clip = b->LoadAsset<AudioClip>("a/reel.ogg");
    // Length times frequency: 2 s × 22050 = 44100.
    EXPECT_EQ(clip->samples(), 44100);
    EXPECT_EQ(clip->channels, 1);
    auto anim = b->LoadAsset<AnimationClip>("a/swim.anim");
    EXPECT_TRUE(anim->isLooping);
    EXPECT_EQ(anim->frameRate, 60.0f);
    EXPECT_EQ(b->LoadAsset<RuntimeAnimatorController>("a/fish.controller")->states,
              (std::vector<std::string>{"Idle", "Swim"}));
    auto mixer = b->LoadAsset<AudioMixer>("a/main.mixer");
    ASSERT_EQ(mixer->FindMatchingGroups("BGM").size(), 1u);
    EXPECT_EQ(mixer->FindMatchingGroups("BGM")[0]->path, "Master/BGM");
    EXPECT_EQ(mixer->FindMatchingGroups("BGM")[0]->name(), "BGM");
    // An empty search text matches every group, while "BGM" matches one of the three.
    EXPECT_EQ(mixer->FindMatchingGroups("").size(), mixer->groups.size());
    EXPECT_TRUE(mixer->HasSnapshot("Battle"));
    EXPECT_TRUE(mixer->SetFloat("BGMVolume", 0));
    // Only a parameter that the mixer declares can be set; an unknown name returns false.
    EXPECT_FALSE(mixer->SetFloat("Nope", 0));
    EXPECT_EQ(b->LoadAsset<ShaderVariantCollection>("a/all.shadervariants")->variantCount, 12);
    auto text = b->LoadAsset<TextAsset>("a/notes.txt");
    EXPECT_EQ(text->text(), "hello");
    // The byte order mark is dropped from the text but kept in the bytes: 3 + 5 = 8.
    EXPECT_EQ(text->bytes().size(), 8u);

    // Typed: a kind the entry does not hold gives null; any Object gives the main object.
    EXPECT_EQ(b->LoadAsset<Material>("a/notes.txt"), nullptr);
    EXPECT_EQ(b->LoadAsset<Object>("a/icon.png"), tex);
    EXPECT_EQ(b->LoadAsset<Texture>("a/icon.png"), tex);
    EXPECT_EQ(b->LoadAsset<Object>("a/missing.txt"), nullptr);
}

TEST_F(AssetsTest, MalformedRecordsAreRefusedWithTheirLine) {
    struct Case {
        const char* name;
        const char* text;
        const char* reason;
    } cases[] = {
        {"a/tab.mat", "shader: x\n\tfloats: 1\n", "line 2: tabs are not allowed in indentation"},
        {"a/colon.mat", "shader x\n", "line 1: expected \"key: value\""},
        {"a/number.wav", "length: long\n", "line 1: length: expected a number"},
        {"a/indent.mat", "floats:\n    _A: 1\n  _B: 2\n",
         "line 3: indentation does not match any open level"},
        {"a/two.moldel", "zorvid: A\nzorvid: B\n", "a template holds exactly one top-level \"zorvid\""},
        {"a/vector.moldel", "zorvid: A\n  position: 1 2\n", "line 2: position: expected 3 numbers"},
    };
    std::vector<std::pair<std::string, std::string>> entries;
    for (auto& c : cases) entries.emplace_back(c.name, c.text);
    // The bundle opens in spite of the bad records, because these entries are decoded when they
    // are loaded. That is why the log is captured around LoadAsset below.
    auto b = Bundle(entries);
    for (auto& c : cases) {
        LogCapture log;
        EXPECT_EQ(b->LoadAsset<Object>(c.name), nullptr) << c.name;
        ASSERT_EQ(log.Count(LogType::Error), 1u) << c.name;
        // Just the end of the message is compared, which leaves its beginning free to name the
        // entry.
        EXPECT_THAT(log.Texts(LogType::Error)[0], ::testing::EndsWith(c.reason)) << c.name;
    }
}

TEST_F(AssetsTest, BundleHandsOutOneObjectPerAssetUntilUnloaded) {
    auto b = Bundle({{"a/x.txt", "x"}, {"a/y.txt", "y"}});
    auto x = b->LoadAsset<TextAsset>("A/X.TXT");
    // The lookup ignores case, and the second load returns the very same object rather than an
    // equal one.
    EXPECT_EQ(b->LoadAsset<TextAsset>("a/x.txt"), x);

    auto op = b->LoadAssetAsync("a/y.txt", AssetType::Of<TextAsset>());
    EXPECT_FALSE(op->isDone());
    Frame();
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(std::static_pointer_cast<TextAsset>(op->asset())->text(), "y");

    // Unloading comes before the frame in which this request would finish, so it completes with
    // null, although the same asset had been loaded earlier.
    auto late = b->LoadAssetAsync("a/x.txt", AssetType::Of<TextAsset>());
    b->Unload(true);
    // The shared pointers still hold the objects, but these count as destroyed; IsAlive is the way
    // to tell.
    EXPECT_FALSE(x->IsAlive());
    EXPECT_FALSE(op->asset()->IsAlive());
    Frame();
    EXPECT_TRUE(late->isDone());
    EXPECT_EQ(late->asset(), nullptr);

    auto kept = Bundle({{"a/x.txt", "x"}});
    auto k = kept->LoadAsset<TextAsset>("a/x.txt");
    // Unload(false) gives up the bundle but leaves the objects it handed out alive.
    kept->Unload(false);
    EXPECT_TRUE(k->IsAlive());
}

namespace {
struct Swimmer : Component {
    float speed = 0;
    // Starts at −1 so that an Awake that did not run differs from one that saw no children.
    int childrenAtAwake = -1;
    void Awake() override { childrenAtAwake = transform()->childCount(); }
};
}  // namespace

TEST_F(AssetsTest, MoldelInstantiatesItsHierarchyWithComponents) {
    // The factory adds the component and converts the record's text fields itself. It reads speed
    // without checking that the field is there, so a template using it has to supply one.
    Moldel::RegisterComponent("Swimmer", [](Zorvid& z, const ComponentRecord& rec) {
        z.AddComponent<Swimmer>()->speed = std::stof(*rec.Field("speed"));
    });
    std::string error;
    auto m = Moldel::Parse("Fish", kMoldel, error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->root().children.size(), 2u);

    Zorvid* parent = Zorvid::Create("Pond");
    Zorvid* fish = m->Instantiate(parent->transform());
    ASSERT_NE(fish, nullptr);
    // The instance gets "(Clone)" after the template's name, which sets it apart from the record
    // it came from.
    EXPECT_EQ(fish->name(), "Fish(Clone)");
    EXPECT_EQ(fish->transform()->parent(), parent->transform());
    EXPECT_EQ(fish->tag(), "Fish");
    EXPECT_EQ(fish->layer(), 8);
    EXPECT_EQ(fish->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(fish->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_NEAR(fish->transform()->localEulerAngles().y, 90.0f, 1e-3f);

    auto* swimmer = fish->GetComponent<Swimmer>();
    ASSERT_NE(swimmer, nullptr);
    EXPECT_EQ(swimmer->speed, 1.5f);
    // Body and Tail make two, though Body is inactive.
    EXPECT_EQ(swimmer->childrenAtAwake, 2);  // woke with its hierarchy complete

    Transform* body = fish->transform()->Find("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->zorvid()->activeSelf());
    // No factory is registered here for Renderer, so its record is kept in a RecordComponent,
    // where the type and fields can still be read.
    auto* renderer = body->zorvid()->GetComponent<RecordComponent>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->type(), "Renderer");
    EXPECT_EQ(*renderer->record().Field("material"), "Assets/InBundle/fish.mat");
    EXPECT_NE(fish->transform()->Find("Tail"), nullptr);

    // Factories are looked up at Instantiate, not at Parse: the same template now yields a plain
    // record for Swimmer.
    Moldel::UnregisterComponent("Swimmer");
    Zorvid* plain = m->Instantiate();
    EXPECT_EQ(plain->GetComponent<Swimmer>(), nullptr);
    EXPECT_EQ(plain->GetComponent<RecordComponent>()->type(), "Swimmer");
    // The shared pointer keeps the destroyed template's memory, so the call below is possible and
    // gives null.
    Object::DestroyImmediate(m.get());
    EXPECT_EQ(m->Instantiate(), nullptr);
}

TEST_F(AssetsTest, BuiltInResourcesAndSingleAssetUnload) {
    auto mat = std::make_shared<Material>("Default");
    std::string error;
    auto tmpl = Moldel::Parse("T", "zorvid: T\n", error);
    Resources::Add("Materials/Default", mat);
    Resources::Add("Templates/T", tmpl);
    EXPECT_EQ(Resources::Load<Material>("Materials/Default"), mat);
    // A stored object of another type is reported as null, just like a missing one.
    EXPECT_EQ(Resources::Load<Texture>("Materials/Default"), nullptr);
    auto op = Resources::LoadAsync("Templates/T", AssetType::Of<Moldel>());
    Frame();
    EXPECT_EQ(op->asset(), tmpl);

    LogCapture log;
    // A template cannot be unloaded singly: the call logs an error and leaves it alive, whereas
    // the material below is destroyed.
    Resources::UnloadAsset(tmpl.get());
    EXPECT_TRUE(tmpl->IsAlive());
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    Resources::UnloadAsset(mat.get());
    EXPECT_FALSE(mat->IsAlive());
    // The entry is still in the table at this point, but a destroyed object is not handed out.
    EXPECT_EQ(Resources::Load<Material>("Materials/Default"), nullptr);
    // Clears the global table again so that later tests do not find these names.
    Resources::Remove("Materials/Default");
    Resources::Remove("Templates/T");
}

namespace {
struct Pond : Component {
    // Starts at −1 so that the check also fails if Awake did not run.
    int rootsAtAwake = -1;
    void Awake() override { rootsAtAwake = zorvid()->scene().rootCount(); }
};
}  // namespace

TEST_F(AssetsTest, BundledScenesRegisterWhileTheirBundleIsLoaded) {
    // The factory has to be in place before LoadScene builds the scene.
    Moldel::RegisterComponent("Pond", [](Zorvid& z, const ComponentRecord&) { z.AddComponent<Pond>(); });
    auto b = Bundle({{"Assets/Scenes/Lake.scene", R"(scene: Lake
zorvid: Water
  position: 0 -1 0
  component: Pond
  component: BoxCollider
    size: 4 1 4
  component: AudioSource
    clip: Assets/Audio/Splash.wav
zorvid: Boat
  active: false
  zorvid: Hull
    component: SphereCollider
      radius: 0.75
)"},
                     {"Assets/Scenes/unnamed.scene", "zorvid: Rock\n"},
                     {"Assets/Audio/Splash.wav", "length: 1.5\n"}});
    // The first name comes from the scene line; the second file has none and takes its file name
    // without the extension.
    EXPECT_EQ(b->sceneNames(), (std::vector<std::string>{"Lake", "unnamed"}));
    ASSERT_TRUE(SceneManager::IsSceneRegistered("Lake"));

    // Additive loading leaves the scenes that are already open in place.
    Scene lake = SceneManager::LoadScene("Lake", LoadSceneMode::Additive);
    ASSERT_TRUE(lake.IsValid());
    auto roots = lake.GetRootZorvids();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name(), "Water");
    EXPECT_EQ(roots[0]->transform()->localPosition(), Vector3(0, -1, 0));
    // Water and Boat are both counted, though Boat is inactive and comes later in the record.
    EXPECT_EQ(roots[0]->GetComponent<Pond>()->rootsAtAwake, 2);  // woke with the whole scene built
    EXPECT_EQ(roots[0]->GetComponent<BoxCollider>()->size, Vector3(4, 1, 4));
    auto* splash = roots[0]->GetComponent<AudioSource>();
    ASSERT_NE(splash->clip, nullptr);  // found in the scene's own bundle
    EXPECT_EQ(splash->clip->length, 1.5f);
    EXPECT_FALSE(roots[1]->activeSelf());
    Transform* hull = roots[1]->transform()->Find("Hull");
    ASSERT_NE(hull, nullptr);
    // Components are built under an inactive root as well, with their fields filled in.
    EXPECT_EQ(hull->zorvid()->GetComponent<SphereCollider>()->radius, 0.75f);
    EXPECT_EQ(SceneManager::LoadScene("unnamed", LoadSceneMode::Additive).GetRootZorvids()[0]->name(),
              "Rock");

    b->Unload(true);
    EXPECT_FALSE(SceneManager::IsSceneRegistered("Lake"));
    EXPECT_FALSE(SceneManager::IsSceneRegistered("unnamed"));
    EXPECT_TRUE(lake.isLoaded());  // a loaded scene outlives its bundle
    Moldel::UnregisterComponent("Pond");
}

TEST_F(AssetsTest, MalformedBundledScenesAreRefusedNamingTheEntry) {
    struct Case {
        const char* name;
        const char* text;
        const char* reason;
    } cases[] = {
        {"s/twice.scene", "scene: A\nscene: B\n", "line 2: a scene has one non-empty \"scene\" name"},
        {"s/stray.scene", "zorvid: A\nlayer: 2\n",
         "line 2: a scene holds \"scene\" and \"zorvid\" lines, not \"layer\""},
        {"s/vector.scene", "zorvid: A\n  scale: 1\n", "line 2: scale: expected 3 numbers"},
    };
    // Scene records are checked when the bundle is opened, so the capture has to start before
    // Bundle. One bad scene does not stop the other in the same bundle from registering.
    for (auto& c : cases) {
        LogCapture log;
        auto b = Bundle({{c.name, c.text}, {"s/good.scene", "zorvid: A\n"}});
        ASSERT_EQ(log.Count(LogType::Error), 1u) << c.name;
        EXPECT_THAT(log.Texts(LogType::Error)[0],
                    ::testing::HasSubstr(std::string("entry '") + c.name + "'"));
        EXPECT_THAT(log.Texts(LogType::Error)[0], ::testing::EndsWith(c.reason)) << c.name;
        EXPECT_EQ(b->sceneNames(), std::vector<std::string>{"good"}) << c.name;
        // Frees the name "good" for the next round, which would otherwise log a second error for a
        // name already registered.
        b->Unload(true);
    }
}

TEST_F(AssetsTest, ASceneNameAlreadyRegisteredStaysWithItsFirstOwner) {
    auto first = Bundle({{"a/Lake.scene", "scene: Lake\nzorvid: First\n"}});
    LogCapture log;
    // A clash over the name does not stop the second bundle from loading; it just ends up owning
    // no scene.
    auto second = Bundle({{"b/Lake.scene", "scene: Lake\nzorvid: Second\n"}});
    ASSERT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_THAT(log.Texts(LogType::Error)[0], ::testing::HasSubstr("scene 'Lake' is already registered"));
    EXPECT_TRUE(second->sceneNames().empty());
    second->Unload(true);
    ASSERT_TRUE(SceneManager::IsSceneRegistered("Lake"));  // unloading the second took nothing away
    // The root's name tells which of the two records was used.
    EXPECT_EQ(SceneManager::LoadScene("Lake", LoadSceneMode::Additive).GetRootZorvids()[0]->name(), "First");
    // Only the owner's unload takes the name out of the table.
    first->Unload(true);
    EXPECT_FALSE(SceneManager::IsSceneRegistered("Lake"));
}

TEST_F(AssetsTest, BundledTemplatesFindTheAssetsOfTheirBundle) {
    auto b = Bundle({{"a/buoy.moldel", "zorvid: Buoy\n  component: AudioSource\n    clip: a/bell.wav\n"},
                     {"a/bell.wav", "length: 2\n"}});
    auto buoy = b->LoadAsset<Moldel>("a/buoy.moldel");
    ASSERT_NE(buoy, nullptr);
    // The clip path in the template is resolved through the bundle it was loaded from, giving the
    // 2 s clip.
    EXPECT_EQ(buoy->Instantiate()->GetComponent<AudioSource>()->clip->length, 2.0f);

    b->Unload(false);  // the template stays, its bundle is gone
    LogCapture log;
    // The path is resolved afresh for each instance, so the clip found earlier is not reused. The
    // instance is still made, with a null clip and one warning.
    EXPECT_EQ(buoy->Instantiate()->GetComponent<AudioSource>()->clip, nullptr);
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
}
