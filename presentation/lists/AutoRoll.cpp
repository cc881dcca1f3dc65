/*
 * Each frame, while rolling is switched on, compares the pointer's height with two screen
 * thresholds, the bottom one first, and shifts the scroll view on the same object by moveSpeed.
 */
#include "presentation/lists/AutoRoll.h"

#include "engine/events/Input.h"
#include "engine/objects/Zorvid.h"
#include "engine/ui/UIScrollRect.h"

void AutoRoll::Start() {
    scroll = zorvid()->GetComponent<OrlaxEngine::UI::ScrollRect>();
}

void AutoRoll::Update() {
    OrlaxEngine::UI::ScrollRect* view = scroll.Get();
    if (!openAutoRoll || !view) return;
    const float py = OrlaxEngine::Input::mousePosition().y;
    speed = py <= bottomEdgeDistance ? -moveSpeed : py >= topEdgeDistance ? moveSpeed : 0.0f;
    view->SetVerticalNormalizedPosition(view->verticalNormalizedPosition() + speed);
}
