#pragma once
// Touches turned into actions: a drag-to-turn object with self-turning, return to rest and
// pinch or wheel zoom of a lens; click reports on a collider; the collection view's layout
// values; an on-screen stick, fixed or floating. The touch components listen to the screen-touch
// notifications; the stick takes the event system's pointer events on its own area.
// Main thread only.
#include <functional>
#include <string>
#include <unordered_map>

#include "core/events/FrameworkNotis.h"
#include "core/events/INotification.h"
#include "core/events/Notification.h"
#include "engine/events/EventHandlers.h"
#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector2.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRectTransform.h"
#include "gameplay/camera/CameraControls.h"

namespace Gameplay {

using Framework::Noti::TouchMoveNotification;
using Framework::Noti::TouchNotification;

class TouchRotate : public OrlaxEngine::Component {
public:
    bool EnableRotate = true;
    OrlaxEngine::Quaternion TargetRotate;
    float ResetSpeed = 2;
    float Speed = 0.8f;  // degrees per pixel of drag
    // Called every frame the object rests at TargetRotate with rotation off.
    std::function<void(TouchRotate*)> onRotateReset;
    bool EnableAutoRotate = false;
    bool TouchRotateAxisY = false;
    float AutoRotateSpeed = 0.8f;  // degrees per frame
    float AutoRotateTime = 2;      // idle seconds before self-turning
    bool EnableZoom = false;
    float initZoomFactor = 0;
    // 0 gives the lens's near field of view, 1 its far one.
    float _targetZoomFactor = 0;
    float zoomSpeedTouch = 0.1f;
    float zoomSpeedMouseWheel = 1;
    bool LensCtrlLerp = false;
    OrlaxEngine::Ref<CameraLensCtrl> LensCtrl;

    void ResetZoom(bool immediately);
    void ResetInput();

    bool dragging() const { return _dragging; }
    bool wasZoomingLastFrame() const { return _wasZoomingLastFrame; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnTouchDown(Framework::Noti::INotification& noti);
    void OnTouchUp(Framework::Noti::INotification& noti);
    void OnTouchMove(Framework::Noti::INotification& noti);
    void ZoomCamera(float offset, float speed);
    void ApplyFingerRule(int index);
    void TurnAboutUp(float degrees);

    bool _dragging = false;
    float _AutoRotateLeftTime = 2;
    std::unordered_map<int, bool> _isTouching;
    bool _wasZoomingLastFrame = false;
    OrlaxEngine::Vector2 _lastZoomPos1, _lastZoomPos2;
};

// Shared by the two click components: a hit of the main camera's ray through the click on the
// collider alone.
bool ClickHitsCollider(Framework::Noti::INotification& noti, bool enableClick,
                       const OrlaxEngine::Collider* collider, float castMaxDist);

class TouchClick : public OrlaxEngine::Component {
public:
    float CastMaxDist = 1000;
    OrlaxEngine::Ref<OrlaxEngine::Collider> collider;
    std::function<void(TouchClick*)> onClick;
    std::string ClickMessage;  // game event sent at once on a hit, when not empty
    bool EnableClick = true;
    bool EnableLog = false;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnTouchClick(Framework::Noti::INotification& noti);
};

class FishCollectionNode : public OrlaxEngine::Component {
public:
    enum class UIType : int {
        fish_info_top = 0,
        fish_info_left = 1,
        fish_info_right = 2,
        fish_info_bottom = 3
    };

    int FishTpID = 0;
    float Scale = 1;
    float CastMaxDist = 1000;
    OrlaxEngine::Ref<OrlaxEngine::Collider> collider;
    std::function<void(FishCollectionNode*)> onClick;
    bool EnableClick = true;
    UIType UIPanelType = UIType::fish_info_top;
    OrlaxEngine::Vector3 UIPanelOffset;
    bool customZoomInEnabled = false;
    OrlaxEngine::Vector3 CameraZoomInPosition;
    OrlaxEngine::Vector3 CameraZoomInRotation;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnTouchClick(Framework::Noti::INotification& noti);
};

// Layout values of the collection view, for the scripts.
class FishCollectionHelper : public OrlaxEngine::Component {
public:
    float left = -5.3f;
    float right = 0.9f;
    OrlaxEngine::Vector3 CameraZoomInDefaultPosition;
    OrlaxEngine::Vector3 CameraZoomInDefaultRotation;
};

enum class e_JoystickType : int { Fixed = 0, Floating = 1 };

class Joystick : public OrlaxEngine::Component,
                 public OrlaxEngine::EventSystems::IPointerDownHandler,
                 public OrlaxEngine::EventSystems::IDragHandler,
                 public OrlaxEngine::EventSystems::IPointerUpHandler {
public:
    e_JoystickType joyType = e_JoystickType::Fixed;
    OrlaxEngine::RectTransform* baseRect = nullptr;
    OrlaxEngine::Ref<OrlaxEngine::UI::Image> jsContainer;  // the background
    OrlaxEngine::Ref<OrlaxEngine::UI::Image> joystick;     // the knob, a child of the background
    OrlaxEngine::Vector3 InputDirection;
    // One pair for all sticks: the deflection in [-1, 1] the scripts read.
    static inline float HorizontalValue = 0;
    static inline float VerticalValue = 0;
    float ResetSpeed = 10;
    float DragScale = 1;
    bool isDrag = false;
    float RectH = 200, RectV = 50;
    OrlaxEngine::Vector2 FixedContainerPos{220, 120};

    void SetJoystickType(e_JoystickType type);
    void OnPointerDown(OrlaxEngine::EventSystems::PointerEventData& eventData) override;
    void OnDrag(OrlaxEngine::EventSystems::PointerEventData& eventData) override;
    void OnPointerUp(OrlaxEngine::EventSystems::PointerEventData& eventData) override;

protected:
    void Start() override;
    void OnEnable() override { SetJoystickType(joyType); }
    void OnDisable() override { SetJoystickType(joyType); }
    void Update() override;
    void OnDestroy() override;

private:
    OrlaxEngine::RectTransform* Rect(const OrlaxEngine::Ref<OrlaxEngine::UI::Image>& image) const;
    void ShowBackground(bool show);
    void SetKnob(OrlaxEngine::Vector2 pos);
};

}  // namespace Gameplay
