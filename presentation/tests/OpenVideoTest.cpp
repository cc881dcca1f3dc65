// The opening video leaves for the entry scene once, whether skipped or played through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/objects/SceneManager.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "presentation/video/OpenVideo.h"

namespace {

using OrlaxEngine::Zorvid;

// Builds an intro object with a video, a button and the component under test, and records what
// leaving the intro causes. The tests then trigger one way out and read entryLoads, pausedAtLoad
// and console.
class OpenVideoTest : public ::testing::Test {
protected:
    OpenVideoTest() {
        OrlaxEngine::Debug::SetEcho(false);
        // The callback writes into this fixture, so its id is kept and the destructor unregisters
        // it; otherwise a later log line would reach a destroyed vector.
        m_console = OrlaxEngine::Debug::AddListener(
            [this](const OrlaxEngine::LogEntry& e) { console.push_back(e.text); });
        OrlaxEngine::SceneManager::RegisterScene(Orvane::OpenVideo::EntryScene, [this](OrlaxEngine::Scene) {
            ++entryLoads;
            // Sampled inside the load handler, so a true value proves that the pause came before
            // the load and not after it.
            pausedAtLoad = videoRef && videoRef->isPaused();
        });
        root = Zorvid::Create("Intro");
        // The single load replaces the intro's scene; kept alive here so the test can look.
        OrlaxEngine::Object::DontDestroyOnLoad(root);
        m_alive = root;
        video = root->AddComponent<OrlaxEngine::VideoPlayer>();
        videoRef = video;
        video->length = 3;
        button = root->AddComponent<OrlaxEngine::UI::Button>();
        open = root->AddComponent<Orvane::OpenVideo>();
        open->player = video;
        open->skipButton = button;
        // One frame runs before each test body, so the tests start with the video already playing.
        player.Step(0.5f);
    }
    ~OpenVideoTest() override {
        // Asks the Ref and not the raw root pointer, which would dangle if the object had already
        // been destroyed.
        if (m_alive.Get()) OrlaxEngine::Object::DestroyImmediate(root);
        OrlaxEngine::Debug::RemoveListener(m_console);
    }

    OrlaxEngine::Player player{std::make_shared<OrlaxEngine::ManualClock>()};
    Zorvid* root = nullptr;
    OrlaxEngine::Ref<Zorvid> m_alive{nullptr};
    OrlaxEngine::VideoPlayer* video = nullptr;
    OrlaxEngine::UI::Button* button = nullptr;
    Orvane::OpenVideo* open = nullptr;
    OrlaxEngine::Ref<OrlaxEngine::VideoPlayer> videoRef{nullptr};
    int entryLoads = 0;
    bool pausedAtLoad = false;
    std::vector<std::string> console;

private:
    int m_console = 0;
};

TEST_F(OpenVideoTest, SkipPausesTheVideoAndLoadsTheEntrySceneOnce) {
    EXPECT_TRUE(video->isLooping);
    EXPECT_TRUE(video->isPlaying());
    button->onClick.Invoke();
    EXPECT_EQ(entryLoads, 1);
    EXPECT_TRUE(pausedAtLoad);
}

TEST_F(OpenVideoTest, TheEndOfTheFirstPlayLeavesWithoutAPress) {
    // The video is set to loop, yet the end of its first pass must already leave the intro.
    video->ReachEnd();
    EXPECT_EQ(entryLoads, 1);
    EXPECT_TRUE(pausedAtLoad);
    ASSERT_FALSE(console.empty());
    EXPECT_EQ(console.front(), "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD");
}

TEST_F(OpenVideoTest, ARemovedIntroNoLongerAnswersTheButtonOrTheVideo) {
    // Destroys the component alone. The button and the video live on and still raise their events,
    // so entryLoads stays 0 if no handler of the removed component reacts.
    OrlaxEngine::Object::DestroyImmediate(open);
    button->onClick.Invoke();
    video->ReachEnd();
    EXPECT_EQ(entryLoads, 0);
}

}  // namespace
