/*
 * Process turns the current input into pointer and navigation events. For each touch, or else for
 * the mouse, the pointer's stored data is fetched, updated and raycast, and the hit object feeds
 * the press, drag and hover steps. What a press starts can outlast a frame, so the pressed object,
 * drag target and hovered object stay in m_pointers until a later call ends them. The raycast must
 * come before the press step, which copies its result. Navigation runs last and needs a selected
 * object.
 */
#include "engine/events/InputModule.h"

#include <cmath>

#include "engine/events/EventSystem.h"
#include "engine/events/ExecuteEvents.h"
#include "engine/runtime/Time.h"

namespace OrlaxEngine::EventSystems {
namespace {

constexpr float kDoubleClickSeconds = 0.3f;

std::vector<Zorvid*> Chain(Zorvid* z) {
    std::vector<Zorvid*> out;
    for (Transform* t = z ? z->transform() : nullptr; t; t = t->parent()) out.push_back(t->zorvid());
    return out;
}

bool Contains(const std::vector<Zorvid*>& v, Zorvid* z) {
    return std::find(v.begin(), v.end(), z) != v.end();
}

}  // namespace

// Looked up on this module's own object. Callers cope with null: no hits, no selection change, a
// drag threshold of 10 and no navigation.
EventSystem* BaseInputModule::eventSystem() const {
    return GetComponent<EventSystem>();
}

PointerEventData& BaseInputModule::PointerData(int pointerId) {
    auto [it, fresh] = m_pointers.try_emplace(pointerId);
    if (fresh) it->second.pointerId = pointerId;
    it->second.Reset();
    return it->second;
}

const PointerEventData* BaseInputModule::GetLastPointerEventData(int pointerId) const {
    auto it = m_pointers.find(pointerId);
    return it == m_pointers.end() ? nullptr : &it->second;
}

bool BaseInputModule::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* d = GetLastPointerEventData(pointerId);
    return d && d->pointerEnter.Get() != nullptr;
}

Zorvid* BaseInputModule::RaycastTop(PointerEventData& data) {
    std::vector<RaycastResult> hits;
    if (EventSystem* es = eventSystem()) es->RaycastAll(data, hits);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    return data.pointerCurrentRaycast.zorvid.Get();
}

// Going from root/A/B to root/C exits B, then A, stops at root and enters C. Going from a child to
// its parent only exits the child, since the parent is in both chains.
void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, Zorvid* newEnter) {
    Zorvid* old = data.pointerEnter.Get();
    if (old == newEnter) return;
    const std::vector<Zorvid*> oldChain = Chain(old), newChain = Chain(newEnter);
    for (Zorvid* z : oldChain) {
        if (Contains(newChain, z)) break;
        ExecuteEvents::Execute<IPointerExitHandler>(z, data);
        std::erase_if(data.hovered, [z](const Ref<Zorvid>& h) { return h.Get() == z || !h; });
    }
    // Set between the two loops: exit handlers still see the old object in the data, enter
    // handlers the new one.
    data.pointerEnter = newEnter;
    for (Zorvid* z : newChain) {
        if (Contains(oldChain, z)) break;
        data.hovered.emplace_back(z);
        ExecuteEvents::Execute<IPointerEnterHandler>(z, data);
    }
}

// A press and a release in the same frame are both handled, press first, so a quick tap still
// gives down, up and click.
void BaseInputModule::ProcessPress(PointerEventData& data, Zorvid* current, bool pressed, bool released) {
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = {};
        data.dragging = false;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        if (EventSystem* es = eventSystem()) {
            // Pressing elsewhere moves the selection to what can be selected there, or clears it.
            Zorvid* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(current);
            if (selectable != es->currentSelectedGameObject()) es->SetSelectedGameObject(selectable);
        }
        Zorvid* press = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(current, data);
        // An object that handles only clicks still counts as pressed; otherwise the release would
        // have nothing to match against the click handler.
        if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        const float now = Time::unscaledTime();
        if (press && press == data.pointerPress.Get() && now - data.clickTime < kDoubleClickSeconds)
            ++data.clickCount;
        else
            data.clickCount = 1;
        data.clickTime = now;
        data.pointerPress = press;
        data.rawPointerPress = current;
        data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
        if (data.pointerDrag)
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(data.pointerDrag.Get(), data);
    }
    if (released) {
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), data);
        Zorvid* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
        // Handlers are compared, not raw hits: pressing a button's label and releasing on its icon
        // is a click when both resolve to the button. A drop is considered only when there is no
        // click.
        if (data.pointerPress && data.pointerPress.Get() == clickHandler && data.eligibleForClick)
            ExecuteEvents::Execute<IPointerClickHandler>(clickHandler, data);
        else if (data.pointerDrag && data.dragging)
            ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, data);
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
        // The end event follows the drop, and pointerDrag is cleared only afterwards, so both
        // handlers can still read what was dragged. pointerPress is already null here.
        if (data.pointerDrag && data.dragging)
            ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(), data);
        data.dragging = false;
        data.pointerDrag = nullptr;
    }
}

void BaseInputModule::ProcessDrag(PointerEventData& data) {
    Zorvid* drag = data.pointerDrag.Get();
    if (!drag) return;
    EventSystem* es = eventSystem();
    const float threshold = es ? static_cast<float>(es->pixelDragThreshold) : 10.0f;
    // Squares are compared to avoid a root. With a threshold of 10, a move of (6, 8) gives 36 + 64
    // = 100 and starts the drag; (6, 7) gives 85 and does not.
    if (!data.dragging && (data.pressPosition - data.position).sqrMagnitude() >= threshold * threshold) {
        ExecuteEvents::Execute<IBeginDragHandler>(drag, data);
        data.dragging = true;
    }
    if (data.dragging && data.IsPointerMoving()) {
        // A drag cancels the pending press on another object.
        if (data.pointerPress && data.pointerPress.Get() != drag) {
            // The pressed object gets its up event now, because the later release will find
            // pointerPress null and send it no click.
            ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), data);
            data.eligibleForClick = false;
            data.pointerPress = nullptr;
            data.rawPointerPress = nullptr;
        }
        ExecuteEvents::Execute<IDragHandler>(drag, data);
    }
}

void StandaloneInputModule::Process() {
    if (Input::touchCount() > 0) {
        for (const Touch& t : Input::touches()) ProcessTouch(t);
    } else if (Input::mousePresent()) {
        ProcessMouse();
    }
    ProcessNavigation();
}

void StandaloneInputModule::ProcessTouch(const Touch& touch) {
    PointerEventData& data = PointerData(touch.fingerId);
    const bool pressed = touch.phase == TouchPhase::Began;
    const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    // Must precede the assignment below, while data.position still holds the finger's previous
    // place. A new contact has no previous place, so its delta is zero.
    data.delta = pressed ? Vector2() : touch.position - data.position;
    data.position = touch.position;
    data.button = InputButton::Left;
    Zorvid* current = RaycastTop(data);
    if (pressed) HandlePointerExitAndEnter(data, current);
    ProcessPress(data, current, pressed, released);
    if (released) {
        HandlePointerExitAndEnter(data, nullptr);  // a lifted finger hovers nothing
    } else {
        ProcessDrag(data);
        HandlePointerExitAndEnter(data, current);
    }
}

void StandaloneInputModule::ProcessMouse() {
    PointerEventData& data = PointerData(-1);
    const Vector2 pos(Input::mousePosition());
    data.delta = m_mouseSeen ? pos - m_lastMouse : Vector2();
    m_lastMouse = pos;
    m_mouseSeen = true;
    data.position = pos;
    data.scrollDelta = Input::mouseScrollDelta();
    data.button = InputButton::Left;
    Zorvid* current = RaycastTop(data);
    ProcessPress(data, current, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0));
    ProcessDrag(data);
    HandlePointerExitAndEnter(data, current);
    if (data.scrollDelta.sqrMagnitude() > 0) ExecuteEvents::ExecuteHierarchy<IScrollHandler>(current, data);
}

void StandaloneInputModule::ProcessNavigation() {
    EventSystem* es = eventSystem();
    if (!es || !es->sendNavigationEvents) return;
    Zorvid* selected = es->currentSelectedGameObject();
    if (!selected) return;
    BaseEventData base;
    ExecuteEvents::Execute<IUpdateSelectedHandler>(selected, base);
    if (Input::GetButtonDown(submitButton)) ExecuteEvents::Execute<ISubmitHandler>(selected, base);
    if (Input::GetButtonDown(cancelButton)) ExecuteEvents::Execute<ICancelHandler>(selected, base);

    const Vector2 move(Input::GetAxisRaw(horizontalAxis), Input::GetAxisRaw(verticalAxis));
    if (move.sqrMagnitude() == 0) {
        // Returning to centre forgets the direction, so the next push counts as new and moves at
        // once.
        m_consecutiveMoves = 0;
        m_lastMoveDir = MoveDirection::None;
        return;
    }
    AxisEventData axis;
    axis.moveVector = move;
    // The larger axis wins and a tie goes to the vertical: (1, 1) is Up, (1, -1) is Down.
    axis.moveDir = std::fabs(move.x) > std::fabs(move.y)
                       ? (move.x > 0 ? MoveDirection::Right : MoveDirection::Left)
                       : (move.y > 0 ? MoveDirection::Up : MoveDirection::Down);
    // A held direction repeats after the delay, at the action rate.
    const float now = Time::unscaledTime();
    const bool sameDir = axis.moveDir == m_lastMoveDir;
    if (sameDir && now < m_nextMoveTime) return;
    m_consecutiveMoves = sameDir ? m_consecutiveMoves + 1 : 1;
    // With the defaults, a push at 2.0 s moves at once and sets the next time to 2.5; from then on
    // the wait is 1/10 s, giving 2.6, 2.7 and so on. A change of direction puts the count back to
    // 1 and brings the longer wait again.
    const float wait = m_consecutiveMoves == 1 ? repeatDelay : 1.0f / inputActionsPerSecond;
    m_lastMoveDir = axis.moveDir;
    m_nextMoveTime = now + wait;
    ExecuteEvents::Execute<IMoveHandler>(selected, axis);
}

}  // namespace OrlaxEngine::EventSystems
