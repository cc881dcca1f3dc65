// Script bindings of the engine layer: objects, scene objects and transforms, assets and
// templates, the UI widgets and the layout extensions of UI rectangles.
#include "core/extensions/RectTransformExtensions.h"
#include "engine/assets/Moldel.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/OrvaneSpriteRendererShield.h"
#include "engine/rendering/Renderer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICanvasGroup.h"
#include "engine/ui/UIEventTrigger.h"
#include "engine/ui/UIGradient.h"
#include "engine/ui/UIInputField.h"
#include "engine/ui/UIOrvaneImage.h"
#include "engine/ui/UIPolygon.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UITextMeshPro.h"
#include "engine/ui/UIToggle.h"
#include "script/AnimationCurveObj.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/ComponentTypes.h"
#include "script/binding/EngineValues.h"
#include "script/binding/StaticFields.h"
#include "script/binding/StaticLibBuilder.h"
#include "scriptapi/detail/Bindings.h"

namespace Orvane::Lua::detail {

namespace {

using namespace OrlaxEngine;
using OrlaxEngine::EventSystems::EventTrigger;
using OrlaxEngine::EventSystems::EventTriggerType;
using OrlaxEngine::EventSystems::PointerEventData;

// A component class by its class table (its "__typename") or its name.
const ComponentType& ComponentTypeArg(lua_State* L, int idx) {
    // An argument that is neither a table nor a string leaves this empty, as does a table whose
    // "__typename" is missing or not a string; the lookup below then decides, so there is one
    // place that refuses.
    std::string name;
    if (lua_istable(L, idx)) {
        // lua_getfield honours __index, so a table that inherits from a class table can answer
        // with the inherited name. It pushes one value, which is why callers pass an absolute idx:
        // a negative one would point elsewhere after the push.
        lua_getfield(L, idx, "__typename");
        // The exact type test keeps out numbers, which lua_isstring would accept. The text is
        // copied into name before the pop, since the pointer from lua_tostring may be used only
        // while Lua still holds the string.
        if (lua_type(L, -1) == LUA_TSTRING) name = lua_tostring(L, -1);
        lua_pop(L, 1);
    } else if (lua_type(L, idx) == LUA_TSTRING) {
        name = lua_tostring(L, idx);
    }
    const ComponentType* type = FindComponentType(name);
    // The next line dereferences type, so this relies on ArgError leaving the function and not
    // returning.
    if (!type) ArgError(L, idx, "a component class");
    return *type;
}

// Body of zorvid:AddComponent(class), with the object at 1 and the class at 2. It works on the raw
// stack because the C++ type is chosen at run time from the script's argument, where the other
// bindings have it fixed in their signatures. It has to run under Guard, since ArgError and the
// component's own code can fail.
int AddComponentBody(lua_State* L) {
    Zorvid* z = GetObject<Zorvid>(L, 1);
    const ComponentType& type = ComponentTypeArg(L, 2);
    // Adding needs an object, so null is an error here, while GetComponentBody answers it with a
    // null component. The class was read first, so with both arguments wrong the error is about
    // the class.
    if (!z) ArgError(L, 1, "OrlaxEngine.Zorvid");
    Push(L, type.add(*z));
    return 1;
}

int GetComponentBody(lua_State* L) {
    Zorvid* z = GetObject<Zorvid>(L, 1);
    // The class is checked even when the object is null, so a misspelt name is reported and not
    // hidden behind an empty answer.
    const ComponentType& type = ComponentTypeArg(L, 2);
    Push(L, z ? type.get(*z) : nullptr);
    return 1;
}

// Guard gives the number of results, or a negative number when the body failed. lua_error raises
// the value on top of the stack and may leave by a long jump, so it is called here, where the
// frame holds nothing but an int; the strings and other C++ objects of the body were destroyed
// when Guard returned. Calling lua_error inside the body could skip those destructors.
int AddComponentFn(lua_State* L) {
    const int n = Guard(L, &AddComponentBody);
    return n < 0 ? lua_error(L) : n;
}

// The same split as in AddComponentFn: the body does the work under Guard, and the jump out
// happens in a frame without destructors.
int GetComponentFn(lua_State* L) {
    const int n = Guard(L, &GetComponentBody);
    return n < 0 ? lua_error(L) : n;
}

// Binds a component class that offers scripts nothing beyond what Base gives it. Classes with
// members of their own write the same two steps out by hand: the "__typename" constant and the
// registration. A class with just one of them cannot be passed as a class table to AddComponent or
// GetComponent.
template <class T, class Base>
void BindComponent(LuaState& state, const char* name) {
    // This constant is what ComponentTypeArg reads from the class table, so it must be the same
    // text as the name registered on the next line.
    ClassBuilder<T, Base>(state, name).Constant("__typename", std::string(name));
    // The registration takes no Lua state: it belongs to the process, and binding a second state
    // registers the same names again.
    RegisterComponentType<T>(name);
}

// The base named here is Component and not Transform, so Transform's entries, such as parent or
// SetParent, do not come through it, and localPosition is bound again for this class.
void BindRectTransform(LuaState& state) {
    using R = RectTransform;
    using X = RectTransformExtensions;
    // rect has a getter alone, so scripts change it through the size, anchor, pivot and offset
    // properties or through the extensions. Each extension takes a pointer; the lambdas pass the
    // address of a reference, so it is never null there.
    ClassBuilder<R, Component>(state, "OrlaxEngine.RectTransform")
        .Constant("__typename", std::string("OrlaxEngine.RectTransform"))
        .Property("rect", &R::rect)
        .Property("sizeDelta", &R::sizeDelta, &R::SetSizeDelta)
        .Property("pivot", &R::pivot, &R::SetPivot)
        .Property("anchorMin", &R::anchorMin, &R::SetAnchorMin)
        .Property("anchorMax", &R::anchorMax, &R::SetAnchorMax)
        .Property("offsetMin", &R::offsetMin, &R::SetOffsetMin)
        .Property("offsetMax", &R::offsetMax, &R::SetOffsetMax)
        .Property("localPosition", &R::localPosition, &R::SetLocalPosition)
        .Property("anchoredPosition", &R::anchoredPosition, &R::SetAnchoredPosition)
        // The layout extensions, as operations of UI rectangles.
        .Method("GetSize", [](R& r) { return X::GetSize(&r); })
        .Method("GetWidth", [](R& r) { return X::GetWidth(&r); })
        .Method("GetHeight", [](R& r) { return X::GetHeight(&r); })
        .Method("SetSize", [](R& r, Vector2 v) { X::SetSize(&r, v); })
        .Method("SetWidth", [](R& r, float v) { X::SetWidth(&r, v); })
        .Method("SetHeight", [](R& r, float v) { X::SetHeight(&r, v); })
        .Method("AnchorToCorners", [](R& r) { X::AnchorToCorners(&r); })
        .Method("SetPivotAndAnchors", [](R& r, Vector2 v) { X::SetPivotAndAnchors(&r, v); })
        .Method("SetBottomLeftPosition", [](R& r, Vector2 v) { X::SetBottomLeftPosition(&r, v); })
        .Method("SetTopLeftPosition", [](R& r, Vector2 v) { X::SetTopLeftPosition(&r, v); })
        .Method("SetBottomRightPosition", [](R& r, Vector2 v) { X::SetBottomRightPosition(&r, v); })
        .Method("SetRightTopPosition", [](R& r, Vector2 v) { X::SetRightTopPosition(&r, v); })
        .Method("SetLeft", [](R& r, float v) { X::SetLeft(&r, v); })
        .Method("SetRight", [](R& r, float v) { X::SetRight(&r, v); })
        .Method("SetTop", [](R& r, float v) { X::SetTop(&r, v); })
        .Method("SetBottom", [](R& r, float v) { X::SetBottom(&r, v); });
    RegisterComponentType<R>("OrlaxEngine.RectTransform");
}

// Each base is bound ahead of the classes that name it: Graphic before Image, Image before
// OrvaneImage, Selectable before Button, Toggle, Slider and InputField. Keep that order when
// adding a widget.
void BindUI(LuaState& state) {
    // Graphic has no "__typename" and no registration here, because it serves as the common base
    // that hands color and raycastTarget to the widgets. Selectable further down is treated the
    // same way.
    ClassBuilder<UI::Graphic, Component>(state, "OrlaxEngine.UI.Graphic")
        .Field("color", &UI::Graphic::color)
        .Field("raycastTarget", &UI::Graphic::raycastTarget);
    // sprite is bound as a plain field, while an assignment to fillAmount goes through
    // SetFillAmount, so whatever the setter does to the value also applies to scripts.
    ClassBuilder<UI::Image, UI::Graphic>(state, "OrlaxEngine.UI.Image")
        .Constant("__typename", std::string("OrlaxEngine.UI.Image"))
        .Field("sprite", &UI::Image::sprite)
        .Property("fillAmount", &UI::Image::fillAmount, &UI::Image::SetFillAmount)
        .Method("SetNativeSize", &UI::Image::SetNativeSize);
    RegisterComponentType<UI::Image>("OrlaxEngine.UI.Image");
    // A plain record without a base, so it is no component and gets no registration. OrvaneImage's
    // SetSprite takes it by shared pointer, and the image can therefore share the record with the
    // script that passed it.
    ClassBuilder<UI::SpriteInfo>(state, "Orvane.Lua.LuaAssetHelper.SpriteInfo")
        .Field("reference", &UI::SpriteInfo::reference)
        .Field("path", &UI::SpriteInfo::path)
        .Field("sprite", &UI::SpriteInfo::sprite);
    // This class needs its own "__typename" although Image has one: a lookup that follows the
    // bases would otherwise find Image's name, and AddComponent would make an Image. wrapMode
    // crosses as the integer of the enum, for which the WRAP_MODE table below gives the names.
    ClassBuilder<UI::OrvaneImage, UI::Image>(state, "OrlaxEngine.UI.OrvaneImage")
        .Constant("__typename", std::string("OrlaxEngine.UI.OrvaneImage"))
        .Method("SetSprite", [](UI::OrvaneImage& i,
                                std::shared_ptr<UI::SpriteInfo> info) { i.SetSprite(std::move(info)); })
        .Property(
            "wrapMode", [](UI::OrvaneImage& i) { return static_cast<int>(i.wrapMode); },
            [](UI::OrvaneImage& i, int mode) { i.wrapMode = static_cast<UI::OrvaneImage::WRAP_MODE>(mode); });
    RegisterComponentType<UI::OrvaneImage>("OrlaxEngine.UI.OrvaneImage");
    // The numbers are taken from the C++ enum, so scripts follow it when its values change, unlike
    // the EventTriggerType constants, which are written out.
    StaticFields(state, "OrlaxEngine.UI.OrvaneImage.WRAP_MODE")
        .Field("MIRROR", [] { return static_cast<int>(UI::OrvaneImage::WRAP_MODE::MIRROR); })
        .Field("CLAMP", [] { return static_cast<int>(UI::OrvaneImage::WRAP_MODE::CLAMP); });
    ClassBuilder<UI::Text, UI::Graphic>(state, "OrlaxEngine.UI.Text")
        .Constant("__typename", std::string("OrlaxEngine.UI.Text"))
        .Field("text", &UI::Text::text)
        .Field("fontSize", &UI::Text::fontSize)
        .Property("preferredHeight", &UI::Text::preferredHeight);
    RegisterComponentType<UI::Text>("OrlaxEngine.UI.Text");
    ClassBuilder<UI::TextMeshProText, UI::Graphic>(state, "OrlaxEngine.UI.TextMeshProText")
        .Constant("__typename", std::string("OrlaxEngine.UI.TextMeshProText"))
        .Field("text", &UI::TextMeshProText::text);
    RegisterComponentType<UI::TextMeshProText>("OrlaxEngine.UI.TextMeshProText");
    // The two differ in their base: the polygon is a Graphic and has color and raycastTarget in
    // scripts, the gradient is a bare Component and has neither.
    BindComponent<UI::UIPolygon, UI::Graphic>(state, "OrlaxEngine.UI.UIPolygon");
    BindComponent<UI::UIGradient, Component>(state, "OrlaxEngine.UI.UIGradient");
    // interactable reads and writes the widget's own flag, while IsInteractable asks the widget
    // through its method. The derived widgets below get both through their base.
    ClassBuilder<UI::Selectable, Component>(state, "OrlaxEngine.UI.Selectable")
        .Property(
            "interactable", [](UI::Selectable& s) { return s.interactable; },
            [](UI::Selectable& s, bool v) { s.interactable = v; })
        .Method("IsInteractable", &UI::Selectable::IsInteractable);
    ClassBuilder<UI::Button, UI::Selectable>(state, "OrlaxEngine.UI.Button")
        .Constant("__typename", std::string("OrlaxEngine.UI.Button"))
        .Method("Press", &UI::Button::Press);
    RegisterComponentType<UI::Button>("OrlaxEngine.UI.Button");
    // Assigning isOn runs SetIsOn. SetIsOnWithoutNotify is a separate call, so a script chooses
    // between the two setters by how it writes the state.
    ClassBuilder<UI::Toggle, UI::Selectable>(state, "OrlaxEngine.UI.Toggle")
        .Constant("__typename", std::string("OrlaxEngine.UI.Toggle"))
        .Property("isOn", &UI::Toggle::isOn, &UI::Toggle::SetIsOn)
        .Method("SetIsOnWithoutNotify", &UI::Toggle::SetIsOnWithoutNotify);
    RegisterComponentType<UI::Toggle>("OrlaxEngine.UI.Toggle");
    // All four values are written through setters, so a script has no way to change a bound or the
    // value behind the slider's back.
    ClassBuilder<UI::Slider, UI::Selectable>(state, "OrlaxEngine.UI.Slider")
        .Constant("__typename", std::string("OrlaxEngine.UI.Slider"))
        .Property("value", &UI::Slider::value, &UI::Slider::SetValue)
        .Property("minValue", &UI::Slider::minValue, &UI::Slider::SetMinValue)
        .Property("maxValue", &UI::Slider::maxValue, &UI::Slider::SetMaxValue)
        .Property("normalizedValue", &UI::Slider::normalizedValue, &UI::Slider::SetNormalizedValue);
    RegisterComponentType<UI::Slider>("OrlaxEngine.UI.Slider");
    ClassBuilder<UI::CanvasGroup, Component>(state, "OrlaxEngine.UI.CanvasGroup")
        .Constant("__typename", std::string("OrlaxEngine.UI.CanvasGroup"))
        .Field("alpha", &UI::CanvasGroup::alpha)
        .Field("interactable", &UI::CanvasGroup::interactable)
        .Field("blocksRaycasts", &UI::CanvasGroup::blocksRaycasts);
    RegisterComponentType<UI::CanvasGroup>("OrlaxEngine.UI.CanvasGroup");
    // text is a property here and a field in Text: an assignment to an input field runs SetText.
    ClassBuilder<UI::InputField, UI::Selectable>(state, "OrlaxEngine.UI.InputField")
        .Constant("__typename", std::string("OrlaxEngine.UI.InputField"))
        .Property("text", &UI::InputField::text, &UI::InputField::SetText)
        .Method("EndEdit", &UI::InputField::EndEdit);
    RegisterComponentType<UI::InputField>("OrlaxEngine.UI.InputField");
    BindComponent<EventTrigger, Component>(state, "OrlaxEngine.EventSystems.EventTrigger");
    // pointerPress is held through a handle, so the getter resolves it with Get at each read, and
    // scripts cannot assign it. The other entries are plain fields of the record.
    ClassBuilder<PointerEventData>(state, "OrlaxEngine.EventSystems.PointerEventData")
        .Field("pointerId", &PointerEventData::pointerId)
        .Field("position", &PointerEventData::position)
        .Field("delta", &PointerEventData::delta)
        .Field("pressPosition", &PointerEventData::pressPosition)
        .Field("clickCount", &PointerEventData::clickCount)
        .Property("pointerPress", [](PointerEventData& d) { return d.pointerPress.Get(); });
    // These numbers are literals and do not follow the C++ enum. A change of the enum's order has
    // to be repeated here, or scripts would name one event and mean another.
    StaticLibBuilder(state, "OrlaxEngine.EventSystems.EventTriggerType")
        .Constant("PointerEnter", 0)
        .Constant("PointerExit", 1)
        .Constant("PointerDown", 2)
        .Constant("PointerUp", 3)
        .Constant("PointerClick", 4)
        .Constant("Drag", 5)
        .Constant("Drop", 6)
        .Constant("Scroll", 7)
        .Constant("UpdateSelected", 8)
        .Constant("Select", 9)
        .Constant("Deselect", 10)
        .Constant("Move", 11)
        .Constant("InitializePotentialDrag", 12)
        .Constant("BeginDrag", 13)
        .Constant("EndDrag", 14)
        .Constant("Submit", 15)
        .Constant("Cancel", 16);
    // All three are bound directly under Component, so in scripts a SpriteRenderer does not derive
    // from Renderer.
    BindComponent<Renderer, Component>(state, "OrlaxEngine.Renderer");
    BindComponent<SpriteRenderer, Component>(state, "OrlaxEngine.SpriteRenderer");
    BindComponent<OrvaneSpriteRendererShield, Component>(state, "OrlaxEngine.OrvaneSpriteRendererShield");
}

}  // namespace

// Binds from the root downwards: Object, then Component, then the classes that derive from them,
// with the widgets last because they build on Component and use Sprite. A new class belongs after
// its base.
void BindEngine(LuaState& state) {
    // The static calls take a pointer, which is passed on as it comes, null included. Destroy
    // without a delay, or with nil, uses 0.0f, so Destroy(o) and Destroy(o, 0) are the same call.
    ClassBuilder<Object>(state, "OrlaxEngine.Object")
        .Property("name", &Object::name, [](Object& o, std::string n) { o.SetName(std::move(n)); })
        .Method("GetInstanceID", &Object::GetInstanceID)
        .StaticMethod("Destroy",
                      [](Object* o, std::optional<float> delay) { Object::Destroy(o, delay.value_or(0.0f)); })
        .StaticMethod("DestroyImmediate", [](Object* o) { Object::DestroyImmediate(o); })
        .StaticMethod("DontDestroyOnLoad", [](Object* o) { Object::DontDestroyOnLoad(o); });
    // enabled is the one entry a script can assign; the owner, the transform and
    // isActiveAndEnabled are read-only.
    ClassBuilder<Component, Object>(state, "OrlaxEngine.Component")
        .Property("zorvid", &Component::zorvid)
        .Property("transform", &Component::transform)
        .Property("enabled", &Component::enabled, &Component::SetEnabled)
        .Property("isActiveAndEnabled", &Component::isActiveAndEnabled);
    // AddComponent and GetComponent are raw Lua functions and find the object itself at index 1.
    // The active state is read through two properties but changed by SetActive alone. New without
    // a name creates an object called "New Zorvid".
    ClassBuilder<Zorvid, Object>(state, "OrlaxEngine.Zorvid")
        .Property("transform", &Zorvid::transform)
        .Property("tag", &Zorvid::tag, [](Zorvid& z, std::string t) { z.SetTag(std::move(t)); })
        .Property("layer", &Zorvid::layer, &Zorvid::SetLayer)
        .Property("activeSelf", &Zorvid::activeSelf)
        .Property("activeInHierarchy", &Zorvid::activeInHierarchy)
        .Method("SetActive", &Zorvid::SetActive)
        .Method("CompareTag", &Zorvid::CompareTag)
        .Method("AddComponent", &AddComponentFn)
        .Method("GetComponent", &GetComponentFn)
        .StaticMethod(
            "New",
            [](std::optional<std::string> name) { return Zorvid::Create(name.value_or("New Zorvid")); })
        .StaticMethod("Find", [](std::string_view name) { return Zorvid::Find(name); });
    // parent has no setter, so a script moves a transform by SetParent, where it can also say
    // whether the world position stays.
    ClassBuilder<Transform, Component>(state, "OrlaxEngine.Transform")
        .Property("parent", &Transform::parent)
        .Property("childCount", &Transform::childCount)
        .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
        .Property("position", &Transform::position, &Transform::SetPosition)
        .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
        .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
        .Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles)
        .Method("GetChild", &Transform::GetChild)
        .Method("Find", &Transform::Find)
        .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
        .Method("SetSiblingIndex", &Transform::SetSiblingIndex)
        .Method("SetParent", [](Transform& t, Transform* parent, std::optional<bool> worldPositionStays) {
            // Only an explicit false turns the flag off: t:SetParent(p) and t:SetParent(p, nil)
            // both pass true.
            t.SetParent(parent, worldPositionStays.value_or(true));
        });
    BindRectTransform(state);

    // From here on come assets. They derive from Object and not from Component, so they carry no
    // "__typename" and cannot be asked for with GetComponent.
    ClassBuilder<Moldel, Object>(state, "OrlaxEngine.Moldel")
        .Method("Instantiate", [](Moldel& m, Transform* parent) { return m.Instantiate(parent); });
    ClassBuilder<Texture, Object>(state, "OrlaxEngine.Texture")
        .Field("width", &Texture::width)
        .Field("height", &Texture::height);
    // Nothing is added to Texture; the class exists so that such an object has a type of its own
    // in scripts and reaches width and height through its base.
    ClassBuilder<Texture2D, Texture>(state, "OrlaxEngine.Texture2D");
    ClassBuilder<Sprite, Object>(state, "OrlaxEngine.Sprite")
        .Field("texture", &Sprite::texture)
        .Field("rect", &Sprite::rect)
        .Field("pivot", &Sprite::pivot);
    // A material addresses its values by property name, the property block below by integer id, so
    // the first argument of GetFloat and SetFloat differs between the two.
    ClassBuilder<Material, Object>(state, "OrlaxEngine.Material")
        .Field("shader", &Material::shader)
        .Method("GetFloat", [](Material& m, std::string name) { return m.GetFloat(name); })
        .Method("SetFloat", [](Material& m, std::string name, float v) { m.SetFloat(name, v); });
    // Properties by id, as the material controller's scripts pass them.
    ClassBuilder<MaterialPropertyBlock>(state, "OrlaxEngine.MaterialPropertyBlock")
        .Method("GetFloat", [](MaterialPropertyBlock& b, int id) { return b.GetFloat(id); })
        .Method("SetFloat", [](MaterialPropertyBlock& b, int id, float v) { b.SetFloat(id, v); })
        .Method("SetVector", [](MaterialPropertyBlock& b, int id, Vector4 v) { b.SetVector(id, v); })
        .Method("SetColor", [](MaterialPropertyBlock& b, int id, Color v) { b.SetColor(id, v); })
        .Method("SetTexture", [](MaterialPropertyBlock& b, int id, std::shared_ptr<Texture> t) {
            // The pointer came by value and is moved on, so the block receives the share of
            // ownership this call held.
            b.SetTexture(id, std::move(t));
        });
    ClassBuilder<AudioClip, Object>(state, "OrlaxEngine.AudioClip").Field("length", &AudioClip::length);
    ClassBuilder<RuntimeAnimatorController, Object>(state, "OrlaxEngine.RuntimeAnimatorController");
    using OrlaxEngine::AnimationCurve;
    // A curve is a plain value without a base, so Object's entries such as name do not apply. New
    // gives one without arguments, to which AddKey adds the points that Evaluate works from.
    ClassBuilder<AnimationCurve>(state, "OrlaxEngine.AnimationCurve")
        .StaticMethod("New", [] { return std::make_shared<AnimationCurve>(); })
        .Property("length", &AnimationCurve::length)
        .Method("Evaluate", &AnimationCurve::Evaluate)
        .Method("AddKey", [](AnimationCurve& c, float time, float value) { return c.AddKey(time, value); });
    // Curves travel by value: a script holds a copy and sets the asset's curve by assigning one.
    auto copyOf = [](AnimationCurveObj& o) { return std::make_shared<AnimationCurve>(o.curve); };
    // Each read of curve and each GetCurve makes a new copy, so asset.curve:AddKey(1, 2) changes a
    // copy that is then dropped. To edit, a script takes c = asset.curve, calls c:AddKey(1, 2) and
    // assigns asset.curve = c.
    ClassBuilder<AnimationCurveObj, Object>(state, "AnimationCurveObj")
        .Property("curve", copyOf,
                  [](AnimationCurveObj& o, std::shared_ptr<AnimationCurve> c) {
                      // The contents are copied, so later edits of c do not reach the asset.
                      // Assigning nil puts a default-constructed curve in place of the old one.
                      o.curve = c ? *c : AnimationCurve();
                  })
        .Method("GetCurve", copyOf);
    BindUI(state);
}

}  // namespace Orvane::Lua::detail
