#pragma once
// The objects of the entry scene: the root "GameRoot", the updater screen "GameUpdater" with its
// panels, labels, bars and dialog, the cameras "UICamera_Front" and "Main Camera" (tagged
// "MainCamera") and "EventSystem". Components are wired before they wake, as a scene file would.
#include "engine/objects/Scene.h"

class GameRoot;
class GameUpdater;

namespace Gameplay {

class EntryScene {
public:
    struct Settings {
        bool useTavrin = false;
        bool LogAudio = false;
    };

    // Registers the scene under GP_Consts::ENTRY_SCENE_NAME.
    static void Register(Settings settings);
    // The whole scene, in the scene being built (else the active scene).
    static GameRoot* Build(const Settings& settings);
    // The updater screen alone.
    static GameUpdater* CreateUpdater();
};

}  // namespace Gameplay
