/*
 * Publishes six component classes to Lua with their fields, methods and events. BindAll receives a
 * Lua state, builds each class with ClassBuilder and registers the component type under the same
 * name. Small adapters bridge the C++ signatures: Handler lets scripts call pointer handlers,
 * RefProperty exposes object references as a getter and a setter, and Events with ToScript carries
 * event arguments outward. RegisterWidgetBindings hands BindAll to LuaBinder and keeps the
 * returned id, which UnregisterWidgetBindings needs to take it back.
 */
#include "presentation/widgets/WidgetBindings.h"

#include <memory>
#include <string>

#include "engine/assets/Assets.h"
#include "engine/objects/Zorvid.h"
#include "engine/ui/UIRectTransform.h"
#include "presentation/detail/ScriptEvents.h"
#include "presentation/input/GentlyRotation.h"
#include "presentation/widgets/PointerWidgets.h"
#include "presentation/widgets/SmallComponents.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/ComponentTypes.h"
#include "script/binding/EngineValues.h"
#include "script/binding/LuaBinder.h"

namespace UI {

namespace {

using OrlaxEngine::Component;
using OrlaxEngine::Sprite;
using OrlaxEngine::Zorvid;
using OrlaxEngine::EventSystems::PointerEventData;
using Orvane::Lua::ClassBuilder;
using Orvane::Lua::detail::RegisterComponentType;

// The id from LuaBinder::Add; 0 means that BindAll is not registered.
int s_binder = 0;

// Event arguments for the scripts: the event data as a copy they may keep.
struct ToScript {
    // An lvalue argument deduces A as a reference, so the type is stripped before the comparison;
    // otherwise event data passed by reference would miss the copying branch. The shared_ptr keeps
    // the copy alive after the dispatch has ended. Other arguments are returned by value, so a
    // sender pointer still refers to the component itself.
    template <class A>
    auto operator()(A&& a) const {
        if constexpr (std::is_same_v<std::remove_cvref_t<A>, PointerEventData>)
            return std::make_shared<PointerEventData>(a);
        else
            return a;
    }
};

// Ev cannot be deduced from the nested braces of a call, so callers name it, while T and Bs come
// from the builder. The events of one call must share that one type.
template <class Ev, class T, class Bs>
void Events(ClassBuilder<T, Bs>& b, std::initializer_list<std::pair<const char*, Ev T::*>> events) {
    for (const auto& [name, event] : events)
        Framework::Presentation::detail::BindScriptEvent(b, name, event, ToScript{});
}

// A pointer handler called by a script with event data (nil for none).
template <class T, void (T::*Method)(PointerEventData&)>
auto Handler() {
    // The handler works on a local copy, so what it changes in the event data does not reach the
    // script's object. Nil becomes default-constructed data because the C++ handlers take a
    // reference. Method is a template argument, so the lambda captures nothing, and a virtual
    // handler still reaches the object's override.
    return [](T& t, std::shared_ptr<PointerEventData> d) {
        PointerEventData data = d ? *d : PointerEventData();
        (t.*Method)(data);
    };
}

template <class T, class R>
auto RefProperty(OrlaxEngine::Ref<R> T::*member) {
    // Both lambdas hold the member pointer by value and stay usable after this function returns.
    // The getter hands out the plain R*, not the Ref that stores it.
    return std::make_pair([member](T& t) { return (t.*member).Get(); },
                          [member](T& t, R* v) { t.*member = v; });
}

void BindVirtualButton(Orvane::Lua::LuaState& s) {
    using B = VirtualButton;
    auto cd = RefProperty(&B::cdImage);
    auto on = RefProperty(&B::onObj);
    auto off = RefProperty(&B::offObj);
    auto target = RefProperty(&B::targetGraphic);
    ClassBuilder<B, Component> b(s, "UI.VirtualButton");
    // Fields are bound to the members themselves, so access to isInteractable does not pass
    // through SetInteractable. cdProgress goes through its C++ getter and setter instead, and
    // rectTransform is given a getter only.
    b.Constant("__typename", std::string("UI.VirtualButton"))
        .Method("OnPointerDown", Handler<B, &B::OnPointerDown>())
        .Method("OnPointerUp", Handler<B, &B::OnPointerUp>())
        .Method("OnPointerClick", Handler<B, &B::OnPointerClick>())
        .Method("OnPointerEnter", Handler<B, &B::OnPointerEnter>())
        .Method("OnPointerExit", Handler<B, &B::OnPointerExit>())
        .Method("SetInteractable", &B::SetInteractable)
        .Field("isDown", &B::isDown)
        .Field("isUp", &B::isUp)
        .Field("isHold", &B::isHold)
        .Field("isClick", &B::isClick)
        .Field("isHover", &B::isHover)
        .Field("isInteractable", &B::isInteractable)
        .Field("isOn", &B::isOn)
        .Property("cdImage", cd.first, cd.second)
        .Property("onObj", on.first, on.second)
        .Property("offObj", off.first, off.second)
        .Property("targetGraphic", target.first, target.second)
        .Field("highlightedSprite", &B::highlightedSprite)
        .Field("pressedSprite", &B::pressedSprite)
        .Field("disabledSprite", &B::disabledSprite)
        .Property("cdProgress", &B::cdProgress, &B::SetCdProgress)
        .Property("rectTransform", [](B& self) { return self.rectTransform(); });
    Events<B::ButtonEvent>(b, {{"OnButtonDown", &B::OnButtonDown},
                               {"OnButtonUp", &B::OnButtonUp},
                               {"OnButtonClick", &B::OnButtonClick},
                               {"OnButtonEnter", &B::OnButtonEnter},
                               {"OnButtonExit", &B::OnButtonExit}});
    // This call takes no Lua state, unlike the builder: the script class and the component type
    // are two separate registrations, and both use the same name.
    RegisterComponentType<B>("UI.VirtualButton");
}

void BindAll(Orvane::Lua::LuaState& s) {
    BindVirtualButton(s);

    ClassBuilder<DragDir, Component> drag(s, "UI.DragDir");
    drag.Constant("__typename", std::string("UI.DragDir"))
        .Method("OnBeginDrag", Handler<DragDir, &DragDir::OnBeginDrag>())
        .Method("OnDrag", Handler<DragDir, &DragDir::OnDrag>())
        .Method("OnEndDrag", Handler<DragDir, &DragDir::OnEndDrag>())
        .Field("IsDrag", &DragDir::IsDrag)
        .Field("DragTimeLength", &DragDir::DragTimeLength)
        .Field("DragLength", &DragDir::DragLength)
        .Field("DirValue", &DragDir::DirValue);
    Events<DragDir::SwipeEvent>(drag, {{"OnUp", &DragDir::OnUp},
                                       {"OnDown", &DragDir::OnDown},
                                       {"OnLeft", &DragDir::OnLeft},
                                       {"OnRight", &DragDir::OnRight}});
    RegisterComponentType<DragDir>("UI.DragDir");

    ClassBuilder<GamePadBtn, Component> pad(s, "UI.GamePadBtn");
    pad.Constant("__typename", std::string("UI.GamePadBtn"))
        .Field("enable", &GamePadBtn::enable)
        .Field("BtnName", &GamePadBtn::BtnName)
        .Field("isBtn", &GamePadBtn::isBtn);
    // These events carry only the sender, so their type differs from the swipe and button events
    // and ToScript has no event data to copy.
    Events<OrlaxEngine::Event<GamePadBtn*>>(
        pad, {{"OnButtonDown", &GamePadBtn::OnButtonDown}, {"OnButtonUp", &GamePadBtn::OnButtonUp}});
    RegisterComponentType<GamePadBtn>("UI.GamePadBtn");

    // The declared base is Button rather than Component, and the click handler that TransimButton
    // overrides is the one method bound here.
    ClassBuilder<TransimButton, OrlaxEngine::UI::Button>(s, "TransimButton")
        .Constant("__typename", std::string("TransimButton"))
        .Method("OnPointerClick", Handler<TransimButton, &TransimButton::OnPointerClick>());
    RegisterComponentType<TransimButton>("TransimButton");

    ClassBuilder<OrlaxEngine::UI::Empty4Raycast, OrlaxEngine::UI::Graphic>(s, "OrlaxEngine.UI.Empty4Raycast")
        .Constant("__typename", std::string("OrlaxEngine.UI.Empty4Raycast"));
    RegisterComponentType<OrlaxEngine::UI::Empty4Raycast>("OrlaxEngine.UI.Empty4Raycast");

    using G = Framework::Utils::OrlaxEx::GentlyRotation;
    ClassBuilder<G, Component>(s, "Framework.Utils.OrlaxEx.GentlyRotation")
        .Constant("__typename", std::string("Framework.Utils.OrlaxEx.GentlyRotation"))
        .Method("SaveInitAngle", &G::SaveInitAngle)
        .Field("maxXAngle", &G::maxXAngle)
        .Field("maxYAngle", &G::maxYAngle)
        .Field("touchSensitivity", &G::touchSensitivity)
        .Field("elasticity", &G::elasticity)
        .Field("elasticityMaxAngleFactor", &G::elasticityMaxAngleFactor)
        .Field("enableGyroscope", &G::enableGyroscope)
        .Field("gyroScopeSensitivity", &G::gyroScopeSensitivity)
        .Field("LerpAngleToInit", &G::LerpAngleToInit)
        .Field("LerpSpeed", &G::LerpSpeed);
    RegisterComponentType<G>("Framework.Utils.OrlaxEx.GentlyRotation");
}

}  // namespace

void RegisterWidgetBindings() {
    // A second call while registered does nothing, so BindAll is not added twice and the id needed
    // for removal is not overwritten.
    if (!s_binder) s_binder = Orvane::Lua::LuaBinder::Add(&BindAll);
}

void UnregisterWidgetBindings() {
    if (!s_binder) return;
    Orvane::Lua::LuaBinder::Remove(s_binder);
    // Without this reset a later RegisterWidgetBindings would take the old id for a live
    // registration and add nothing.
    s_binder = 0;
}

}  // namespace UI
