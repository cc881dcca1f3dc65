// The audio manager: refusals, ids, tags, cool-downs, pause, path lists and clip accounting,
// music and ambience switches, snapshots, and teardown.
#include <cmath>

#include "AudioFixture.h"

namespace audiotest {
namespace {

using Framework::Audio::AudioManager;
using Framework::Audio::AudioPlayer;

// The id counter is static and outlives a manager, so ids are measured from the value found at the
// start; earlier tests in the same process may have moved it.
TEST_F(AudioTest, IdsGrowAcrossStopsAndAcrossANewManager) {
    const int before = AudioManager::lastSoundId();
    AudioPlayer* first = Play(Clip(1));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ID, before + 1);
    // A stop with a fade of 0 returns the player within the call, so the next sound gets the same
    // object under a new id, and an id kept from the earlier sound no longer matches it.
    mgr().StopSound(first->ID, 0);
    AudioPlayer* again = Play(Clip(2));
    EXPECT_EQ(again, first) << "the idle player is taken again";
    EXPECT_EQ(again->ID, before + 2);
    mgr().Dispose();
    EXPECT_EQ(AudioManager::Current(), nullptr);
    EXPECT_EQ(Play(Clip(3))->ID, before + 3) << "a new manager does not start again at 1";
}

// The limit applies to group scale times master scale, and 0.05 itself passes: 0.1 x 0.4 = 0.04 is
// refused, 0.1 x 0.5 = 0.05 plays. The Master row shows that the master counts once for its own
// group, since 0.05 x 0.05 would be refused.
TEST_F(AudioTest, NearlySilentGroupsRefuseSoundsAndScalesAreNotClamped) {
    struct Case {
        const char* group;
        float groupScale, masterScale;
        bool plays;
    } cases[] = {
        {"Effect", 0.049f, 1, false}, {"Effect", 0.05f, 1, true}, {"UI", 0.1f, 0.4f, false},
        {"UI", 0.1f, 0.5f, true},     {"Master", 1, 0.05f, true}, {"NoSuchGroup", 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.groupScale) + " " +
                     std::to_string(c.masterScale));
        mgr().SetVolumeScale(c.group, c.groupScale);
        mgr().SetVolumeScale("Master", c.masterScale);
        EXPECT_EQ(mgr().PlaySound(Clip(1), c.group, "", false, 1, 1, 0, 0, 0) != nullptr, c.plays);
        mgr().SetVolumeScale(c.group, 1);
        mgr().SetVolumeScale("Master", 1);
    }
    EXPECT_FALSE(mgr().SetVolumeScale("NoSuchGroup", 1));
    EXPECT_TRUE(mgr().SetVolumeScale("Voice", 2));
    mgr().SetVolumeScale("Master", 0.5f);
    // A group reads as its own scale times the master's, 2 x 0.5 = 1, while the master reads as
    // its own 0.5.
    EXPECT_FLOAT_EQ(mgr().GetVolumeScale("Voice"), 1.0f);
    EXPECT_FLOAT_EQ(mgr().GetVolumeScale("Master"), 0.5f);
    EXPECT_FLOAT_EQ(mgr().GetVolumeScale(mgr().MixerGroup_Voice.get()), 1.0f);
    EXPECT_FLOAT_EQ(mgr().GetVolumeScale("Nope"), 0.0f);
    // A scale that is no number would let every sound of the group through at a volume of NaN.
    EXPECT_FALSE(mgr().SetVolumeScale("Voice", std::nanf("")));
    // The refused value leaves the stored 2 in place, so the product with the master's 0.5 is
    // still 1.
    EXPECT_FLOAT_EQ(mgr().GetVolumeScale("Voice"), 1.0f);
}

// A tag belongs to one player at a time. The fade-out passed with the second sound is applied to
// the first: at 0.5 s the first loses its tag at once but stays in the playing list while it
// fades, at 0 it leaves the list within the call.
TEST_F(AudioTest, ASecondSoundWithATagTakesItOverFadingTheFirstWhenAsked) {
    assets.AddClip(Clip(1), 10);
    for (float fadeOut : {0.5f, 0.0f}) {
        SCOPED_TRACE(fadeOut);
        AudioPlayer* first = Play(Clip(1), "voice", true);
        AudioPlayer* second = Play(Clip(1), "voice", true, 0, fadeOut);
        ASSERT_NE(second, first);
        EXPECT_EQ(mgr().GetSound("voice"), second);
        EXPECT_EQ(second->soundTag, "voice");
        EXPECT_EQ(first->soundTag, "");
        const auto& playing = mgr().playingSounds();
        const bool firstStillPlays = std::find(playing.begin(), playing.end(), first) != playing.end();
        EXPECT_EQ(firstStillPlays, fadeOut > 0);
        EXPECT_EQ(first->fadingOut(), fadeOut > 0);
        mgr().StopAllSounds();
    }
}

TEST_F(AudioTest, ACoolDownBlocksThePathUntilTheTicksHaveRunItDown) {
    struct Case {
        float cooldown;
        std::vector<bool> playsAfterTicks;  // after 0, 1, 2, 3 ticks of 0.75 s
    } cases[] = {{2.0f, {false, false, false, true}}, {0.0f, {true, true, true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cooldown);
        ASSERT_NE(Play(Clip(1), "", false, c.cooldown), nullptr);
        for (std::size_t tick = 0; tick < c.playsAfterTicks.size(); ++tick) {
            // The 2 s cool-down runs 2, 1.25, 0.5 and is used up by the third tick, as 3 x 0.75 =
            // 2.25.
            if (tick > 0) mgr().Tick(0.75f);
            // Read the entry: a probing PlaySound would set it again.
            EXPECT_EQ(!(mgr().cooldown(Clip(1)).value_or(0) > 0), c.playsAfterTicks[tick]) << tick;
        }
        mgr().StopAllSounds();
        EXPECT_EQ(mgr().cooldown(Clip(1)), std::nullopt) << "stopping everything clears the cool-downs";
    }
    ASSERT_NE(Play(Clip(2), "", false, 2.0f), nullptr);
    // This refused request carries a cool-down of 0 and must not overwrite the running one, so the
    // path is still blocked after 1 s. At exactly 2 s nothing is left and it plays.
    EXPECT_EQ(Play(Clip(2)), nullptr);
    mgr().Tick(1.0f);
    EXPECT_EQ(Play(Clip(2)), nullptr);
    mgr().Tick(1.0f);
    EXPECT_NE(Play(Clip(2)), nullptr);
    EXPECT_NE(Play(Clip(2)), nullptr) << "a cool-down of 0 never blocks";
}

// A tick of 0 sets the clip speeds to 0, so the speed a sound was asked to play at has to be kept
// apart from the clip: the next tick with time gives back 1 and 2.
TEST_F(AudioTest, ATickWithoutTimePausesEverySoundAndTheNextResumesThem) {
    assets.AddClip(Clip(1), 10);
    assets.AddClip(Clip(2), 10);
    AudioPlayer* a = Play(Clip(1), "", true, 0, 0, 1.0f);
    AudioPlayer* b = Play(Clip(2), "", true, 0, 0, 2.0f);
    mgr().Tick(0);
    EXPECT_DOUBLE_EQ(a->clipPlayable().GetSpeed(), 0);
    EXPECT_DOUBLE_EQ(b->clipPlayable().GetSpeed(), 0);
    mgr().Tick(0.1f);
    EXPECT_DOUBLE_EQ(a->clipPlayable().GetSpeed(), 1);
    EXPECT_DOUBLE_EQ(b->clipPlayable().GetSpeed(), 2);
}

TEST_F(AudioTest, TheSoundListReleasesTheColdestPathWithAllItsLoadsAndMovesRepeatsToTheFront) {
    // Clips of 0.05 s end within the single tick of 0.1 s below, so no path is held back from
    // release by still being heard.
    for (int i = 0; i <= 52; ++i) assets.AddClip(Clip(i), 0.05f);
    // Three requests for one path make three counted loads but one list entry; with s1 to s49 the
    // list reaches its 50 paths.
    for (int i = 0; i < 3; ++i) Play(Clip(0));
    EXPECT_EQ(mgr().loadedCount(Clip(0)), 3);
    for (int i = 1; i < 50; ++i) Play(Clip(i));
    mgr().Tick(0.1f);  // all ended, none heard any more
    EXPECT_EQ(mgr().soundLRU().size(), 50u);
    Play(Clip(0));  // a repeat goes to the front and releases nothing
    EXPECT_EQ(mgr().soundLRU().front(), Clip(0));
    EXPECT_TRUE(assets.unloads.empty());
    Play(Clip(50));  // the 51st path: the coldest is now s1
    EXPECT_EQ(assets.unloads, (std::map<std::string, int>{{Clip(1), 1}}));
    // These two push out s2 and s3 in order of age. Without its move to the front, s0 would have
    // been released first; instead it holds 3 + 1 = 4 loads.
    Play(Clip(51));
    Play(Clip(52));
    EXPECT_EQ(assets.unloads[Clip(3)], 1);
    EXPECT_EQ(mgr().loadedCount(Clip(0)), 4);
    EXPECT_EQ(std::find(mgr().soundLRU().begin(), mgr().soundLRU().end(), Clip(1)), mgr().soundLRU().end());
}

TEST_F(AudioTest, EvictionKeepsTheLoadsOfAClipStillPlayingOrListedForMusic) {
    assets.AddClip(Clip(0), 10);
    assets.AddClip(Clip(1), 10);
    AudioPlayer* looping = Play(Clip(0), "", true);
    mgr().PlayBGM(Clip(1), 0, 1, 1, 0);
    Play(Clip(1));
    mgr().Tick(0.1f);
    // Fifty new paths push s0 and s1 off the list of 50, yet their loads stay counted, because
    // unloading would take the clip from a player or from the music list.
    for (int i = 2; i < 52; ++i) Play(Clip(i));
    EXPECT_EQ(assets.unloads.count(Clip(0)), 0u) << "still heard";
    EXPECT_EQ(assets.unloads.count(Clip(1)), 0u) << "still listed as music";
    EXPECT_EQ(mgr().loadedCount(Clip(0)), 1);
    // Music and sounds share one count for a path, so s1 stands at 2.
    EXPECT_EQ(mgr().loadedCount(Clip(1)), 2);
    // Once it is no longer heard, the next eviction of it releases it.
    mgr().StopSound(looping->ID, 0);
    // Playing s0 again lists it anew with a second load. Once it is stopped, fifty further paths
    // push it out and both loads are released together.
    Play(Clip(0));
    mgr().StopAllSounds();
    for (int i = 52; i < 102; ++i) Play(Clip(i));
    EXPECT_EQ(assets.unloads[Clip(0)], 2);
}

TEST_F(AudioTest, DisposeReleasesEveryCountedLoadAndTheMixer) {
    assets.AddClip(Clip(1), 1);
    Play(Clip(1));
    Play(Clip(1));
    mgr().PlayBGM(Clip(2), 0, 1, 1, 0);  // unknown: counted and taken back
    mgr().PlayEnvironmental(Clip(1), 0, 1, 1, 0);
    mgr().Dispose();
    // Two sounds and one ambience request make three loads of the same path, each released once.
    // The failed s2 was taken off the count, so nothing is released for it.
    EXPECT_EQ(assets.unloads[Clip(1)], 3);
    EXPECT_EQ(assets.unloads.count(Clip(2)), 0u);
    EXPECT_EQ(assets.unloads[FakeAudioAssets::MixerPath], 1);
}

// Both an unknown path and a loader error are logged within the request, and the failed load is
// taken off the count. After the next tick the players are idle and their tags free.
TEST_F(AudioTest, APlayerWhoseClipFailsReturnsToTheIdlePlayersAndDropsItsTag) {
    assets.errors[Clip(1)] = "broken";
    assets.ready[Clip(1)] = true;
    AudioPlayer* unknown = Play("Assets/Sound/none.wav", "a");
    AudioPlayer* broken = Play(Clip(1), "b");
    EXPECT_TRUE(Logged("Load Audio Failed : Assets/Sound/none.wav"));
    EXPECT_TRUE(Logged("Load Audio Failed : " + Clip(1)));
    EXPECT_EQ(mgr().loadedCount(Clip(1)), 0);
    mgr().Tick(0.1f);
    EXPECT_TRUE(mgr().playingSounds().empty());
    EXPECT_EQ(mgr().idleSoundCount(), 2u);
    EXPECT_EQ(mgr().GetSound("a"), nullptr);
    EXPECT_EQ(mgr().GetSound("b"), nullptr);
    (void)unknown;
    (void)broken;
}

// The same-path case matters most: the path alone cannot tell the old request from the new one, so
// the player has to know which request a clip answers.
TEST_F(AudioTest, ALateClipOfAnEarlierRequestIsNotTakenForTheNewOne) {
    assets.AddClip(Clip(1), 10, false);
    assets.AddClip(Clip(2), 10, false);
    struct Case {
        int firstClip, secondClip;
    } cases[] = {{1, 2}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.firstClip) + "->" + std::to_string(c.secondClip));
        AudioPlayer* p = Play(Clip(c.firstClip), "", true);
        mgr().StopSound(p->ID, 0);
        // The stop returned the player at once, so it is reused while the load of its earlier
        // request is still outstanding.
        ASSERT_EQ(Play(Clip(c.secondClip), "", true), p);
        ASSERT_TRUE(assets.Finish(Clip(c.firstClip)));
        EXPECT_TRUE(p->ctrlQuest().isValid) << "still waiting for its own clip";
        EXPECT_FALSE(p->audioSource()->enabled());
        ASSERT_TRUE(assets.Finish(Clip(c.secondClip)));
        EXPECT_FALSE(p->ctrlQuest().isValid);
        EXPECT_EQ(p->clipPlayable().GetClip()->name(), Clip(c.secondClip));
        mgr().StopAllSounds();
    }
}

TEST_F(AudioTest, AFadeOutAskedWhileTheClipLoadsEndsTheSoundUnheard) {
    assets.AddClip(Clip(1), 10, false);
    AudioPlayer* p = Play(Clip(1), "", true);
    mgr().StopSound(p->ID, 1.0f);
    mgr().Tick(0.1f);
    EXPECT_TRUE(mgr().playingSounds().empty());
    ASSERT_TRUE(assets.Finish(Clip(1)));
    EXPECT_FALSE(p->audioSource()->enabled());
}

TEST_F(AudioTest, MusicIgnoresItsCurrentPathWhileAmbienceStartsItAgain) {
    assets.AddClip(Clip(1), 10);
    mgr().PlayBGM(Clip(1), 1, 1, 1, 0);
    mgr().PlayBGM(Clip(1), 1, 1, 1, 0);
    EXPECT_EQ(assets.loads[Clip(1)], 1);
    EXPECT_EQ(mgr().bgmLRU().size(), 1u);
    EXPECT_EQ(mgr().PlayBGMSync(Clip(1), 1, 1, 1, 0), nullptr);

    mgr().PlayEnvironmental(Clip(1), 1, 1, 1, 0);
    const bool side = mgr().envPlayer()->isA();
    mgr().PlayEnvironmental(Clip(1), 1, 1, 1, 0);
    // One load came from the music and two from the ambience, which does not skip a path it is
    // already playing.
    EXPECT_EQ(assets.loads[Clip(1)], 3);
    EXPECT_NE(mgr().envPlayer()->isA(), side) << "it cross-fades into itself";

    // Asking for another path, even one that cannot be loaded, makes s1 a change of track again,
    // so the next call returns its clip.
    mgr().PlayBGM(Clip(2), 0, 1, 1, 0);
    auto clip = mgr().PlayBGMSync(Clip(1), 0, 1, 1, 0);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), Clip(1));
}

// Below the 0.05 limit one-shot sounds are refused, but music is still taken: the 2 s transition
// is dropped, the same source carries on and its level is 0.8 at once.
TEST_F(AudioTest, ANearlySilentMusicGroupSwitchesWithoutTransition) {
    assets.AddClip(Clip(1), 10);
    assets.AddClip(Clip(2), 10);
    mgr().PlayBGM(Clip(1), 0, 1, 1, 0);
    const bool side = mgr().bgmPlayer()->isA();
    mgr().SetVolumeScale("BGM", 0.04f);
    mgr().PlayBGM(Clip(2), 2, 0.8f, 1, 0);
    EXPECT_EQ(mgr().bgmPlayer()->isA(), side);
    EXPECT_EQ(mgr().bgmPlayer()->transitionTime(), -1);
    EXPECT_FLOAT_EQ(side ? mgr().bgmPlayer()->levelA() : mgr().bgmPlayer()->levelB(), 0.8f);
    auto* current = side ? mgr().bgmPlayer()->sourceA() : mgr().bgmPlayer()->sourceB();
    mgr().Tick(0.1f);
    // The level excludes the group scale, which is multiplied in for the source's volume: 0.8 x
    // 0.04 = 0.032.
    EXPECT_NEAR(current->volume, 0.8f * 0.04f, 1e-6f);
}

TEST_F(AudioTest, SnapshotsThatTheMixerLacksAreLoggedAndNothingMoves) {
    mgr().TransitionTo("Nope", 1);
    EXPECT_TRUE(Logged("Transition Failed,Can Not Find SnapShot,Name:Nope"));
    EXPECT_FALSE(mgr().GetMixer()->inTransition());
    // One missing name cancels the whole blend, although the other two snapshots exist.
    mgr().TransitionToSnapshots({"UI_Common", "Missing", "Battle_Ult"}, {0.5f, 0.25f, 0.25f}, 1);
    EXPECT_TRUE(Logged("Can Not Find SnapShot,Name:Missing"));
    EXPECT_FALSE(mgr().GetMixer()->inTransition());
    mgr().TransitionToSnapshots({"UI_Common", "Battle_Ult"}, {0.5f, 0.5f}, 1);
    EXPECT_TRUE(mgr().GetMixer()->inTransition());

    float value = 7;
    EXPECT_TRUE(mgr().SetFloat("MasterVolume", -3));
    EXPECT_TRUE(mgr().GetFloat("MasterVolume", value));
    EXPECT_FLOAT_EQ(value, -3);
    // A failed read overwrites the caller's variable with 0, so it does not keep the -3 read
    // before.
    EXPECT_FALSE(mgr().GetFloat("Nope", value));
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_EQ(mgr().AllMixerGroups()->size(), 6u);
}

TEST_F(AudioTest, ASnapshotTimeThatIsNoNumberReachesTheSnapshotAtOnce) {
    for (float time : {std::nanf(""), -1.0f}) {
        // Going back to UI_Common at time 0 gives both rounds the same starting point, so reaching
        // -5 proves that the second call moved the mixer.
        mgr().TransitionTo("UI_Common", 0);
        mgr().TransitionTo("Battle_Common", time);
        float value = 7;
        ASSERT_TRUE(mgr().GetFloat("MasterVolume", value));
        EXPECT_FLOAT_EQ(value, -5) << time;
        EXPECT_FALSE(mgr().GetMixer()->inTransition()) << time;
    }
    // A weight that is no number counts as none.
    mgr().TransitionToSnapshots({"UI_Common", "Battle_Ult"}, {std::nanf(""), 1.0f}, 0);
    float value = 7;
    ASSERT_TRUE(mgr().GetFloat("MasterVolume", value));
    // With the first weight taken as 0, Battle_Ult decides alone and gives its -10; a NaN carried
    // into the blend would have made the result NaN.
    EXPECT_FLOAT_EQ(value, -10);
}

// A failed start leaves neither a manager nor a mixer current, so a later call tries afresh: the
// second attempt reports the loader's own error text.
TEST_F(AudioTest, WithoutTheMixerNoManagerIsMade) {
    assets.assets.erase(FakeAudioAssets::MixerPath);
    EXPECT_THROW(mgr(), std::runtime_error);
    assets.errors[FakeAudioAssets::MixerPath] = "bundle missing";
    try {
        mgr();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "bundle missing");
    }
    EXPECT_EQ(AudioManager::Current(), nullptr);
    EXPECT_EQ(Framework::Audio::IAudioMixer::Current(), nullptr);
}

// Music is not part of the playing list, which is why one entry remains after the UI stop and why
// the final stop does not reach it.
TEST_F(AudioTest, StopAllLeavesMusicPlayingAndGroupStopsTakeOnlyTheirGroup) {
    assets.AddClip(Clip(1), 10);
    mgr().PlayBGM(Clip(1), 0, 1, 1, 0);
    mgr().PlaySound(Clip(1), "UI", "", true, 1, 1, 0, 0, 0);
    AudioPlayer* effect = mgr().PlaySound(Clip(1), "Effect", "", true, 1, 1, 0, 0, 0);
    mgr().StopGroupSounds("UI");
    ASSERT_EQ(mgr().playingSounds().size(), 1u);
    EXPECT_EQ(mgr().playingSounds().front(), effect);
    mgr().StopAllSounds();
    EXPECT_TRUE(mgr().playingSounds().empty());
    auto* player = mgr().bgmPlayer();
    EXPECT_TRUE((player->isA() ? player->sourceA() : player->sourceB())->enabled());
}

}  // namespace
}  // namespace audiotest
