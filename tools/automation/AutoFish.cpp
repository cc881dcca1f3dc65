/*
 * Plays the tension fight with synthetic pointer events: Awake looks up the scene objects and
 * fixes the press position, then Update has Reel compare the bar's fill with the threshold and
 * send a press or a release. A first-show flag holds this back until the panel has opened once, so
 * a panel still closed at the start is not taken for the end of the fight.
 */
#include "tools/automation/AutoFish.h"

#include "engine/events/EventData.h"
#include "engine/events/EventHandlers.h"
#include "engine/events/EventSystem.h"
#include "engine/events/ExecuteEvents.h"
#include "engine/objects/Transform.h"
#include "engine/ui/UIImage.h"
#include "tools/automation/Locate.h"

namespace Tools::Automation {

using namespace OrlaxEngine;
using namespace OrlaxEngine::EventSystems;

void AutoFish::Awake() {
    uiCamer = Locate::FindCamera(Locate::DEFAULT_CAMERA);
    reelIn = Zorvid::Find("UICanvas/Default/BattlePanel/btn_cast");
    BattlePanel = Zorvid::Find("UICanvas/Default/BattlePanel");
    bar = Zorvid::Find("UICanvas/Default/BattlePanel/FishHUD/hud_tension/bar");
    if (Zorvid* button = reelIn.Get())
        ScreenVec = Locate::UIPointToScreenPoint(uiCamer, button->transform()->position());
    barFirstShowFlag = true;
}

bool AutoFish::PanelShown() const {
    const Zorvid* panel = BattlePanel.Get();
    return panel && panel->activeSelf();
}

void AutoFish::Update() {
    if (barFirstShowFlag) {
        if (!bar.Get() || !PanelShown()) return;
        barFirstShowFlag = false;
    }
    Reel();
    if (!PanelShown()) {
        PointerEventData release;
        ExecuteEvents::Execute<IPointerUpHandler>(reelIn.Get(), release);
        Object::Destroy(this);
    }
}

void AutoFish::Reel() {
    PointerEventData data;
    data.position = ScreenVec;
    const Zorvid* tension = bar.Get();
    const auto* image = tension ? tension->GetComponent<UI::Image>() : nullptr;
    // A fill of exactly kReelBelow still presses; a missing bar or image takes the release branch.
    if (image && image->fillAmount() <= kReelBelow) {
        ExecuteEvents::Execute<IPointerDownHandler>(reelIn.Get(), data);
    } else {
        ExecuteEvents::Execute<IPointerUpHandler>(reelIn.Get(), data);
    }
}

}  // namespace Tools::Automation
