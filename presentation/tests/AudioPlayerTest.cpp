// The sound player and the cross-fading music player as the manager drives them.
#include <cmath>

#include "AudioFixture.h"
#include "engine/objects/Zorvid.h"

namespace audiotest {
namespace {

using Framework::Audio::AudioPlayer;
using Framework::Audio::DoubleAudioPlayer;

// The sources are checked in the constructor, and the message names the missing one. FAIL leaves
// the test at once, so a player that gets built cannot pass unnoticed.
TEST_F(AudioTest, PlayersNeedTheirSources) {
    try {
        AudioPlayer p(nullptr);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "AudioPlayer audioSource can't be null.");
    }
    auto* z = OrlaxEngine::Zorvid::Create("sources");
    auto* a = z->AddComponent<OrlaxEngine::AudioSource>();
    try {
        DoubleAudioPlayer p(a, nullptr, nullptr);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "AudioPlayer audioSourceB can't be null.");
    }
    try {
        DoubleAudioPlayer p(nullptr, a, nullptr);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "AudioPlayer audioSourceA can't be null.");
    }
    OrlaxEngine::Object::DestroyImmediate(z);
}

TEST_F(AudioTest, AClipStartsWhereItWouldBeHadItStartedWhenAsked) {
    struct Case {
        bool loaded;
        double start;
        float speed;
        // The expected time is start + waiting time x speed. With 0.5 s of ticks before the clip
        // arrives, 0 + 0.5 x 2 = 1.0 and 0.5 + 0.5 x 1 = 1.0; a loaded clip has no wait and begins
        // at its start time.
        double expected;
    } cases[] = {{true, 0.25, 2, 0.25}, {false, 0, 2, 1.0}, {false, 0.5, 1, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.loaded) + " " + std::to_string(c.start) + " " +
                     std::to_string(c.speed));
        assets.AddClip(Clip(1), 10, c.loaded);
        AudioPlayer* p = mgr().PlaySound(Clip(1), "Effect", "", true, 1, c.speed, c.start, 0, 0);
        EXPECT_EQ(p->ctrlQuest().isValid, !c.loaded) << "a loaded clip starts within the request";
        if (!c.loaded) {
            mgr().Tick(0.25f);
            mgr().Tick(0.25f);
            ASSERT_TRUE(assets.Finish(Clip(1)));
        }
        EXPECT_DOUBLE_EQ(p->clipPlayable().GetTime(), c.expected);
        EXPECT_DOUBLE_EQ(p->clipPlayable().GetSpeed(), c.speed);
        mgr().StopAllSounds();
    }
}

// The tick sets the volume from the time faded so far and then adds its own, so the first one
// still plays at full factor. The volumes are 0.5 x 0.8 x factor: 0.4, 0.3, 0.2, 0.1. The fourth
// tick completes the second and returns the player without a step at 0.
TEST_F(AudioTest, AFadeOutScalesTheVolumeDownInQuartersThenReturnsThePlayer) {
    assets.AddClip(Clip(1), 10);
    mgr().SetVolumeScale("Effect", 0.8f);
    AudioPlayer* p = mgr().PlaySound(Clip(1), "Effect", "", true, 0.5f, 1, 0, 0, 0);
    mgr().StopSound(p->ID, 1.0f);
    p->FadeOut(3.0f);  // a second fade-out changes nothing
    for (float factor : {1.0f, 0.75f, 0.5f, 0.25f}) {
        SCOPED_TRACE(factor);
        mgr().Tick(0.25f);
        EXPECT_FLOAT_EQ(p->fadingVolumeScale(), factor);
        EXPECT_FLOAT_EQ(p->audioSource()->volume, 0.5f * 0.8f * factor);
    }
    EXPECT_TRUE(mgr().playingSounds().empty()) << "the fourth tick reached 1 s";
    EXPECT_EQ(mgr().idleSoundCount(), 1u);
    EXPECT_FALSE(p->audioSource()->enabled());
}

// The end is worked out from ticked time x speed against the clip's length: 0.25 x 2 = 0.5 is
// short of 1 s, 0.5 x 2 = 1.0 reaches it.
TEST_F(AudioTest, AOneShotEndsByItsOwnClockAndTellsItsListeners) {
    assets.AddClip(Clip(1), 1.0f);
    AudioPlayer* p = mgr().PlaySound(Clip(1), "Effect", "", false, 1, 2, 0, 0, 0);
    std::vector<int> stopped;
    p->OnStop.Add([&](int id) { stopped.push_back(id); });
    mgr().Tick(0.25f);
    EXPECT_TRUE(stopped.empty());
    mgr().Tick(0.25f);  // 2 x 0.5 s of clip time
    EXPECT_EQ(stopped, std::vector<int>{p->ID});
    // Listeners are dropped once told, so a reused player does not report its next sound to those
    // of the last one.
    EXPECT_EQ(p->OnStop.Count(), 0u);
    EXPECT_TRUE(mgr().playingSounds().empty());

    p = mgr().PlaySound(Clip(1), "Effect", "", false, 1, 1, 0, 0, 0);
    p->SetPlayerPaused(true);
    EXPECT_DOUBLE_EQ(p->clipPlayable().GetSpeed(), 0);
    // A speed set during a pause is kept for the resume, which then applies 3 and not the 1 the
    // sound began with.
    p->SetPlayerSpeed(3);
    p->SetPlayerPaused(false);
    EXPECT_DOUBLE_EQ(p->clipPlayable().GetSpeed(), 3);
}

// The music player after a switch with transition 2 s over ticks of 0.5 s.
TEST_F(AudioTest, ACrossFadeIsHalfWayAfterHalfItsTicks) {
    assets.AddClip(Clip(1), 30);
    assets.AddClip(Clip(2), 30);
    mgr().PlayBGM(Clip(1), 0, 0.6f, 1, 0);
    DoubleAudioPlayer* music = mgr().bgmPlayer();
    ASSERT_TRUE(music->isA());
    // The new track starts on the other source, and isA() changes with the request, not when the
    // fade ends.
    mgr().PlayBGM(Clip(2), 2, 0.8f, 1, 0);
    EXPECT_FALSE(music->isA());
    mgr().Tick(0.5f);
    mgr().Tick(0.5f);
    // After 1 s of 2 s each level is half of its own track's volume: 0.8 / 2 = 0.4 coming in, 0.6
    // / 2 = 0.3 going out. Here a tick's time counts before the levels are set, unlike in a
    // sound's fade-out.
    EXPECT_FLOAT_EQ(music->levelB(), 0.4f);
    EXPECT_FLOAT_EQ(music->levelA(), 0.3f);
    mgr().Tick(0.5f);
    EXPECT_TRUE(music->sourceA()->enabled());
    // The old source is switched off by the tick that completes the 2 s, not before.
    mgr().Tick(0.5f);
    EXPECT_FALSE(music->sourceA()->enabled());
    EXPECT_FLOAT_EQ(music->levelB(), 0.8f);
    EXPECT_FLOAT_EQ(music->sourceB()->volume, 0.8f);
}

TEST_F(AudioTest, ASwitchWithoutTransitionKeepsItsVolumeAfterAnEarlierCrossFade) {
    assets.AddClip(Clip(1), 30);
    assets.AddClip(Clip(2), 30);
    assets.AddClip(Clip(3), 30);
    mgr().PlayBGM(Clip(1), 1, 1.0f, 1, 0);
    mgr().Tick(1.0f);  // the cross-fade ends at volume 1
    DoubleAudioPlayer* music = mgr().bgmPlayer();
    const bool side = music->isA();
    mgr().PlayBGM(Clip(2), 0, 0.3f, 1, 0);
    EXPECT_EQ(music->isA(), side) << "the current source restarts with the new clip";
    EXPECT_EQ(music->clipPlayable(side).GetClip()->name(), Clip(2));
    // Further ticks would show a finished cross-fade that still wrote its end volume of 1 over the
    // 0.3.
    for (int i = 0; i < 3; ++i) mgr().Tick(0.5f);
    EXPECT_FLOAT_EQ(side ? music->levelA() : music->levelB(), 0.3f);
    EXPECT_FLOAT_EQ((side ? music->sourceA() : music->sourceB())->volume, 0.3f);

    for (float stop : {0.0f, std::nanf("")}) {
        // A different path in each round keeps the request from being ignored as the current
        // track. A stop time that is no number then acts like 0.
        mgr().PlayBGM(Clip(stop == 0 ? 1 : 3), 0, 1.0f, 1, 0);
        mgr().StopBGM(stop);
        EXPECT_FALSE(music->sourceA()->enabled()) << stop;
        EXPECT_FALSE(music->sourceB()->enabled()) << stop;
    }
}

// With two sources and three tracks, the one fading out has to give way: s3 takes A from s1, while
// s2 on B turns from fading in to fading out.
TEST_F(AudioTest, ANewTrackDuringACrossFadeTakesTheFadingSource) {
    for (int i = 1; i <= 3; ++i) assets.AddClip(Clip(i), 30);
    mgr().PlayBGM(Clip(1), 0, 1.0f, 1, 0);  // on A
    mgr().PlayBGM(Clip(2), 2, 1.0f, 1, 0);  // fading in on B
    mgr().Tick(1.0f);
    DoubleAudioPlayer* music = mgr().bgmPlayer();
    ASSERT_FLOAT_EQ(music->levelB(), 0.5f);
    mgr().PlayBGM(Clip(3), 2, 1.0f, 1, 0);
    EXPECT_TRUE(music->isA());
    EXPECT_EQ(music->clipPlayable(true).GetClip()->name(), Clip(3));
    mgr().Tick(1.0f);
    EXPECT_FLOAT_EQ(music->levelA(), 0.5f);
    // B had reached 0.5 and is halfway through its new fade, so 0.5 x 0.5 = 0.25. Starting from
    // its target of 1 would make it jump up first.
    EXPECT_FLOAT_EQ(music->levelB(), 0.25f) << "fading from the level it had reached";
}

// A switch without transition while an older track still fades would otherwise leave that
// track looping on the other source at the level it had reached.
TEST_F(AudioTest, ASwitchWithoutTransitionDuringAFadeSilencesTheFadingTrack) {
    for (int i = 1; i <= 3; ++i) assets.AddClip(Clip(i), 30);
    struct Case {
        const char* name;
        bool stopFirst;  // StopBGM's fade-out rather than a cross-fade to another track
    };
    for (const Case c : {Case{"cross-fade", false}, Case{"fade-out", true}}) {
        SCOPED_TRACE(c.name);
        mgr().PlayBGM(Clip(1), 0, 1.0f, 1, 0);
        DoubleAudioPlayer* music = mgr().bgmPlayer();
        if (c.stopFirst)
            mgr().StopBGM(2);
        else
            mgr().PlayBGM(Clip(2), 2, 1.0f, 1, 0);
        mgr().Tick(1.0f);
        // In both cases the older track is now on the source that is not current, halfway through
        // its 2 s.
        const bool current = music->isA();
        ASSERT_TRUE((current ? music->sourceB() : music->sourceA())->enabled());
        mgr().PlayBGM(Clip(3), 0, 0.7f, 1, 0);
        EXPECT_EQ(music->isA(), current);
        // Three seconds is more than the old fade had left, so a source still enabled afterwards
        // would stay on.
        for (int i = 0; i < 3; ++i) mgr().Tick(1.0f);
        EXPECT_FALSE((current ? music->sourceB() : music->sourceA())->enabled());
        EXPECT_TRUE((current ? music->sourceA() : music->sourceB())->enabled());
        EXPECT_FLOAT_EQ(current ? music->levelA() : music->levelB(), 0.7f);
        mgr().StopBGM(0);
        mgr().PlayBGM(Clip(2), 0, 1.0f, 1, 0);  // another path, so the next round's first track plays
    }
}

// Stopping has to forget the current path as well, or the second request would be ignored as a
// repeat of the track already chosen.
TEST_F(AudioTest, MusicStoppedWhilePlayingOrLoadingPlaysAgainWhenAskedAgain) {
    for (bool loading : {false, true}) {
        SCOPED_TRACE(loading);
        const std::string path = Clip(loading ? 2 : 1);
        assets.AddClip(path, 30, !loading);
        mgr().PlayBGM(path, 0, 1.0f, 1, 0);
        mgr().Tick(0.5f);
        mgr().StopBGM(loading ? 1.0f : 0.0f);
        mgr().PlayBGM(path, 0, 1.0f, 1, 0);
        // While loading, the stopped request and the new one can both be outstanding, so clips are
        // finished until none is left.
        while (assets.Finish(path)) {
        }
        DoubleAudioPlayer* music = mgr().bgmPlayer();
        EXPECT_EQ(music->audioPath(), path);
        const bool side = music->isA();
        ASSERT_TRUE(music->clipPlayable(side).IsValid());
        EXPECT_EQ(music->clipPlayable(side).GetClip()->name(), path);
        EXPECT_TRUE((side ? music->sourceA() : music->sourceB())->enabled());
        mgr().StopBGM(0);
    }
}

// The stop itself has to cancel the pending track, as no tick runs before the clip arrives. Its
// fade of 1 s has nothing to act on, and neither source may start.
TEST_F(AudioTest, StoppingMusicWhileItLoadsDropsTheTrack) {
    assets.AddClip(Clip(1), 30, false);
    mgr().PlayBGM(Clip(1), 0, 1.0f, 1, 0);
    mgr().StopBGM(1.0f);
    ASSERT_TRUE(assets.Finish(Clip(1)));
    EXPECT_FALSE(mgr().bgmPlayer()->sourceA()->enabled());
    EXPECT_FALSE(mgr().bgmPlayer()->sourceB()->enabled());
}

}  // namespace
}  // namespace audiotest
