// The interface sound components on objects, and the scripts' audio members of Util.
#include "AudioFixture.h"
#include "core/settings/CGameSetting.h"
#include "engine/assets/Moldel.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Player.h"
#include "engine/ui/UIButton.h"
#include "presentation/audio/AudioComponents.h"
#include "presentation/audio/AudioScriptServices.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaState.h"
#include "script/binding/LuaTable.h"
#include "scriptapi/ScriptApi.h"

namespace audiotest {
namespace {

using Framework::Audio::AudioAutoPlayer;
using OrlaxEngine::Zorvid;
using Orvane::ActiveSound;
using Orvane::ButtonSound;

// Calls mgr() first so the manager stands before a component plays, and destroys the test objects
// before the base fixture is torn down.
class AudioComponentsTest : public AudioTest {
protected:
    AudioComponentsTest() { mgr(); }
    ~AudioComponentsTest() override {
        for (Zorvid* z : m_objects) OrlaxEngine::Object::DestroyImmediate(z);
    }
    // Only objects without a parent are remembered, since destroying a parent takes its children
    // along.
    Zorvid* Object(const char* name, Zorvid* parent = nullptr) {
        Zorvid* z = Zorvid::Create(name);
        if (parent) z->transform()->SetParent(parent->transform());
        if (!parent) m_objects.push_back(z);
        return z;
    }
    // Sounds are indexed in the order they started; an index past the end throws and so fails the
    // test.
    const std::string& PlayingPath(std::size_t i) { return mgr().playingSounds().at(i)->audioPath(); }
    OrlaxEngine::Player player{std::make_shared<OrlaxEngine::ManualClock>()};

private:
    std::vector<Zorvid*> m_objects;
};

TEST_F(AudioComponentsTest, AutoPlayerPlaysWhenEnabledAndStopsWhenDisabledIfAsked) {
    assets.AddClip("Assets/UI/open.wav", 10);
    for (bool autoStop : {true, false}) {
        SCOPED_TRACE(autoStop);
        Zorvid* z = Object("panel");
        // Inactive while the fields are set, because the component plays as soon as it is enabled
        // and would otherwise start with its defaults.
        z->SetActive(false);
        auto* auto_ = z->AddComponent<AudioAutoPlayer>();
        auto_->audioPath = "Assets/UI/open.wav";
        auto_->autoStop = autoStop;
        z->SetActive(true);
        ASSERT_EQ(mgr().playingSounds().size(), 1u);
        EXPECT_EQ(mgr().playingSounds()[0]->groupName(), "UI");
        EXPECT_EQ(auto_->playerID(), mgr().playingSounds()[0]->ID);
        z->SetActive(false);
        // Without autoStop the sound outlives the disable, so one is still playing.
        EXPECT_EQ(mgr().playingSounds().size(), autoStop ? 0u : 1u);
        // Clears the sound left by the pass without autoStop.
        mgr().StopAllSounds();
    }
    mgr().SetVolumeScale("Effect", 0);
    Zorvid* z = Object("muted");
    z->SetActive(false);
    auto* muted = z->AddComponent<AudioAutoPlayer>();
    muted->mixerGroup = "Effect";
    z->SetActive(true);
    // The ID stays 0 when no sound was started, whereas ActiveSound keeps -1 in that case.
    EXPECT_EQ(muted->playerID(), 0);
}

TEST_F(AudioComponentsTest, ActiveSoundKeepsMinusOneWhenRefusedAndZeroAfterADisable) {
    Zorvid* z = Object("tip");
    z->SetActive(false);
    auto* sound = z->AddComponent<ActiveSound>();
    sound->audioName = "pop";
    // Low but not zero: this volume is already enough for the request to be refused.
    mgr().SetVolumeScale("UI", 0.01f);
    z->SetActive(true);
    EXPECT_EQ(sound->id(), -1);
    // A sound that does not belong to the component. Disabling with the ID at -1 must leave it
    // playing.
    Play(Clip(1), "", true);
    z->SetActive(false);
    EXPECT_EQ(mgr().playingSounds().size(), 1u) << "nothing of its own to stop";
    EXPECT_EQ(sound->id(), 0);
    mgr().StopAllSounds();
    mgr().SetVolumeScale("UI", 1);
    // The same component plays on the next enable, now that the group is audible again; the
    // refusal leaves no lasting mark.
    z->SetActive(true);
    ASSERT_EQ(mgr().playingSounds().size(), 1u);
    // The short name is turned into a full path, with the interface sound folder in front and
    // ".wav" behind.
    EXPECT_EQ(PlayingPath(0), "Assets/InBundle/UI/Sound/pop.wav");
    EXPECT_EQ(sound->id(), mgr().playingSounds()[0]->ID);
    assets.AddClip("Assets/InBundle/UI/Sound/pop.wav", 10);
    z->SetActive(false);
    EXPECT_EQ(sound->id(), 0);
}

// A parent that records the clicks passed up to it.
class ClickCounter : public OrlaxEngine::Component, public OrlaxEngine::EventSystems::IPointerClickHandler {
public:
    int clicks = 0;
    void OnPointerClick(OrlaxEngine::EventSystems::PointerEventData&) override { ++clicks; }
};

TEST_F(AudioComponentsTest, ButtonSoundPlaysOnClickAndPassesItUpWithoutAnEnabledButton) {
    // One clip for each of the three cases below, each of which plays it once.
    for (int i = 0; i < 3; ++i) assets.AddClip("Assets/InBundle/UI/Sound/tap.wav", 10);
    struct Case {
        const char* name;
        bool hasButton, buttonEnabled, passedUp;
    } cases[] = {{"enabled button", true, true, false},
                 {"disabled button", true, false, true},
                 {"no button", false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zorvid* grand = Object("list");
        auto* counter = grand->AddComponent<ClickCounter>();
        // The row has no click handler, so a click passed up must climb past it to reach the
        // counter.
        Zorvid* middle = Object("row", grand);
        Zorvid* leaf = Object("cell", middle);
        if (c.hasButton) leaf->AddComponent<OrlaxEngine::UI::Button>()->SetEnabled(c.buttonEnabled);
        auto* sound = leaf->AddComponent<ButtonSound>();
        sound->audioName = "tap";
        player.Step();
        OrlaxEngine::EventSystems::PointerEventData data;
        // Called directly on the component, so whatever the counter receives was passed up by
        // ButtonSound itself.
        sound->OnPointerClick(data);
        ASSERT_EQ(mgr().playingSounds().size(), 1u);
        EXPECT_EQ(PlayingPath(0), "Assets/InBundle/UI/Sound/tap.wav");
        // The sound plays in all three cases. An enabled button keeps the click; with a disabled
        // one or none, it goes up to the list.
        EXPECT_EQ(counter->clicks, c.passedUp ? 1 : 0);
        mgr().StopAllSounds();
    }
}

TEST_F(AudioComponentsTest, TemplatesBuildTheComponentsWithTheirFields) {
    // Registered before parsing, so the template text can name the components.
    Framework::Audio::RegisterAudioComponents();
    std::string error;
    auto moldel = OrlaxEngine::Moldel::Parse("Panel", R"(zorvid: Panel
  component: AudioAutoPlayer
    audioPath: Assets/UI/open.wav
    mixerGroup: Effect
    autoStop: true
  component: ActiveSound
    AutoStop: false
    audioName: pop
  component: ButtonSound
    audioName: tap
)",
                                             error);
    ASSERT_NE(moldel, nullptr) << error;
    Zorvid* z = moldel->Instantiate();
    auto* autoPlayer = z->GetComponent<AudioAutoPlayer>();
    ASSERT_NE(autoPlayer, nullptr);
    EXPECT_EQ(autoPlayer->audioPath, "Assets/UI/open.wav");
    EXPECT_EQ(autoPlayer->mixerGroup, "Effect");
    EXPECT_TRUE(autoPlayer->autoStop);
    ASSERT_NE(z->GetComponent<ActiveSound>(), nullptr);
    // The field names differ in case: ActiveSound has AutoStop, while AudioAutoPlayer has
    // autoStop.
    EXPECT_FALSE(z->GetComponent<ActiveSound>()->AutoStop);
    EXPECT_EQ(z->GetComponent<ButtonSound>()->audioName, "tap");
    // Both sounds started when the instance was enabled.
    ASSERT_EQ(mgr().playingSounds().size(), 2u);
    // The sounds started in the order in which the template lists the components.
    EXPECT_EQ(PlayingPath(0), "Assets/UI/open.wav");
    EXPECT_EQ(PlayingPath(1), "Assets/InBundle/UI/Sound/pop.wav");
    // Destroyed while its component types are still registered.
    OrlaxEngine::Object::DestroyImmediate(z);
    Framework::Audio::UnregisterAudioComponents();
}

// Runs the audio members from a bound script state. The members and their services are in place
// before Bind, and the state is disposed before the script interface is unregistered.
class ScriptAudioTest : public AudioTest {
protected:
    ScriptAudioTest() {
        Orvane::Lua::ScriptApi::Register();
        Framework::Audio::InstallAudioScriptServices();
        Orvane::Lua::LuaBinder::Bind(lua);
        mgr();
    }
    ~ScriptAudioTest() override {
        Framework::Audio::RemoveAudioScriptServices();
        lua.Dispose();
        Orvane::Lua::ScriptApi::Unregister();
    }
    // The parentheses cut a call to exactly one value, nil if it returns none, so members without
    // a result can be called here too.
    Framework::Value Eval(const std::string& expression) {
        lua.DoString("__result = (" + expression + ")");
        return lua.GetTable("_G")->GetValue("__result");
    }
    Orvane::Lua::LuaState lua;
};

TEST_F(ScriptAudioTest, TheTenAudioMembersReachTheManager) {
    assets.AddClip(Clip(1), 10);
    assets.AddClip(Clip(2), 10);
    // Sound IDs go up by one, so the ID of the next sound is known beforehand.
    const int next = Framework::Audio::AudioManager::lastSoundId() + 1;
    EXPECT_EQ(Eval("Orvane.Lua.Util.PlaySound('" + Clip(1) + "', 'Effect', 'hit', true, 0.5)"),
              Framework::Value(next));
    // A group the mixer does not have is answered with -1.
    EXPECT_EQ(Eval("Orvane.Lua.Util.PlaySound('" + Clip(1) + "', 'Nope', '')"), Framework::Value(-1));
    EXPECT_EQ(mgr().GetSound("hit")->ID, next);
    Eval("Orvane.Lua.Util.StopSoundByTag('hit')");
    EXPECT_TRUE(mgr().playingSounds().empty());
    const int id =
        static_cast<int>(Eval("Orvane.Lua.Util.PlaySound('" + Clip(2) + "', 'UI', '', true)").AsInt());
    // With a fade of 1 s the sound stays in the list, marked as fading; StopAllSounds then removes
    // it without waiting for the fade.
    Eval("Orvane.Lua.Util.StopSound(" + std::to_string(id) + ", 1.0)");
    EXPECT_TRUE(mgr().playingSounds().at(0)->fadingOut());
    Eval("Orvane.Lua.Util.StopAllSounds()");
    EXPECT_TRUE(mgr().playingSounds().empty());

    Eval("Orvane.Lua.Util.PlayBGM('" + Clip(1) + "', 0, 0.5)");
    EXPECT_EQ(mgr().bgmPlayer()->audioPath(), Clip(1));
    // The clip that is already the current music gives nil, while a different one gives the clip,
    // whose length can be read.
    EXPECT_EQ(Eval("Orvane.Lua.Util.PlayBGMSync('" + Clip(1) + "', 0) == nil"), Framework::Value(true));
    EXPECT_EQ(Eval("Orvane.Lua.Util.PlayBGMSync('" + Clip(2) + "', 0).length").AsInt(), 10);
    // A fade time of 0 switches the source off within the call; no frame is stepped here.
    Eval("Orvane.Lua.Util.StopBGM(0)");
    EXPECT_FALSE(mgr().bgmPlayer()->sourceA()->enabled());
    Eval("Orvane.Lua.Util.PlayEnvBGM('" + Clip(2) + "', 0, 1)");
    EXPECT_EQ(mgr().envPlayer()->audioPath(), Clip(2));
    Eval("Orvane.Lua.Util.StopEnvBGM(0)");
    EXPECT_FALSE(mgr().envPlayer()->sourceA()->enabled());
    Eval("Orvane.Lua.Util.AudioSnapshotTransitionTo('Battle_Ult', 0.5)");
    EXPECT_TRUE(mgr().GetMixer()->inTransition());
    // An unknown snapshot name is logged and does not raise a script error.
    Eval("Orvane.Lua.Util.AudioSnapshotTransitionTo('Nope', 0.5)");
    EXPECT_TRUE(Logged("Transition Failed,Can Not Find SnapShot,Name:Nope"));
}

TEST_F(AudioTest, TheSettingsVolumesReachTheManagersGroups) {
    using Gameplay::CGameSetting;
    // Creating the manager makes it the mixer that the settings write to.
    mgr();
    ASSERT_EQ(Framework::Audio::IAudioMixer::Current(), &mgr());
    CGameSetting::SetVolume_Effect(0.5f);
    CGameSetting::SetVolume_BGM(1.0f);
    CGameSetting::SetVolume_Voice(0.25f);
    // The one effect setting drives three groups, each scaled by the same fixed factor. "Master"
    // is left at 1.
    for (const char* group : {"Effect", "UI", "Environmental"})
        EXPECT_FLOAT_EQ(mgr().GetVolumeScale(group), CGameSetting::Volume_Efect_Fix * 0.5f) << group;
    EXPECT_FLOAT_EQ(mgr().GetVolumeScale("BGM"), CGameSetting::Volume_BGM_Fix);
    EXPECT_FLOAT_EQ(mgr().GetVolumeScale("Voice"), CGameSetting::Volume_Voice_Fix * 0.25f);
    EXPECT_FLOAT_EQ(mgr().GetVolumeScale("Master"), 1.0f);
    mgr().Dispose();
    EXPECT_EQ(Framework::Audio::IAudioMixer::Current(), nullptr);
    // The settings are static and would carry over into other tests. They are set back with no
    // mixer present, which they must accept; the music volume is already at 1.
    CGameSetting::SetVolume_Effect(1.0f);
    CGameSetting::SetVolume_Voice(1.0f);
}

}  // namespace
}  // namespace audiotest
