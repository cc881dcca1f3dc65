/*
 * Builds the entry scene in code. Register hands the scene manager a builder, and Build makes the
 * updater screen, the cameras and the event system, then the root object that later finds them by
 * name or tag. The updater screen and the root are put together inactive and switched on last.
 */
#include "game/EntryScene.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/objects/SceneManager.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UIText.h"
#include "game/GP_Consts.h"
#include "game/GameRoot.h"
#include "game/GameUpdater.h"

namespace Gameplay {

using OrlaxEngine::Zorvid;

namespace {

// Components wake when their object first becomes active: build under an inactive root, wire,
// then activate the root.
Zorvid* Child(Zorvid* parent, std::string name, bool active = true) {
    Zorvid* z = Zorvid::Create(std::move(name));
    // Without a parent the object stays at the top level of the scene.
    if (parent) z->transform()->SetParent(parent->transform(), false);
    z->SetActive(active);
    return z;
}

OrlaxEngine::UI::Text* Label(Zorvid* parent, std::string name, bool active = true) {
    return Child(parent, std::move(name), active)->AddComponent<OrlaxEngine::UI::Text>();
}

}  // namespace

GameUpdater* EntryScene::CreateUpdater() {
    Zorvid* root = Child(nullptr, "GameUpdater", false);
    auto* updater = root->AddComponent<GameUpdater>();
    updater->canvas = root->AddComponent<OrlaxEngine::UI::Canvas>();
    updater->bgm = root->AddComponent<OrlaxEngine::AudioSource>();
    // Objects created inactive here stay hidden when the root is switched on; the logo, the
    // dialog, its yes/no style and the touch label start that way.
    updater->logo = Child(root, "logo", false);
    updater->panel_go = Child(root, "panel_go");

    Zorvid* update = Child(root, "panel_update");
    updater->panel_update = update;
    updater->label_update_progress = Label(update, "label_update_progress");
    updater->tips_update = Label(update, "tips_update");
    updater->update_progress_bar_total = Child(update, "update_progress_bar_total")->transform();
    updater->update_progress_bar_single = Child(update, "update_progress_bar_single")->transform();

    Zorvid* loading = Child(root, "panel_loading");
    updater->panel_loading = loading;
    updater->label_loading_progress = Label(loading, "label_loading_progress");
    updater->tips_loading = Label(loading, "tips_loading");
    updater->loading_progress_bar = Child(loading, "loading_progress_bar")->transform();

    Zorvid* dialog = Child(root, "dialogRoot", false);
    updater->dialogRoot = dialog;
    Zorvid* ok = Child(dialog, "dialogStyleOk");
    updater->dialogStyleOk = ok;
    updater->dialogStyleYesNo = Child(dialog, "dialogStyleYesNo", false);
    updater->dialogBtnOk = Child(ok, "dialogBtnOk")->AddComponent<OrlaxEngine::UI::Button>();
    updater->dialogContent = Label(dialog, "dialogContent");
    updater->touchScreen = Label(root, "touchScreen", false);

    // By now the references the updater holds are set, so its wake-up code can use them.
    root->SetActive(true);
    return updater;
}

GameRoot* EntryScene::Build(const Settings& settings) {
    CreateUpdater();
    // GameRoot::DoStart looks up this camera, the updater and the event system by these exact
    // names and throws when one is missing, so a rename must be made in both places.
    Child(nullptr, "UICamera_Front")->AddComponent<OrlaxEngine::Camera>();
    Zorvid* mainCamera = Child(nullptr, "Main Camera");
    // The root searches for this tag, not for the object's name.
    mainCamera->SetTag("MainCamera");
    mainCamera->AddComponent<OrlaxEngine::Camera>();
    Child(nullptr, "EventSystem");

    Zorvid* rootObject = Child(nullptr, "GameRoot", false);
    auto* root = rootObject->AddComponent<GameRoot>();
    // Set before activation because GameRoot::Awake reads both fields.
    root->useTavrin = settings.useTavrin;
    root->LogAudio = settings.LogAudio;
    rootObject->SetActive(true);
    return root;
}

void EntryScene::Register(Settings settings) {
    // The settings are captured by value, since the builder can run after this call has returned.
    OrlaxEngine::SceneManager::RegisterScene(std::string(GP_Consts::ENTRY_SCENE_NAME),
                                             [settings](OrlaxEngine::Scene) { Build(settings); });
}

}  // namespace Gameplay
