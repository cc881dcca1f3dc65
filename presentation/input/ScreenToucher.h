#pragma once
// The screen's touches as process-wide touch notifications, so that scene controls can tell a
// touch on the 3D scene (plain names) from any touch (the _IGNORE_UI twins); the transponder
// passes them on to the scripts as game events of the same names. Main thread only.
#include <string_view>
#include <unordered_map>

#include "core/events/FrameworkNotis.h"
#include "core/events/INotification.h"
#include "core/events/Notification.h"
#include "engine/events/Input.h"
#include "engine/maths/Vector2.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"

namespace OrlaxEngine::EventSystems {
class EventSystem;
}

namespace Framework::Utils::OrlaxEx {

using Framework::Noti::TouchMoveNotification;
using Framework::Noti::TouchNotification;

class ScreenToucher : public OrlaxEngine::Component {
public:
    // Largest squared distance in pixels between down and end that still makes a click.
    static constexpr float CLICK_JUDGE = 200.0f;

    // Asked whether a finger is over a UI element; when empty, the current event system is.
    OrlaxEngine::Ref<OrlaxEngine::EventSystems::EventSystem> eventSystem;

    void Clear();
    bool IsPointerOverUIObject(int fingerId, OrlaxEngine::Vector2 position) const;

protected:
    void Update() override;

private:
    bool AddPointerDownRecord(int fingerId, OrlaxEngine::Vector2 position);
    bool AddPointerDownIgnoreUIRecord(int fingerId, OrlaxEngine::Vector2 position);
    void AddTempMoveRecord(int fingerId, OrlaxEngine::Vector2 position);
    void RemovePointerDownRecord(int fingerId);
    void RemoveTempMoveRecord(int fingerId);

    void CallTouchDownEvent(int fingerId, OrlaxEngine::Vector2 position);
    void CallTouchDownIgnoreUIEvent(int fingerId, OrlaxEngine::Vector2 position);
    void CallTouchUpEvent(int fingerId, OrlaxEngine::Vector2 position);
    void CallTouchClickEvent(int fingerId, OrlaxEngine::Vector2 position);
    void CallTouchMoveEvent(int fingerId, OrlaxEngine::Vector2 position, OrlaxEngine::Vector2 delta);

    void DownStep(int fingerId, OrlaxEngine::Vector2 position);
    void MoveStep(int fingerId, OrlaxEngine::Vector2 position);
    void EndStep(int fingerId, OrlaxEngine::Vector2 position);

    std::unordered_map<int, OrlaxEngine::Vector2> _pointerDownPosi;
    std::unordered_map<int, OrlaxEngine::Vector2> _pointerDownPosiIgnoreUI;
    std::unordered_map<int, OrlaxEngine::Vector2> _tempMovePosi;
};

// Relays the seven touch notifications to the game event bus, synchronously.
class ScreenToucherTransponder : public OrlaxEngine::Component {
public:
    void TransponderEvent_2(Framework::Noti::INotification& noti);
    void TransponderEvent_3(Framework::Noti::INotification& noti);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Subscribe(bool add);
    bool m_subscribed = false;
};

}  // namespace Framework::Utils::OrlaxEx
