/*
 * Turns pointer, touch, key and mouse input into button, swipe, long-press and return events, and
 * passes some of them on to other UI objects. Most widgets only record state in their pointer
 * handlers and do the timing or the visuals in Update. Forwarding widgets raycast at the event's
 * position and hand the event to an object other than their own. The return receivers share one
 * list and one bus handler, so a return event reaches a single button. The input module at the end
 * chooses between touch and mouse each frame.
 */
#include "presentation/widgets/PointerWidgets.h"

#include <algorithm>
#include <vector>

#include "engine/animation/Tweens.h"
#include "engine/events/EventSystem.h"
#include "engine/events/ExecuteEvents.h"
#include "engine/events/Input.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/Time.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UIRectTransform.h"

using OrlaxEngine::Input;
using OrlaxEngine::Vector2;
using OrlaxEngine::Zorvid;
using OrlaxEngine::EventSystems::BaseEventData;
using OrlaxEngine::EventSystems::EventSystem;
using OrlaxEngine::EventSystems::ExecuteEvents;
using OrlaxEngine::EventSystems::PointerEventData;
using OrlaxEngine::EventSystems::RaycastResult;

namespace {

// Every UI hit at the event's position, nearest first; none without an event system.
std::vector<RaycastResult> HitsAt(const PointerEventData& eventData) {
    std::vector<RaycastResult> hits;
    if (EventSystem* es = EventSystem::current()) es->RaycastAll(eventData, hits);
    return hits;
}

}  // namespace

namespace UI {

// ---- VirtualButton ----

void VirtualButton::Awake() {
    // The one-frame flags are cleared at the end of the frame, so that an Update in the same frame
    // can still read them whatever the update order.
    m_endOfFrame = OrlaxEngine::Player::Current().endOfFrame().Add([this] { EndOfFrame(); });
}

void VirtualButton::OnDestroy() {
    // The handler captures this, so it must not outlive the component.
    if (m_endOfFrame) OrlaxEngine::Player::Current().endOfFrame().Remove(m_endOfFrame);
    m_endOfFrame = 0;
}

// Only the momentary flags are cleared; isHold and isHover last until their own events end them.
void VirtualButton::EndOfFrame() {
    isDown = false;
    isUp = false;
    isClick = false;
}

float VirtualButton::cdProgress() const {
    // The image's fill is the only store for the progress: without an image a written value is
    // lost and reading gives zero.
    const OrlaxEngine::UI::Image* image = cdImage.Get();
    return image ? image->fillAmount() : 0.0f;
}

void VirtualButton::SetCdProgress(float value) {
    if (OrlaxEngine::UI::Image* image = cdImage.Get()) image->SetFillAmount(value);
}

OrlaxEngine::RectTransform* VirtualButton::rectTransform() const {
    return GetComponent<OrlaxEngine::RectTransform>();
}

void VirtualButton::OnPointerDown(PointerEventData& eventData) {
    if (!isInteractable) return;
    isDown = true;
    isHold = true;
    _touchId = eventData.pointerId;
    // A copy is kept because SetInteractable may need to end this press long after the event
    // itself is gone.
    _lastPressedData = eventData;
    OnButtonDown.Invoke(this, eventData);
}

void VirtualButton::OnPointerUp(PointerEventData& eventData) {
    if (!isInteractable) return;
    // isUp is raised for any finger. If finger 1 and then finger 2 press, _touchId is 2: lifting 1
    // keeps the hold, lifting 2 ends it.
    isUp = true;
    // Another finger's lift leaves the press of the one that pressed last.
    isHold = isHold && eventData.pointerId != _touchId;
    OnButtonUp.Invoke(this, eventData);
}

void VirtualButton::OnPointerClick(PointerEventData& eventData) {
    if (!isInteractable) return;
    isClick = true;
    OnButtonClick.Invoke(this, eventData);
}

void VirtualButton::OnPointerEnter(PointerEventData& eventData) {
    if (!isInteractable) return;
    isHover = true;
    OnButtonEnter.Invoke(this, eventData);
}

void VirtualButton::OnPointerExit(PointerEventData& eventData) {
    if (!isInteractable) return;
    isHover = false;
    OnButtonExit.Invoke(this, eventData);
}

void VirtualButton::SetInteractable(bool interactable) {
    if (interactable == isInteractable) return;
    // A held press has to be ended here, because OnPointerUp ignores events once the button is not
    // interactable.
    if (isHold && !interactable) {
        // The press ends as if released where it began.
        isDown = false;
        isUp = true;
        isHold = false;
        isClick = true;
        // Listeners get a copy, so they cannot alter the stored press.
        PointerEventData data = _lastPressedData;
        OnButtonUp.Invoke(this, data);
        OnButtonClick.Invoke(this, data);
    }
    // Changed only after the events, so listeners still see the button as interactable.
    isInteractable = interactable;
}

void VirtualButton::Update() {
    if (OrlaxEngine::UI::Image* image = targetGraphic.Get()) {
        // A hold outranks the disabled look, which outranks the hover look; with none of them the
        // override is removed.
        if (isHold)
            image->overrideSprite = pressedSprite;
        else if (!isInteractable)
            image->overrideSprite = disabledSprite;
        else
            image->overrideSprite = isHover ? highlightedSprite : nullptr;
    }
    if (Zorvid* on = onObj.Get()) on->SetActive(isOn);
    if (Zorvid* off = offObj.Get()) off->SetActive(!isOn);
}

// ---- DragDir ----

void DragDir::OnBeginDrag(PointerEventData&) {
    deltaValue = {};
}

void DragDir::OnEndDrag(PointerEventData&) {
    deltaValue = {};
}

void DragDir::OnDrag(PointerEventData& eventData) {
    if (!IsDrag) {
        // The first movement opens a time window; the swipe must be completed before it runs out.
        IsDrag = true;
        DragTimer = DragTimeLength;
    }
    deltaValue += eventData.delta;
    // DragLength is compared with the squared distance, so a value of 100 asks for more than 10
    // units. Summed movement of (3, 8) gives 73 and waits; (6, 16) gives 292 and goes on.
    if (deltaValue.sqrMagnitude() <= DragLength) return;
    IsDrag = false;
    // DirValue is compared with a unit vector's parts, vertical first: with 0.5, a diagonal of
    // (0.8, 0.6) counts as up, not right.
    const Vector2 d = deltaValue.magnitude() > 0.00001f ? deltaValue.normalized() : Vector2();
    // The first direction that holds decides, even when nobody listens to it.
    SwipeEvent* swipe = d.y > DirValue    ? &OnUp
                        : d.y < -DirValue ? &OnDown
                        : d.x > DirValue  ? &OnRight
                        : d.x < -DirValue ? &OnLeft
                                          : nullptr;
    if (swipe) swipe->Invoke(this, eventData);
    DragTimer = 0;
    // Starting from zero again lets one long drag produce several swipes.
    deltaValue = {};
}

void DragDir::Update() {
    if (DragTimer <= 0) return;
    DragTimer -= OrlaxEngine::Time::deltaTime();
    if (DragTimer < 0) {
        // Too slow: the distance so far is dropped, and the next drag event opens a new window.
        IsDrag = false;
        deltaValue = {};
    }
}

// ---- GamePadBtn ----

void GamePadBtn::Update() {
    if (!enable || BtnName.empty()) return;
    // If the button goes down and up within one frame, only the down event is sent.
    if (Input::GetButtonDown(BtnName))
        OnButtonDown.Invoke(this);
    else if (Input::GetButtonUp(BtnName))
        OnButtonUp.Invoke(this);
}

// ---- EventPenetrate ----

template <class H>
void EventPenetrate::Forward(PointerEventData& eventData) {
    // Sends the event, as handler type H, to the nearest hit object with the target name; without
    // a name nothing is forwarded.
    if (TargetName.empty()) return;
    for (const RaycastResult& hit : HitsAt(eventData)) {
        Zorvid* z = hit.zorvid.Get();
        // Its own object would take the event again, and again.
        if (!z || z == zorvid() || z->name() != TargetName) continue;
        ExecuteEvents::Execute<H>(z, eventData);
        // Further objects of the same name behind this one get nothing.
        return;
    }
}

void EventPenetrate::OnPointerDown(PointerEventData& eventData) {
    Forward<OrlaxEngine::EventSystems::IPointerDownHandler>(eventData);
}
void EventPenetrate::OnPointerUp(PointerEventData& eventData) {
    Forward<OrlaxEngine::EventSystems::IPointerUpHandler>(eventData);
}
void EventPenetrate::OnPointerClick(PointerEventData& eventData) {
    Forward<OrlaxEngine::EventSystems::IPointerClickHandler>(eventData);
}

}  // namespace UI

// ---- CUIEventTrigger ----

CUIEventTrigger* CUIEventTrigger::Get(Zorvid* zorvid) {
    if (!zorvid) return nullptr;
    // An existing trigger is reused, so callers asking for the same object share its callbacks.
    if (auto* t = zorvid->GetComponent<CUIEventTrigger>()) return t;
    return zorvid->AddComponent<CUIEventTrigger>();
}

void CUIEventTrigger::OnPointerDown(PointerEventData&) {
    // Only the flag is set here; Update measures the press and decides between a click and a long
    // press.
    isPressedDown = true;
}

void CUIEventTrigger::OnPointerUp(PointerEventData&) {
    isPressedDown = false;
}

void CUIEventTrigger::OnDrag(PointerEventData& eventData) {
    if (OnEventDrag) OnEventDrag(eventData);
}

void CUIEventTrigger::Update() {
    if (isPressedDown) {
        pressedTime += OrlaxEngine::Time::deltaTime();
        // isCalledPressed limits the long-press start call to one per press.
        if (pressedTime > kLongPress && !isCalledPressed) {
            isCalledPressed = true;
            if (OnEventPressed) OnEventPressed(true, zorvid());
        }
        return;
    }
    // Time left over while nothing is pressed means the press has just ended; zero means idle.
    if (pressedTime <= 0) return;
    // Without a long-press listener a press of any length counts as a click. Otherwise a long one
    // reports its end with false and gives no click.
    if (pressedTime < kLongPress || !OnEventPressed) {
        if (OnEventClick) OnEventClick(zorvid());
    } else {
        OnEventPressed(false, zorvid());
    }
    pressedTime = 0;
    isCalledPressed = false;
}

// ---- TransimButton ----

void TransimButton::OnPointerClick(PointerEventData& eventData) {
    // The button's own click comes first, then the one underneath.
    Button::OnPointerClick(eventData);
    for (const RaycastResult& hit : HitsAt(eventData)) {
        Zorvid* z = hit.zorvid.Get();
        if (!z || z == zorvid()) continue;
        auto* below = z->GetComponent<OrlaxEngine::UI::Button>();
        if (below && below->enabled() && below->interactable) below->onClick.Invoke();
        // The search stops at the nearest other object, even when it has no button or a disabled
        // one, so the click does not fall through several layers.
        return;
    }
}

// ---- ReturnButtonReceiver ----

namespace {

// Live receivers in the order they started; the last is the newest.
std::vector<ReturnButtonReceiver*>& Receivers() {
    static std::vector<ReturnButtonReceiver*> receivers;
    return receivers;
}
// Frame in which a right click last sent the return event; -1 matches no frame.
int g_postedFrame = -1;

}  // namespace

// One bus handler for all receivers, so that each return event picks exactly one of them,
// however the press changes which receivers are live.
void ReturnButtonReceiver::OnReturnEvent(const Framework::ValueArray& args) {
    // Walks from the newest receiver to the oldest and skips those that are inactive or have no
    // button.
    const auto& all = Receivers();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->Eligible()) {
            (*it)->BtnClick(args);
            // Leaving at once matters beyond picking one receiver: the click may add or destroy
            // receivers, which would invalidate the iterator.
            return;
        }
}

void ReturnButtonReceiver::Awake() {
    btn = GetComponent<OrlaxEngine::UI::Button>();
}

void ReturnButtonReceiver::Start() {
    handle = GameEventHandler::Bind<&ReturnButtonReceiver::OnReturnEvent>();
    // Only the first receiver registers the handler. All of them bind the same static function, so
    // whichever goes last can remove it with its own handle.
    if (Receivers().empty()) GameEventManager::Instance().RegisterEvent(kReturnEvent, handle);
    Receivers().push_back(this);
}

void ReturnButtonReceiver::OnDestroy() {
    auto& all = Receivers();
    auto it = std::find(all.begin(), all.end(), this);
    // A receiver destroyed before its Start was never listed and has nothing to undo.
    if (it == all.end()) return;
    all.erase(it);
    if (!all.empty()) return;
    GameEventManager::Instance().RemoveEvent(kReturnEvent, handle);
    g_postedFrame = -1;  // frame numbers start over with another player
}

bool ReturnButtonReceiver::Eligible() const {
    return isActiveAndEnabled() && btn.Get() != nullptr;
}

void ReturnButtonReceiver::BtnClick(const Framework::ValueArray&) {
    if (!btn) return;
    BaseEventData submit;
    // The press goes through the submit event, so the object's submit handlers react as they would
    // to a keyboard submit.
    ExecuteEvents::Execute<OrlaxEngine::EventSystems::ISubmitHandler>(zorvid(), submit);
}

void ReturnButtonReceiver::Update() {
    // Mouse button 1 is the right one.
    if (!CheckMouseButton || !Input::GetMouseButtonDown(1)) return;
    // One return per click, however many receivers see it.
    const int frame = OrlaxEngine::Time::frameCount();
    // With two receivers in frame 120, the first stores 120 and sends the event; the second finds
    // the same number and stops.
    if (frame == g_postedFrame) return;
    g_postedFrame = frame;
    GameEventManager::Instance().SendEvent(kReturnEvent);
}

// ---- ItemAlpha01 ----

void ItemAlpha01::Awake() {
    canvasGroup = GetComponent<OrlaxEngine::UI::CanvasGroup>();
    // A fade of zero seconds puts the group at its normal alpha from the start.
    FadeTo(normalAlpha, 0);
}

void ItemAlpha01::FadeTo(float alpha, float seconds) {
    // The running fade is stopped first, or two tweens would write the same alpha.
    if (tweener) tweener->Kill();
    tweener = nullptr;
    if (OrlaxEngine::UI::CanvasGroup* group = canvasGroup.Get())
        tweener = OrlaxEngine::Tweening::Tweens::DOFade(group, alpha, seconds);
}

void ItemAlpha01::OnDrag(PointerEventData&) {
    // Drag events keep coming while the pointer moves; only the first may start the fade, or it
    // would restart each time.
    if (isDraging) return;
    isDraging = true;
    FadeTo(selectedAlpha, normal2SelectedT);
}

void ItemAlpha01::OnPointerUp(PointerEventData&) {
    // A press that never became a drag has not changed the alpha, so there is nothing to fade
    // back.
    if (!isDraging) return;
    isDraging = false;
    FadeTo(normalAlpha, selected2NormalT);
}

// ---- ReturnKeyTriggersButton ----

namespace OrlaxEngine::UI {

void ReturnKeyTriggersButton::Start() {
    _system = EventSystems::EventSystem::current();
}

void ReturnKeyTriggersButton::OnSubmit(EventSystems::BaseEventData&) {
    Button* b = button.Get();
    if (!b) return;
    // The button is made to look hovered before the click; the coroutine sends the matching exit
    // later.
    if (highlight) {
        EventSystems::PointerEventData enter;
        ExecuteEvents::Execute<EventSystems::IPointerEnterHandler>(b->zorvid(), enter);
    }
    EventSystems::PointerEventData click;
    ExecuteEvents::Execute<EventSystems::IPointerClickHandler>(b->zorvid(), click);
    if (highlight) StartCoroutine(RemoveHighlight());
}

Routine ReturnKeyTriggersButton::RemoveHighlight() {
    co_yield WaitForSeconds{highlightDuration};
    // The button is looked up again because it may have been destroyed during the wait, for
    // example by its own click.
    if (Button* b = button.Get()) {
        EventSystems::PointerEventData exit;
        ExecuteEvents::Execute<EventSystems::IPointerExitHandler>(b->zorvid(), exit);
    }
}

}  // namespace OrlaxEngine::UI

// ---- BrennicWithMultitouchSwitch ----

namespace OrlaxEngine::EventSystems {

bool BrennicWithMultitouchSwitch::ProcessTouchEvents() {
    const std::vector<Touch> touches = Input::touches();  // handlers may change the input
    for (const Touch& t : touches) {
        if (t.type != TouchType::Indirect) {
            ProcessTouch(t);
            // The pointer is dropped only after its last event was processed, so a later touch
            // with the same finger id starts afresh.
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) m_pointers.erase(t.fingerId);
        }
        // This stands outside the test for indirect touches: with multitouch off only the first
        // touch in the list is looked at, whatever its type.
        if (!m_EnableMultitouch) break;
    }
    // Indirect touches count here too, so a frame that holds only those still reports touch input.
    return !touches.empty();
}

void BrennicWithMultitouchSwitch::Process() {
    // The mouse is read only in frames without touches, while navigation is processed in each
    // frame.
    if (!ProcessTouchEvents() && Input::mousePresent()) ProcessMouse();
    ProcessNavigation();
}

}  // namespace OrlaxEngine::EventSystems
