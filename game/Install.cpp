#include "game/Install.h"

#include <optional>
#include <string>

#include "core/extensions/ResolutionFitter.h"
#include "core/settings/GP_Prefs.h"
#include "core/util/NativeUtil.h"
#include "core/util/TavrinManager.h"
#include "core/util/TavrinUtil.h"
#include "core/xml/CDataHelper.h"
#include "engine/objects/Zorvid.h"
#include "game/CGame.h"
#include "game/GP_Consts.h"
#include "gameplay/Install.h"
#include "graphics/Install.h"
#include "graphics/PostProcessFeatures.h"
#include "graphics/ScreenUtility.h"
#include "net/NetworkManager.h"
#include "presentation/Install.h"
#include "presentation/effects/ParticleHelpers.h"
#include "presentation/scene/SceneMan.h"
#include "resources/CTextLoader.h"
#include "resources/DownloadManager.h"
#include "script/LuaScriptMgr.h"
#include "scriptapi/Install.h"
#include "scriptapi/UtilServices.h"
#include "sdk/Install.h"
#include "tools/Install.h"
#include "tools/debug/SceneTestComponents.h"

using Framework::InstallPhase;
using Gameplay::CGame;

namespace Game {

namespace {

// What the scripts' Util reaches of the game object, the resolution fit, the device and the
// automation server.
void InstallScriptServices() {
    using Framework::Utils::OrlaxEx::ResolutionFitter;
    Orvane::Lua::UtilServices& services = Orvane::Lua::UtilServices::Instance();
    services.display.ResolutionFitType = [] { return ResolutionFitter::GetCurrentResolutionTypeInt(); };
    services.display.ResolutionScale = [] { return CGame::resolutionScale; };
    services.display.GetResolutionSize = [](int type) {
        using Orvane::Graphics::Resolution::CameraResolution;
        const CameraResolution r = type == 0   ? CameraResolution::SD
                                   : type == 1 ? CameraResolution::HD
                                   : type == 2 ? CameraResolution::FULLHD
                                               : CameraResolution::None;
        const auto [w, h] = Orvane::Graphics::Resolution::ScreenUtility::GetResolutionSize(r);
        return OrlaxEngine::Vector2(static_cast<float>(w), static_cast<float>(h));
    };
    services.display.FitScreenAspect = [](int width, int height, int maxWidth, int maxHeight) {
        const auto [w, h] =
            Orvane::Graphics::Resolution::ScreenUtility::FitScreenAspect(width, height, maxWidth, maxHeight);
        return OrlaxEngine::Vector2(static_cast<float>(w), static_cast<float>(h));
    };
    services.display.ShowSplash = [] {
        if (auto* m = Orvane::Experimental::SimpleScreenWaterManager::Instance) m->ShowSplash();
    };
    services.display.ShowSplashDecay = [](float decay) {
        if (auto* m = Orvane::Experimental::SimpleScreenWaterManager::Instance) m->ShowSplashDecay(decay);
    };
    services.game.NotiCenter = []() -> Framework::Noti::NotiCenter* {
        CGame* game = CGame::Instance();
        return game ? &game->notiCenter : nullptr;
    };
    services.game.TavrinLog = [](const std::string& text) {
        if (OrlaxEngine::Zorvid* go = OrlaxEngine::Zorvid::Find(ThirdSDK::TavrinUtil::OBJECT_NAME))
            if (auto* manager = go->GetComponent<TavrinManager>()) manager->msgQuene.push_back(text);
    };
    services.sdk.CurrentThermalStatus = [] { return NativeUtil::CurrentThermalStatus(); };
}

void RemoveScriptServices() {
    Orvane::Lua::UtilServices& services = Orvane::Lua::UtilServices::Instance();
    services.display.ResolutionFitType = nullptr;
    services.display.ResolutionScale = nullptr;
    services.display.GetResolutionSize = nullptr;
    services.display.FitScreenAspect = nullptr;
    services.display.ShowSplash = nullptr;
    services.display.ShowSplashDecay = nullptr;
    services.game = {};
    services.sdk.CurrentThermalStatus = nullptr;
}

// The lower layers' readers of upper ones: the XML data files come through the text loader, the
// per-character preferences take the character the scripts are logged in as.
void InstallSources() {
    CDataHelper::SetTextSource({
        [](std::string_view path) -> std::optional<std::string> {
            std::string text = Framework::Asset::CTextLoader::LoadAllText(path);
            if (text.empty()) return std::nullopt;  // the loader has no such text
            return text;
        },
        [](std::string_view path) { Framework::Asset::CTextLoader::UnloadFile(path); },
    });
    Gameplay::GP_Prefs::SetCharIdSource([]() -> std::string {
        // No Lua host yet: asking the manager would create it.
        if (!Orvane::Lua::LuaScriptMgr::GetMainState()) return "none";
        return Orvane::Lua::LuaScriptMgr::Instance().GetCharID();
    });
    Framework::SceneMgr::SceneMan::SetSceneNameLookup(&Gameplay::GP_Consts::Get_SCENE_NAME);
    Framework::Test::SceneManTest::loadSceneBackground = [](const std::string& scene, bool fromBundle) {
        return Framework::SceneMgr::SceneMan::Instance().LoadSceneBackground(scene, fromBundle);
    };
    Framework::Sfx::SetGameTimeScaleSource([] {
        CGame* game = CGame::Instance();
        return game ? game->totalTimeScaleWithPaused() : 1.0f;
    });
    // The download manager cannot see the network layer; it asks through this hook.
    Orvane::NetworkDownloader::DownloadManager::SetCarrierDataNetworkSource(
        [] { return Orvane::Network::NetworkManager::IsCarrierDataNetwork.load(); });
}

void RemoveSources() {
    Orvane::NetworkDownloader::DownloadManager::SetCarrierDataNetworkSource(nullptr);
    Framework::Sfx::SetGameTimeScaleSource(nullptr);
    Framework::Test::SceneManTest::loadSceneBackground = nullptr;
    Framework::SceneMgr::SceneMan::SetSceneNameLookup(nullptr);
    Gameplay::GP_Prefs::SetCharIdSource(nullptr);
    CDataHelper::SetTextSource({});
}

}  // namespace

void Install(InstallPhase phase) {
    if (phase != InstallPhase::BeforeScripts) return;
    InstallScriptServices();
    InstallSources();
}

void Uninstall(InstallPhase phase) {
    if (phase != InstallPhase::BeforeScripts) return;
    RemoveSources();
    RemoveScriptServices();
}

std::vector<Framework::ModuleInstaller::Module> StartupModules() {
    return {
        {"scriptapi", &Orvane::Lua::Api::Install, &Orvane::Lua::Api::Uninstall},
        {"graphics", &Orvane::Graphics::Install, &Orvane::Graphics::Uninstall},
        {"presentation", &Presentation::Install, &Presentation::Uninstall},
        {"gameplay", &Gameplay::Install, &Gameplay::Uninstall},
        {"sdk", &SDKFramework::Install, &SDKFramework::Uninstall},
        {"tools", &Tools::Install, &Tools::Uninstall},
        {"game", &Game::Install, &Game::Uninstall},
    };
}

}  // namespace Game
