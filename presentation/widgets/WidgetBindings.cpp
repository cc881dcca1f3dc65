#include "presentation/widgets/WidgetBindings.h"

#include <memory>
#include <string>

#include "engine/Assets.h"
#include "engine/UIRectTransform.h"
#include "engine/Zorvid.h"
#include "presentation/input/GentlyRotation.h"
#include "presentation/widgets/PointerWidgets.h"
#include "presentation/widgets/SmallComponents.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaFunction.h"
#include "script/detail/ComponentTypes.h"
#include "script/detail/EngineValues.h"

namespace UI {

namespace {

using OrlaxEngine::Component;
using OrlaxEngine::Sprite;
using OrlaxEngine::Zorvid;
using OrlaxEngine::EventSystems::PointerEventData;
using Orvane::Lua::ClassBuilder;
using Orvane::Lua::LuaFunction;
using Orvane::Lua::detail::RegisterComponentType;

int s_binder = 0;

// An event as a script member: the function becomes its one subscriber. The event data is
// handed over as a copy, so scripts may keep it.
template <class Owner, class Ev, Ev Owner::*Member>
auto EventGetter() {
    return [](Owner& o) { return static_cast<int>((o.*Member).Count()); };
}
template <class Owner, class Ev, Ev Owner::*Member>
auto EventSetter() {
    return [](Owner& o, std::shared_ptr<LuaFunction> f) {
        Ev& e = o.*Member;
        e.Clear();
        if (!f) return;
        if constexpr (std::is_same_v<Ev, OrlaxEngine::Event<Owner*>>)
            e.Add([f](Owner* self) { f->Invoke(self); });
        else
            e.Add([f](Owner* self, PointerEventData& d) { f->Invoke(self, std::make_shared<PointerEventData>(d)); });
    };
}
#define ORVANE_EVENT(Owner, member) \
    Property(#member, EventGetter<Owner, decltype(Owner::member), &Owner::member>(), \
             EventSetter<Owner, decltype(Owner::member), &Owner::member>())

// A pointer handler called by a script with event data (nil for none).
template <class T, void (T::*Method)(PointerEventData&)>
auto Handler() {
    return [](T& t, std::shared_ptr<PointerEventData> d) {
        PointerEventData data = d ? *d : PointerEventData();
        (t.*Method)(data);
    };
}

template <class T, class R>
auto RefProperty(OrlaxEngine::Ref<R> T::*member) {
    return std::make_pair([member](T& t) { return (t.*member).Get(); }, [member](T& t, R* v) { t.*member = v; });
}

void BindVirtualButton(Orvane::Lua::LuaState& s) {
    using B = VirtualButton;
    auto cd = RefProperty(&B::cdImage);
    auto on = RefProperty(&B::onObj);
    auto off = RefProperty(&B::offObj);
    auto target = RefProperty(&B::targetGraphic);
    ClassBuilder<B, Component>(s, "UI.VirtualButton")
        .Constant("__typename", std::string("UI.VirtualButton"))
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
        .Property("rectTransform", [](B& b) { return b.rectTransform(); })
        .ORVANE_EVENT(B, OnButtonDown)
        .ORVANE_EVENT(B, OnButtonUp)
        .ORVANE_EVENT(B, OnButtonClick)
        .ORVANE_EVENT(B, OnButtonEnter)
        .ORVANE_EVENT(B, OnButtonExit);
    RegisterComponentType<B>("UI.VirtualButton");
}

void BindAll(Orvane::Lua::LuaState& s) {
    BindVirtualButton(s);

    ClassBuilder<DragDir, Component>(s, "UI.DragDir")
        .Constant("__typename", std::string("UI.DragDir"))
        .Method("OnBeginDrag", Handler<DragDir, &DragDir::OnBeginDrag>())
        .Method("OnDrag", Handler<DragDir, &DragDir::OnDrag>())
        .Method("OnEndDrag", Handler<DragDir, &DragDir::OnEndDrag>())
        .Field("IsDrag", &DragDir::IsDrag)
        .Field("DragTimeLength", &DragDir::DragTimeLength)
        .Field("DragLength", &DragDir::DragLength)
        .Field("DirValue", &DragDir::DirValue)
        .ORVANE_EVENT(DragDir, OnUp)
        .ORVANE_EVENT(DragDir, OnDown)
        .ORVANE_EVENT(DragDir, OnLeft)
        .ORVANE_EVENT(DragDir, OnRight);
    RegisterComponentType<DragDir>("UI.DragDir");

    ClassBuilder<GamePadBtn, Component>(s, "UI.GamePadBtn")
        .Constant("__typename", std::string("UI.GamePadBtn"))
        .Field("enable", &GamePadBtn::enable)
        .Field("BtnName", &GamePadBtn::BtnName)
        .Field("isBtn", &GamePadBtn::isBtn)
        .ORVANE_EVENT(GamePadBtn, OnButtonDown)
        .ORVANE_EVENT(GamePadBtn, OnButtonUp);
    RegisterComponentType<GamePadBtn>("UI.GamePadBtn");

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

#undef ORVANE_EVENT

}  // namespace

void RegisterWidgetBindings() {
    if (!s_binder) s_binder = Orvane::Lua::LuaBinder::Add(&BindAll);
}

void UnregisterWidgetBindings() {
    if (!s_binder) return;
    Orvane::Lua::LuaBinder::Remove(s_binder);
    s_binder = 0;
}

}  // namespace UI
