/*
 * Runs the loading stage as a coroutine that Enter starts and Exit stops if it is still going.
 * DoLoad works through three steps, each with its own slice of the bar: shader bundle, variant
 * collections, effect templates. The first and last put asynchronous requests into the shared list
 * and await CheckRequests, which empties it while moving the bar; the middle one loads one file
 * per frame itself. The request list, counters, range and label are members, so both routines work
 * on the same values.
 */
#include "game/CGameStateInitialize.h"

#include <algorithm>
#include <stdexcept>

#include "core/events/GameEventManager.h"
#include "core/logging/InternalGA.h"
#include "core/reflection/NumberText.h"
#include "core/util/CoroutineProxy.h"
#include "datapool/DataPoolProxy.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Moldel.h"
#include "engine/runtime/Time.h"
#include "game/CGame.h"
#include "game/GameUpdater.h"
#include "resources/AssetManager.h"
#include "resources/CAssetPathConsts.h"
#include "resources/FileSystem.h"

namespace Gameplay {

using Framework::Asset::AssetManager;
using Framework::Utils::OrlaxEx::CoroutineProxy;
using OrlaxEngine::Routine;

namespace {

// A loading-bar text: "t_panellanguage" of a row of the main table "common_language".
std::string PanelText(int32_t row) {
    auto found = DataPoolProxy::Instance().FindByKey(E_DATA_POOL::MAIN, "common_language", row);
    // A missing row gives an empty label rather than an error.
    return found ? found->MemberOf("t_panellanguage").ToString() : std::string();
}

void Track(std::string_view key) {
    QVSDK::InternalGA::GATrack(key,
                               Framework::NumberToString(OrlaxEngine::Time::realtimeSinceStartup(), true));
}

}  // namespace

CGameStateInitialize::CGameStateInitialize(Framework::SM::StateMachine& machine,
                                           Framework::Utils::NonOrlax::ITuple* instParams)
    : CGameState(machine, instParams),
      preloadBundles{"bundles/b_shader." + std::string(Framework::FileSys::FileSystem::BUNDLE_EXTENSION)} {}

void CGameStateInitialize::Enter(Framework::Utils::NonOrlax::ITuple* enterParams,
                                 std::string_view preStateName) {
    CGameState::Enter(enterParams, preStateName);
    m_loadingCoroutine = CoroutineProxy::Instance()->StartCoroutine(DoLoad());
}

void CGameStateInitialize::Exit(std::string_view nextStateName) {
    CGameState::Exit(nextStateName);
    // Left running after an early state change, DoLoad would still switch the game to GAME at its
    // end.
    if (m_loadingCoroutine.IsRunning()) CoroutineProxy::Instance()->StopCoroutine(m_loadingCoroutine);
    m_loadingCoroutine = {};
    if (GameUpdater* updater = GameUpdater::instance()) {
        if (auto* canvas = updater->canvas.Get()) canvas->SetEnabled(false);
        if (auto* music = updater->bgm.Get()) music->SetEnabled(false);
    }
}

void CGameStateInitialize::ShowProgress(float progress) const {
    if (GameUpdater* updater = GameUpdater::instance()) updater->OnLoadingProgress(progress, requestLable);
}

void CGameStateInitialize::Range(float base, float dest) {
    // Later fractions are mapped into this slice: with 0.25 to 0.75, a step that is half done
    // shows 0.25 + 0.5 * 0.5 = 0.5.
    requestProgressBase = base;
    requestProgressDest = dest;
}

Routine CGameStateInitialize::DoLoad() {
    Track("Internal_gameinit_start");
    requests.clear();
    for (const std::string& bundle : preloadBundles)
        requests.push_back(AssetManager::Instance().LoadBundleAsync(bundle));
    Range(0, 0.25f);
    // Taken before waiting, since CheckRequests erases finished requests and needs the original
    // count as its divisor.
    requestTotal = static_cast<int>(requests.size());
    requestFinishedCount = 0;
    requestLable = PanelText(140);
    co_yield nullptr;

    co_await CheckRequests();
    co_yield nullptr;

    requestLable = PanelText(141);
    Range(0.25f, 0.75f);
    ShowProgress(0.25f);
    co_yield nullptr;

    Track("Internal_before_shader_warmup");
    const std::string countPath = std::string(SVC_FOLDER) + std::string(SVC_COUNT_FILE);
    auto countRequest = AssetManager::Instance().LoadAsset<OrlaxEngine::TextAsset>(countPath);
    auto countText = countRequest ? countRequest->GetAsset<OrlaxEngine::TextAsset>() : nullptr;
    // The count file is required; without it loading stops here with an exception and GAME is not
    // entered.
    if (!countText) throw std::runtime_error("cannot load " + countPath);
    const int32_t n = Framework::ParseInteger<int32_t>(countText->text());
    // Files are numbered from 0, so a count of 3 loads 0, 1 and 2; a count of 0 skips the loop and
    // with it the division by n.
    for (int32_t i = 0; i < n; ++i) {
        const std::string path =
            std::string(SVC_FOLDER) + "OrvaneShadersSVC_" + std::to_string(i) + ".shadervariants";
        auto request = AssetManager::Instance().LoadAsset<OrlaxEngine::ShaderVariantCollection>(path);
        auto collection = request ? request->GetAsset<OrlaxEngine::ShaderVariantCollection>() : nullptr;
        (void)collection;
        const float done = std::clamp(static_cast<float>(i + 1) / static_cast<float>(n), 0.0f, 1.0f);
        ShowProgress(requestProgressBase + done * (requestProgressDest - requestProgressBase));
        co_yield nullptr;
    }
    Track("Internal_after_shader_warmup");
    co_yield nullptr;

    requests.clear();
    for (std::string_view sfx : CAssetPathConsts::COMMON_SFXS)
        requests.push_back(AssetManager::Instance().LoadAssetAsync<OrlaxEngine::Moldel>(sfx));
    Range(0.75f, 1.0f);
    requestTotal = static_cast<int>(requests.size());
    requestFinishedCount = 0;
    requestLable = PanelText(142);
    GameEventManager::Instance().SendEventImmediately(
        "LOAD_STATE_PANELS", {Framework::Value("INITIALIZE"), Framework::Value(false)});
    co_yield nullptr;

    co_await CheckRequests();
    co_yield nullptr;
    co_yield nullptr;

    ShowProgress(1.0f);
    Track("Internal_gameinit_completed");
    if (CGame* game = CGame::Instance()) game->ChangeState(E_Game_State::GAME);
}

Routine CGameStateInitialize::CheckRequests() {
    while (!requests.empty()) {
        // Starts from the requests finished in earlier frames, then adds the rest. With 4
        // requests, 1 finished, 1 at half and 2 at zero: 0.25 + 0.125 = 0.375. An empty list never
        // gets here, so requestTotal is not zero.
        float fraction = static_cast<float>(requestFinishedCount) / static_cast<float>(requestTotal);
        // Walking from the back keeps the indices still to visit valid when an entry is erased.
        for (std::size_t i = requests.size(); i-- > 0;) {
            const auto& request = requests[i];
            // A null request counts as finished: it has no progress to ask for and would otherwise
            // never leave the list.
            if (!request || request->isDone()) {
                requests.erase(requests.begin() + static_cast<std::ptrdiff_t>(i));
                ++requestFinishedCount;
                fraction += 1.0f / static_cast<float>(requestTotal);
            } else {
                fraction += request->progress() / static_cast<float>(requestTotal);
            }
        }
        ShowProgress(requestProgressBase +
                     std::clamp(fraction, 0.0f, 1.0f) * (requestProgressDest - requestProgressBase));
        co_yield nullptr;
    }
}

}  // namespace Gameplay
