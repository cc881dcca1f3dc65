#pragma once
// Switches between the demo's five camera rigs: exactly one active at a time. The enumeration's
// order differs from the fields' order (the hook camera is third in one, last in the other);
// SetCamera maps by name, never by position.
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"

namespace DemoGame {

enum class e_DemoCameraType {
    CameraFree = 0,
    CameraLockRod = 1,
    CameraLockHook = 2,
    CameraLockFish = 3,
    CameraBattleFish = 4
};

class DemoCameraCtrl : public OrlaxEngine::Component {
public:
    static DemoCameraCtrl* Instance();

    OrlaxEngine::Ref<OrlaxEngine::Zorvid> CameraFree;
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> CameraLockRod;
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> CameraLockFish;
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> CameraBattleFish;
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> CameraLockHook;

    // Only the rig of that type stays active; a value outside the enumeration leaves none.
    void SetCamera(e_DemoCameraType type);
    void DisableAll();

protected:
    void Awake() override;
};

}  // namespace DemoGame
