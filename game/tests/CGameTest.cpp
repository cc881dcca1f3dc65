// The game object apart from the start-up: time scale, disposal, scene names.
#include "GameFixture.h"
#include "core/events/FrameworkNotis.h"
#include "core/events/NotiCenter.h"
#include "engine/assets/Moldel.h"
#include "presentation/audio/AudioManager.h"
#include "presentation/effects/SfxManager.h"
#include "testing/audio/FakeAudioAssets.h"

namespace gametest {
namespace {

using Gameplay::CGame;

class CGameTest : public GameTest {
public:
    CGame* Create() {
        Framework::Utils::NonOrlax::LazySingleton<CGame>::CreateInstance();
        return CGame::Instance();
    }
    // The game's mixer, for the audio manager the game object makes.
    audiotest::FakeAudioAssets audio;
};

TEST_F(CGameTest, ScaleLevelSetsTheEffectsTimeScaleAndPauseStopsOnlyTheEffects) {
    CGame* game = Create();
    game->SfxMgr = &Framework::Sfx::SfxManager::Instance();
    game->AudioMgr = &Framework::Audio::AudioManager::Instance();

    // A cool-down shows the audio manager's ticks: 0.05 s run out after the two late ticks.
    ASSERT_NE(game->AudioMgr->PlaySound("Assets/Sound/tick.wav", "Effect", "", false, 1, 1, 0, 0.05f, 0),
              nullptr);

    game->scaleLevel(1500);
    EXPECT_FLOAT_EQ(game->deltaTimeScale, 1.5f);
    EXPECT_EQ(game->deltaTimeScaleFixed.nom, 1500);
    EXPECT_EQ(game->deltaTimeScaleFixed.den, 1000);
    // An effect whose template waits shows the time scale it was ticked with.
    audio.assets["Assets/Sfx/wait.moldel"] =
        std::make_shared<OrlaxEngine::Moldel>("wait", OrlaxEngine::MoldelNode{});
    audio.ready["Assets/Sfx/wait.moldel"] = false;
    auto* sfx = game->SfxMgr->PlaySfx("Assets/Sfx/wait.moldel", "", "", nullptr, nullptr,
                                      Framework::Sfx::e_SfxRotationType::Local,
                                      Framework::Sfx::e_SfxLinkType::None, 0, {}, {}, "");
    game->LateTick(0.02f);
    EXPECT_FLOAT_EQ(sfx->timeScale(), 1.5f);
    EXPECT_NEAR(sfx->loadTimer(), 0.03f, 1e-6f);

    game->paused = true;
    EXPECT_FLOAT_EQ(game->totalTimeScaleWithPaused(), 0.0f);
    game->LateTick(0.03f);
    EXPECT_FLOAT_EQ(sfx->timeScale(), 0.0f);
    EXPECT_NEAR(sfx->loadTimer(), 0.03f, 1e-6f);
    EXPECT_NEAR(game->AudioMgr->cooldown("Assets/Sound/tick.wav").value_or(1), 0.0f, 1e-6f);
}

TEST_F(CGameTest, DisposeBeforeInitAndAfterItLeavesNoInstanceAndNoListener) {
    Create()->Dispose();
    EXPECT_EQ(CGame::Instance(), nullptr);

    // Without a Lua host the DLC bridge is missing; INITIALIZE starts anyway.
    Create()->Init();
    EXPECT_TRUE(Logged("LuaDLC Table Error"));
    EXPECT_EQ(CGame::Instance()->m_machine->currStateName(), "INITIALIZE");
    CGame::Instance()->Dispose();
    EXPECT_EQ(CGame::Instance(), nullptr);
    Framework::Noti::NotiCenter::DispatchStatic(
        Framework::Noti::FrameworkNotis::FILE_SYS_DLC_DOWNLOAD_COMPLETE, true);
}

TEST_F(CGameTest, SceneNamesComeFromTheTableOnceAndARepeatedIdStopsTheFill) {
    fs::copy_file(fs::path(GAME_FIXTURE_DIR) / "elementdata.dpc", data / "elementdata.dpc");
    DataPoolProxy::Instance().Init();
    // Rows: (1, Scene_Harbour), (2, Scene_Reef), (2, Scene_Twice), (3, Scene_Lake).
    EXPECT_THROW(Gameplay::GP_Consts::Get_SCENE_NAME(1), std::invalid_argument);
    EXPECT_EQ(Gameplay::GP_Consts::Get_SCENE_NAME(1), "Scene_Harbour");
    EXPECT_EQ(Gameplay::GP_Consts::Get_SCENE_NAME(2), "Scene_Reef");
    EXPECT_EQ(Gameplay::GP_Consts::Get_SCENE_NAME(3), std::nullopt) << "the fill stopped before it";
    EXPECT_EQ(Gameplay::GP_Consts::Get_SCENE_NAME(99), std::nullopt);
}

}  // namespace
}  // namespace gametest
