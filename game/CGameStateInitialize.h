#pragma once
// The loading state entered by CGame::Init: preloads the shader bundle, loads the shader-variant
// collections one per frame and the common effect templates while the updater screen shows a
// loading bar, then changes to GAME. Leaving it hides the updater screen and stops its music.
#include <array>
#include <string>
#include <vector>

#include "core/statemachine/E_Game_State.h"
#include "engine/runtime/Coroutine.h"
#include "engine/runtime/Routine.h"
#include "game/CGameState.h"
#include "resources/IAssetRequest.h"

namespace Gameplay {

class CGameStateInitialize : public CGameState {
public:
    static constexpr std::string_view SVC_FOLDER = "Assets/OrvaneUrpGraphics/ShaderVariantsCollection/";
    static constexpr std::string_view SVC_COUNT_FILE = "OrvaneShadersSVCNumber.txt";

    CGameStateInitialize(Framework::SM::StateMachine& machine,
                         Framework::Utils::NonOrlax::ITuple* instParams);

    std::string_view Name() const override { return E_Game_State::INITIALIZE; }
    void Dispose() override {}
    void Enter(Framework::Utils::NonOrlax::ITuple* enterParams, std::string_view preStateName) override;
    void Exit(std::string_view nextStateName) override;

    OrlaxEngine::Coroutine m_loadingCoroutine;
    std::array<std::string, 1> preloadBundles;
    std::vector<Framework::Asset::AssetRequestPtr> requests;
    int requestTotal = 0;
    int requestFinishedCount = 0;
    float requestProgressBase = 0;
    float requestProgressDest = 0;
    std::string requestLable;

private:
    OrlaxEngine::Routine DoLoad();
    OrlaxEngine::Routine CheckRequests();
    void ShowProgress(float progress) const;
    void Range(float base, float dest);
};

}  // namespace Gameplay
