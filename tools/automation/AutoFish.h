#pragma once
// Automated fishing for the automation tests: during the fight of the fishing battle it holds
// the reel button while the line tension fills at most 0.8 of the bar and lets go above, until
// the battle panel closes; then it releases once more and removes itself.
#include "engine/maths/Vector2.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"

namespace OrlaxEngine {
class Camera;
}

namespace Tools::Automation {

class AutoFish : public OrlaxEngine::Component {
public:
    static constexpr float kReelBelow = 0.8f;  // a fill at or below this keeps the button held

    const OrlaxEngine::Camera* uiCamer = nullptr;
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> BattlePanel;
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> reelIn;
    OrlaxEngine::Vector2 ScreenVec;
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> bar;
    bool barFirstShowFlag = true;

    // Presses or releases the reel button at ScreenVec by the bar's fill.
    void Reel();

protected:
    void Awake() override;
    void Update() override;

private:
    bool PanelShown() const;
};

}  // namespace Tools::Automation
