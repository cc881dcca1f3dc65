/*
 * Polls the touches once a frame and turns their phases into down, move, up and click
 * notifications. The state is in maps keyed by finger id: press positions anywhere, press
 * positions off the UI, and last positions for the move deltas. DownStep records a touch, MoveStep
 * reports its movement, and EndStep sends the up before the click and then drops the records. The
 * transponder listens from Start to OnDestroy and sends the payloads on to GameEventManager.
 */
#include "presentation/input/ScreenToucher.h"

#include "core/events/FrameworkNotis.h"
#include "core/events/GameEventManager.h"
#include "core/events/NotiCenter.h"
#include "engine/events/EventSystem.h"

namespace Framework::Utils::OrlaxEx {

using Framework::Noti::FrameworkNotis;
using Framework::Noti::INotification;
using Framework::Noti::NotiCenter;
using Framework::Noti::NotiListener;
using OrlaxEngine::Touch;
using OrlaxEngine::TouchPhase;
using OrlaxEngine::Vector2;
using OrlaxEngine::EventSystems::EventSystem;

namespace {

void Send(std::string_view name, int fingerId, Vector2 position) {
    NotiCenter::DispatchStatic<int, Vector2>(name, fingerId, position, true);
}

// emplace leaves an existing entry alone, so the first position stays the press position and the
// result tells whether the finger is new.
bool AddIfAbsent(std::unordered_map<int, Vector2>& map, int fingerId, Vector2 position) {
    return map.emplace(fingerId, position).second;
}

}  // namespace

// ---- records ----

bool ScreenToucher::AddPointerDownRecord(int fingerId, Vector2 position) {
    return AddIfAbsent(_pointerDownPosi, fingerId, position);
}

bool ScreenToucher::AddPointerDownIgnoreUIRecord(int fingerId, Vector2 position) {
    return AddIfAbsent(_pointerDownPosiIgnoreUI, fingerId, position);
}

void ScreenToucher::AddTempMoveRecord(int fingerId, Vector2 position) {
    _tempMovePosi[fingerId] = position;
}

void ScreenToucher::RemovePointerDownRecord(int fingerId) {
    _pointerDownPosi.erase(fingerId);
    _pointerDownPosiIgnoreUI.erase(fingerId);
}

void ScreenToucher::RemoveTempMoveRecord(int fingerId) {
    _tempMovePosi.erase(fingerId);
}

// The last positions stay. A finger still held counts as new on its next Stationary or Moved
// frame, which sends a fresh down.
void ScreenToucher::Clear() {
    _pointerDownPosi.clear();
    _pointerDownPosiIgnoreUI.clear();
}

// With no event system at all, no finger counts as over the UI.
bool ScreenToucher::IsPointerOverUIObject(int fingerId, Vector2) const {
    const EventSystem* events = eventSystem.Get();
    if (!events) events = EventSystem::current();
    return events && events->IsPointerOverGameObject(fingerId);
}

// ---- senders ----

void ScreenToucher::CallTouchDownEvent(int fingerId, Vector2 position) {
    Send(FrameworkNotis::SCREEN_TOUCH_DOWN, fingerId, position);
}

void ScreenToucher::CallTouchDownIgnoreUIEvent(int fingerId, Vector2 position) {
    Send(FrameworkNotis::SCREEN_TOUCH_DOWN_IGNORE_UI, fingerId, position);
}

// The UI is tested at the release, so a finger pressed on the UI and lifted off it sends a plain
// up with no plain down before it.
void ScreenToucher::CallTouchUpEvent(int fingerId, Vector2 position) {
    Send(FrameworkNotis::SCREEN_TOUCH_UP_IGNORE_UI, fingerId, position);
    if (!IsPointerOverUIObject(fingerId, position)) Send(FrameworkNotis::SCREEN_TOUCH_UP, fingerId, position);
}

// Distances stay squared to match CLICK_JUDGE: a shift of 10 px on both axes gives 200 and still
// clicks, 15 px along one axis gives 225 and does not. A touch that ended before DownStep recorded
// it has no press position and makes no click.
void ScreenToucher::CallTouchClickEvent(int fingerId, Vector2 position) {
    auto down = _pointerDownPosiIgnoreUI.find(fingerId);
    if (down == _pointerDownPosiIgnoreUI.end() || (position - down->second).sqrMagnitude() > CLICK_JUDGE)
        return;
    Send(FrameworkNotis::SCREEN_TOUCH_CLICK_IGNORE_UI, fingerId, position);
    if (_pointerDownPosi.contains(fingerId) && !IsPointerOverUIObject(fingerId, position))
        Send(FrameworkNotis::SCREEN_TOUCH_CLICK, fingerId, position);
}

void ScreenToucher::CallTouchMoveEvent(int fingerId, Vector2 position, Vector2 delta) {
    NotiCenter::DispatchStatic<int, Vector2, Vector2>(FrameworkNotis::SCREEN_TOUCH_MOVE, fingerId, position,
                                                      delta, true);
}

// ---- the frame ----

void ScreenToucher::DownStep(int fingerId, Vector2 position) {
    // Called on Stationary and Moved frames alike; the insertion succeeds only while the finger
    // has no record, so a held finger does not repeat its down.
    if (!AddPointerDownIgnoreUIRecord(fingerId, position)) return;
    // Gives MoveStep its starting point: if the recording frame is a Moved one, the move sent in
    // that same frame has a zero delta.
    AddTempMoveRecord(fingerId, position);
    CallTouchDownIgnoreUIEvent(fingerId, position);
    // Tested on the recording frame only: a finger that starts on the UI and slides off gets no
    // plain down.
    if (IsPointerOverUIObject(fingerId, position)) return;
    if (AddPointerDownRecord(fingerId, position)) CallTouchDownEvent(fingerId, position);
}

void ScreenToucher::MoveStep(int fingerId, Vector2 position) {
    auto last = _tempMovePosi.find(fingerId);
    if (last == _tempMovePosi.end()) return;
    const Vector2 delta = position - last->second;
    last->second = position;  // before the dispatch: listeners may end this touch's records
    CallTouchMoveEvent(fingerId, position, delta);
}

void ScreenToucher::EndStep(int fingerId, Vector2 position) {
    CallTouchUpEvent(fingerId, position);
    CallTouchClickEvent(fingerId, position);
    // The click reads the press positions, so they go after it.
    RemovePointerDownRecord(fingerId);
    RemoveTempMoveRecord(fingerId);
}

void ScreenToucher::Update() {
    // A copy: listeners run inside this loop and may change the input.
    const std::vector<Touch> touches = OrlaxEngine::Input::touches();
    for (const Touch& t : touches) {
        switch (t.phase) {
            case TouchPhase::Began:
                break;  // recorded from the frame after
            case TouchPhase::Stationary:
                DownStep(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
                DownStep(t.fingerId, t.position);
                MoveStep(t.fingerId, t.position);
                break;
            case TouchPhase::Ended:
                EndStep(t.fingerId, t.position);
                break;
            case TouchPhase::Canceled:
                // Silent, but its records go: a later touch of the same finger starts afresh.
                RemovePointerDownRecord(t.fingerId);
                RemoveTempMoveRecord(t.fingerId);
                break;
        }
    }
}

// ---- transponder ----

namespace {

constexpr std::string_view kRelayed2[] = {
    FrameworkNotis::SCREEN_TOUCH_DOWN,  FrameworkNotis::SCREEN_TOUCH_DOWN_IGNORE_UI,
    FrameworkNotis::SCREEN_TOUCH_UP,    FrameworkNotis::SCREEN_TOUCH_UP_IGNORE_UI,
    FrameworkNotis::SCREEN_TOUCH_CLICK, FrameworkNotis::SCREEN_TOUCH_CLICK_IGNORE_UI,
};

}  // namespace

// One list serves both ways, so what was added is what gets removed; removal binds the same
// methods to this object again.
void ScreenToucherTransponder::Subscribe(bool add) {
    auto apply = add ? &NotiCenter::AddStaticListener : &NotiCenter::RemoveStaticListener;
    for (std::string_view name : kRelayed2)
        apply(name, NotiListener::Bind<&ScreenToucherTransponder::TransponderEvent_2>(this));
    apply(FrameworkNotis::SCREEN_TOUCH_MOVE,
          NotiListener::Bind<&ScreenToucherTransponder::TransponderEvent_3>(this));
    m_subscribed = add;
}

void ScreenToucherTransponder::Start() {
    Subscribe(true);
}

void ScreenToucherTransponder::OnDestroy() {
    // The flag is still false if Start never ran, and then there is nothing to remove.
    if (m_subscribed) Subscribe(false);
}

void ScreenToucherTransponder::TransponderEvent_2(INotification& noti) {
    // A notification with another payload type is dropped silently.
    auto* n = dynamic_cast<TouchNotification*>(&noti);
    if (!n) return;
    GameEventManager::Instance().SendEventImmediately(n->name(), {n->data1, Framework::ToValue(n->data2)});
}

void ScreenToucherTransponder::TransponderEvent_3(INotification& noti) {
    auto* n = dynamic_cast<TouchMoveNotification*>(&noti);
    if (!n) return;
    GameEventManager::Instance().SendEventImmediately(
        n->name(), {n->data1, Framework::ToValue(n->data2), Framework::ToValue(n->data3)});
}

}  // namespace Framework::Utils::OrlaxEx
