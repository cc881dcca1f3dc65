#pragma once
// Components that turn UI pointer input into script-friendly flags and events: an on-screen
// button the scripts poll or subscribe to, a swipe detector, a named input button, a click or
// long-press trigger, two that pass a pointer event on to what lies beneath, the return-button
// receiver, a submit-key button, a drag highlight, and the input module with a multi-touch
// switch. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/events/GameEventManager.h"
#include "engine/events/Event.h"
#include "engine/events/EventHandlers.h"
#include "engine/events/InputModule.h"
#include "engine/maths/Vector2.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/runtime/Routine.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"

namespace OrlaxEngine {
class RectTransform;
class Sprite;
namespace Tweening {
class Tween;
}
namespace EventSystems {
class EventSystem;
}
namespace UI {
class CanvasGroup;
}
}  // namespace OrlaxEngine

namespace UI {

class VirtualButton : public OrlaxEngine::Component,
                      public OrlaxEngine::EventSystems::IPointerDownHandler,
                      public OrlaxEngine::EventSystems::IPointerUpHandler,
                      public OrlaxEngine::EventSystems::IPointerClickHandler,
                      public OrlaxEngine::EventSystems::IPointerEnterHandler,
                      public OrlaxEngine::EventSystems::IPointerExitHandler {
public:
    using ButtonEvent = OrlaxEngine::Event<VirtualButton*, OrlaxEngine::EventSystems::PointerEventData&>;

    // isDown, isUp and isClick last until the end of the frame of their event.
    bool isDown = false;
    bool isUp = false;
    bool isHold = false;
    bool isClick = false;
    bool isHover = false;
    bool isInteractable = true;
    bool isOn = true;
    OrlaxEngine::Ref<OrlaxEngine::UI::Image> cdImage;
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> onObj, offObj;
    OrlaxEngine::Ref<OrlaxEngine::UI::Image> targetGraphic;
    std::shared_ptr<OrlaxEngine::Sprite> highlightedSprite, pressedSprite, disabledSprite;
    ButtonEvent OnButtonDown, OnButtonUp, OnButtonClick, OnButtonEnter, OnButtonExit;

    // The fill amount of cdImage; 0 without one.
    float cdProgress() const;
    void SetCdProgress(float value);
    OrlaxEngine::RectTransform* rectTransform() const;
    void SetInteractable(bool interactable);

    void OnPointerDown(OrlaxEngine::EventSystems::PointerEventData& eventData) override;
    void OnPointerUp(OrlaxEngine::EventSystems::PointerEventData& eventData) override;
    void OnPointerClick(OrlaxEngine::EventSystems::PointerEventData& eventData) override;
    void OnPointerEnter(OrlaxEngine::EventSystems::PointerEventData& eventData) override;
    void OnPointerExit(OrlaxEngine::EventSystems::PointerEventData& eventData) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void EndOfFrame();

    int _touchId = 0;
    OrlaxEngine::EventSystems::PointerEventData _lastPressedData;
    int m_endOfFrame = 0;
};

class DragDir : public OrlaxEngine::Component,
                public OrlaxEngine::EventSystems::IBeginDragHandler,
                public OrlaxEngine::EventSystems::IDragHandler,
                public OrlaxEngine::EventSystems::IEndDragHandler {
public:
    using SwipeEvent = OrlaxEngine::Event<DragDir*, OrlaxEngine::EventSystems::PointerEventData&>;

    bool IsDrag = false;
    float DragTimeLength = 0.5f;
    float DragLength = 100;  // against the squared length of the movement: 100 is 10 px
    float DirValue = 0.7f;
    SwipeEvent OnUp, OnDown, OnLeft, OnRight;

    void OnBeginDrag(OrlaxEngine::EventSystems::PointerEventData& eventData) override;
    void OnDrag(OrlaxEngine::EventSystems::PointerEventData& eventData) override;
    void OnEndDrag(OrlaxEngine::EventSystems::PointerEventData& eventData) override;

protected:
    void Awake() override { DragTimer = DragTimeLength; }
    void Update() override;

private:
    float DragTimer = 0;
    OrlaxEngine::Vector2 deltaValue;
};

class GamePadBtn : public OrlaxEngine::Component {
public:
    bool enable = true;
    std::string BtnName;  // an input button of the input settings
    bool isBtn = false;
    OrlaxEngine::Event<GamePadBtn*> OnButtonDown, OnButtonUp;

protected:
    void OnEnable() override { isBtn = false; }
    void OnDisable() override { isBtn = false; }
    void Update() override;
};

// Forwards pointer down, up and click to the nearest UI hit named TargetName.
class EventPenetrate : public OrlaxEngine::Component,
                       public OrlaxEngine::EventSystems::IPointerDownHandler,
                       public OrlaxEngine::EventSystems::IPointerUpHandler,
                       public OrlaxEngine::EventSystems::IPointerClickHandler {
public:
    std::string TargetName;

    void OnPointerDown(OrlaxEngine::EventSystems::PointerEventData& eventData) override;
    void OnPointerUp(OrlaxEngine::EventSystems::PointerEventData& eventData) override;
    void OnPointerClick(OrlaxEngine::EventSystems::PointerEventData& eventData) override;

private:
    template <class H>
    void Forward(OrlaxEngine::EventSystems::PointerEventData& eventData);
};

}  // namespace UI

class CUIEventTrigger : public OrlaxEngine::Component,
                        public OrlaxEngine::EventSystems::IPointerDownHandler,
                        public OrlaxEngine::EventSystems::IPointerUpHandler,
                        public OrlaxEngine::EventSystems::IDragHandler {
public:
    static constexpr float kLongPress = 0.2f;
    using VoidDelegate = std::function<void(OrlaxEngine::Zorvid*)>;
    using VoidDelegatePressed = std::function<void(bool, OrlaxEngine::Zorvid*)>;
    using VoidDragDelegate = std::function<void(OrlaxEngine::EventSystems::PointerEventData&)>;

    VoidDelegate OnEventClick;
    VoidDelegatePressed OnEventPressed;
    VoidDragDelegate OnEventDrag;

    // The object's trigger, added when it has none.
    static CUIEventTrigger* Get(OrlaxEngine::Zorvid* zorvid);

    void OnPointerDown(OrlaxEngine::EventSystems::PointerEventData& eventData) override;
    void OnPointerUp(OrlaxEngine::EventSystems::PointerEventData& eventData) override;
    void OnDrag(OrlaxEngine::EventSystems::PointerEventData& eventData) override;

protected:
    void Update() override;

private:
    float pressedTime = 0;
    bool isPressedDown = false;
    bool isCalledPressed = false;
};

// A button whose click also clicks the first enabled, interactable button beneath it.
class TransimButton : public OrlaxEngine::UI::Button {
public:
    void OnPointerClick(OrlaxEngine::EventSystems::PointerEventData& eventData) override;
};

// Presses its button on the game's return event. Of all live receivers only the topmost (the
// most recently started one that is active, enabled and has a button) presses, once per event.
class ReturnButtonReceiver : public OrlaxEngine::Component {
public:
    static constexpr std::string_view kReturnEvent = "C_UI_RETURN_BUTTON_CLICK_MSG";
    static inline bool CheckMouseButton = false;

    void BtnClick(const Framework::ValueArray& args);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static void OnReturnEvent(const Framework::ValueArray& args);
    bool Eligible() const;

    GameEventHandler handle;
    OrlaxEngine::Ref<OrlaxEngine::UI::Button> btn;
};

class ItemAlpha01 : public OrlaxEngine::Component,
                    public OrlaxEngine::EventSystems::IPointerDownHandler,
                    public OrlaxEngine::EventSystems::IPointerUpHandler,
                    public OrlaxEngine::EventSystems::IDragHandler {
public:
    float normalAlpha = 0.3f;
    float selectedAlpha = 1;
    float selected2NormalT = 0.2f;
    float normal2SelectedT = 0.3f;

    // Taken so that the pointer's release comes here; it changes nothing.
    void OnPointerDown(OrlaxEngine::EventSystems::PointerEventData&) override {}
    void OnPointerUp(OrlaxEngine::EventSystems::PointerEventData& eventData) override;
    void OnDrag(OrlaxEngine::EventSystems::PointerEventData& eventData) override;

protected:
    void Awake() override;

private:
    void FadeTo(float alpha, float seconds);

    OrlaxEngine::Ref<OrlaxEngine::UI::CanvasGroup> canvasGroup;
    bool isDraging = false;
    std::shared_ptr<OrlaxEngine::Tweening::Tween> tweener;
};

namespace OrlaxEngine::UI {

// Presses its button on the submit key, highlighting it for a moment.
class ReturnKeyTriggersButton : public Component, public EventSystems::ISubmitHandler {
public:
    Ref<Button> button;
    float highlightDuration = 0.2f;

    void OnSubmit(EventSystems::BaseEventData& eventData) override;

protected:
    void Start() override;

private:
    Routine RemoveHighlight();

    bool highlight = true;
    Ref<EventSystems::EventSystem> _system;
};

}  // namespace OrlaxEngine::UI

namespace OrlaxEngine::EventSystems {

// The standard input module, but without multi-touch only touch 0 makes pointer events.
class BrennicWithMultitouchSwitch : public StandaloneInputModule {
public:
    bool m_ForceModuleActive = false;
    bool m_EnableMultitouch = false;

    void Process() override;

private:
    bool ProcessTouchEvents();
};

}  // namespace OrlaxEngine::EventSystems
