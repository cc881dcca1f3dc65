/*
 * Connects the component type names used in object templates with functions that fill a
 * component's fields from a record. RegisterContentComponents gives a shared registry one entry
 * per type: its name and either a Read function or, where no field is read, a null one. A Read
 * function takes plain values with Get, named choices with Enum, assets with Asset or Assets, and
 * references to other objects with Link or LinkList. The quoted names are the record's spelling,
 * so they must stay in step with the data even when a C++ member is renamed.
 */
#include "presentation/ContentComponents.h"

#include "engine/animation/Animator.h"
#include "engine/assets/ComponentFields.h"
#include "engine/events/EventSystem.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/rendering/Renderer.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UIScrollRect.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIToggle.h"
#include "presentation/effects/ParticleHelpers.h"
#include "presentation/input/GentlyRotation.h"
#include "presentation/input/ScreenToucher.h"
#include "presentation/layout/LayoutAdapters.h"
#include "presentation/layout/SafeArea.h"
#include "presentation/lists/AutoRoll.h"
#include "presentation/lists/LateSetActiveGroup.h"
#include "presentation/lists/PageControl.h"
#include "presentation/lists/PagingScrollViewController.h"
#include "presentation/lists/RankingList.h"
#include "presentation/lists/ScrollRectLooper.h"
#include "presentation/remote/AsyncBufferDownload.h"
#include "presentation/remote/AsyncImageDownload.h"
#include "presentation/remote/AsyncScreenShot.h"
#include "presentation/remote/WebRequestImage.h"
#include "presentation/sprites/SpriteRefrence.h"
#include "presentation/text/FittedText.h"
#include "presentation/text/LanguageHelper.h"
#include "presentation/visual/AnimatorGroup.h"
#include "presentation/visual/Motion.h"
#include "presentation/widgets/PointerWidgets.h"
#include "presentation/widgets/SmallComponents.h"

namespace Framework::Presentation {

namespace {

using OrlaxEngine::ComponentFields;
namespace Sfx = Framework::Sfx;
namespace Ex = Framework::Utils::OrlaxEx;

// Built on the first call and kept for the rest of the program, so registering and unregistering
// work on one and the same set. As a local static it does not depend on the order in which globals
// are constructed.
OrlaxEngine::ComponentRegistrations& Registrations() {
    static OrlaxEngine::ComponentRegistrations registrations;
    return registrations;
}

// Effect leftovers and timers.

void ReadRemainer(ComponentFields& f, Sfx::ParticleRemainer& c) {
    f.Get("remainTime", c.remainTime);
    // Links take the component and a pointer to its member instead of a reference to the field, so
    // the member has to belong to the type being read. The last argument names the component type
    // at the other end.
    f.LinkList("particles", &c, &Sfx::ParticleRemainer::particles, "ParticleSystem");
    f.LinkList("trails", &c, &Sfx::ParticleRemainer::trails, "TrailRenderer");
}

// Reads the part that AutoDestroyParticle and AutoDestroyTrail have in common; their readers pass
// their component in as a LeftoverTimer. LeftoverTimer is not registered itself, so a field added
// here reaches those two types.
void ReadLeftoverTimer(ComponentFields& f, Sfx::LeftoverTimer& c) {
    f.Get("remainTime", c.remainTime);
    f.Get("speed", c.speed);
}

void ReadDestroyParticle(ComponentFields& f, Sfx::AutoDestroyParticle& c) {
    ReadLeftoverTimer(f, c);
    f.Link("particle", &c, &Sfx::AutoDestroyParticle::particle, "ParticleSystem");
}

void ReadDestroyTrail(ComponentFields& f, Sfx::AutoDestroyTrail& c) {
    ReadLeftoverTimer(f, c);
    f.Link("trail", &c, &Sfx::AutoDestroyTrail::trail, "TrailRenderer");
}

void ReadParticleDelay(ComponentFields& f, Sfx::ParticelDelay& c) {
    f.Link("particle", &c, &Sfx::ParticelDelay::particle, "ParticleSystem");
    f.Get("delayTicks", c.delayTicks);
}

void ReadDelayDisable(ComponentFields& f, Sfx::DelayDisable& c) {
    f.Get("time", c.time);
}

void ReadAutoDisable(ComponentFields& f, Sfx::AutoDisable& c) {
    f.Get("delayTime", c.delayTime);
    f.Get("destroy", c.destroy);
}

// Safe areas and layout.

void ReadSafeArea(ComponentFields& f, SafeArea& c) {
    f.Get("leftAlign", c.leftAlign);
    f.Get("rightAlign", c.rightAlign);
    f.Get("topAlign", c.topAlign);
    f.Get("bottomAlign", c.bottomAlign);
    f.Get("limit", c.limit);
}

// Shares no field name with SafeArea, so a record written for SafeArea sets nothing here. Changing
// the type in a template means rewriting its fields too.
void ReadSafeAreaV2(ComponentFields& f, SafeAreaV2& c) {
    f.Get("_ignoreTop", c._ignoreTop);
    f.Get("_ignoreBottom", c._ignoreBottom);
    f.Get("_ignoreLeft", c._ignoreLeft);
    f.Get("_ignoreRight", c._ignoreRight);
}

void ReadTipsPos(ComponentFields& f, ::UI::TipsPosTool& c) {
    using T = ::UI::TipsPosTool;
    f.Get("defaultGoodsSize", c.defaultGoodsSize);
    f.Link("frameRect", &c, &T::frameRect, "RectTransform");
    f.Link("tips", &c, &T::tips, "RectTransform");
    f.Link("goods", &c, &T::goods, "RectTransform");
    f.Get("goodsSize", c.goodsSize);
    // Maps the record's text to Pos. A new corner needs an entry in this table before a record can
    // use it.
    f.Enum(
        "tipsPos", c.tipsPos,
        {{"LTop", T::Pos::LTop}, {"LDown", T::Pos::LDown}, {"RTop", T::Pos::RTop}, {"RDown", T::Pos::RDown}});
}

void ReadSimpleFollow(ComponentFields& f, ::UI::SimpleFollow& c) {
    f.Link("target", &c, &::UI::SimpleFollow::target);
    f.Get("anchorPosiOffset", c.anchorPosiOffset);
}

// Touch and drag rotation.

void ReadGentlyRotation(ComponentFields& f, Ex::GentlyRotation& c) {
    f.Get("maxXAngle", c.maxXAngle);
    f.Get("maxYAngle", c.maxYAngle);
    f.Get("touchSensitivity", c.touchSensitivity);
    f.Get("elasticity", c.elasticity);
    f.Get("elasticityMaxAngleFactor", c.elasticityMaxAngleFactor);
    // The two gyroscope fields are spelled unevenly, with a capital S in the second; each string
    // matches its member letter for letter.
    f.Get("enableGyroscope", c.enableGyroscope);
    f.Get("gyroScopeSensitivity", c.gyroScopeSensitivity);
    f.Get("LerpAngleToInit", c.LerpAngleToInit);
    f.Get("LerpSpeed", c.LerpSpeed);
}

// Reads a different set than GentlyRotation: maxYAngle, touchSensitivity and
// elasticityMaxAngleFactor are common to both, while maxXAngle, elasticity and the gyroscope and
// lerp fields are not read for this type.
void ReadNBGGentlyRotation(ComponentFields& f, Ex::NBGGentlyRotation& c) {
    f.Get("maxYAngle", c.maxYAngle);
    f.Get("touchSensitivity", c.touchSensitivity);
    f.Get("elasticityMaxAngleFactor", c.elasticityMaxAngleFactor);
    f.Get("EndPercentage", c.EndPercentage);
    f.Get("IsFreeRotate", c.IsFreeRotate);
    f.Link("m_CameraTrans", &c, &Ex::NBGGentlyRotation::m_CameraTrans);
}

void ReadScreenToucher(ComponentFields& f, Ex::ScreenToucher& c) {
    f.Link("eventSystem", &c, &Ex::ScreenToucher::eventSystem, "EventSystem");
}

// Text.

void ReadLanguageHelper(ComponentFields& f, LanguageHelper& c) {
    f.Get("tab", c.tab);
    f.Get("param", c.param);
    f.Get("id", c.id);
}

void ReadTextLocalize(ComponentFields& f, TextLocalize& c) {
    f.Get("languageID", c.languageID);
}

// What a record can set here is decided by ReadTextFields alone, so a field added there reaches
// this type without a change.
void ReadTextForCHS(ComponentFields& f, TextForCHS& c) {
    OrlaxEngine::ReadTextFields(f, c);
}

// Takes the shared text fields first and then the four outline fields. A TextForCHS record
// therefore becomes an OutlineText record by changing the type and adding the outline fields.
void ReadOutlineText(ComponentFields& f, OutlineText& c) {
    OrlaxEngine::ReadTextFields(f, c);
    f.Get("m_OutLine", c.m_OutLine);
    f.Get("m_OutLineColor", c.m_OutLineColor);
    f.Get("m_OutLineOffsetX", c.m_OutLineOffsetX);
    f.Get("m_OutLineOffsetY", c.m_OutLineOffsetY);
}

// Pointer widgets and small components.

void ReadVirtualButton(ComponentFields& f, ::UI::VirtualButton& c) {
    using B = ::UI::VirtualButton;
    f.Get("isInteractable", c.isInteractable);
    f.Get("isOn", c.isOn);
    f.Link("cdImage", &c, &B::cdImage, "Image");
    f.Link("onObj", &c, &B::onObj);
    f.Link("offObj", &c, &B::offObj);
    f.Link("targetGraphic", &c, &B::targetGraphic, "Image");
    // The three state sprites are assets and go through Asset, while cdImage and targetGraphic are
    // Image components and go through Link.
    f.Asset("highlightedSprite", c.highlightedSprite);
    f.Asset("pressedSprite", c.pressedSprite);
    f.Asset("disabledSprite", c.disabledSprite);
}

void ReadDragDir(ComponentFields& f, ::UI::DragDir& c) {
    f.Get("DragTimeLength", c.DragTimeLength);
    f.Get("DragLength", c.DragLength);
    f.Get("DirValue", c.DirValue);
}

void ReadGamePadBtn(ComponentFields& f, ::UI::GamePadBtn& c) {
    f.Get("enable", c.enable);
    f.Get("BtnName", c.BtnName);
}

void ReadEventPenetrate(ComponentFields& f, ::UI::EventPenetrate& c) {
    f.Get("TargetName", c.TargetName);
}

// Filled wholly by the engine's reader for selectables. ReadEmpty4Raycast and ReadAnimationToggle
// work the same way with the readers for graphics and toggles.
void ReadTransimButton(ComponentFields& f, TransimButton& c) {
    OrlaxEngine::ReadSelectableFields(f, c);
}

void ReadItemAlpha(ComponentFields& f, ItemAlpha01& c) {
    f.Get("normalAlpha", c.normalAlpha);
    f.Get("selectedAlpha", c.selectedAlpha);
    f.Get("selected2NormalT", c.selected2NormalT);
    f.Get("normal2SelectedT", c.normal2SelectedT);
}

void ReadReturnKey(ComponentFields& f, OrlaxEngine::UI::ReturnKeyTriggersButton& c) {
    using R = OrlaxEngine::UI::ReturnKeyTriggersButton;
    f.Link("button", &c, &R::button, "Button");
    f.Get("highlightDuration", c.highlightDuration);
}

void ReadMultitouchModule(ComponentFields& f, OrlaxEngine::EventSystems::BrennicWithMultitouchSwitch& c) {
    f.Get("m_ForceModuleActive", c.m_ForceModuleActive);
    f.Get("m_EnableMultitouch", c.m_EnableMultitouch);
}

void ReadEmpty4Raycast(ComponentFields& f, OrlaxEngine::UI::Empty4Raycast& c) {
    OrlaxEngine::ReadGraphicFields(f, c);
}

void ReadFPSDisplay(ComponentFields& f, Ex::FPSDisplay& c) {
    f.Get("startRect", c.startRect);
    f.Get("updateColor", c.updateColor);
    f.Get("allowDrag", c.allowDrag);
    f.Get("frequency", c.frequency);
    f.Get("nbDecimal", c.nbDecimal);
    // The switch and the value are read independently: giving targetFrameRate in a record does not
    // turn setTargetFrameRate on.
    f.Get("setTargetFrameRate", c.setTargetFrameRate);
    f.Get("targetFrameRate", c.targetFrameRate);
}

void ReadUIFacade(ComponentFields& f, ::UI::UIFacade& c) {
    f.Get("uiName", c.uiName);
}

// Lists and pages.

void ReadAutoRoll(ComponentFields& f, ::AutoRoll& c) {
    f.Get("moveSpeed", c.moveSpeed);
    f.Get("topEdgeDistance", c.topEdgeDistance);
    f.Get("bottomEdgeDistance", c.bottomEdgeDistance);
}

void ReadPageControl(ComponentFields& f, ::PageControl& c) {
    f.Link("indicatorBase", &c, &::PageControl::indicatorBase, "Toggle");
}

void ReadRankingList(ComponentFields& f, OrlaxEngine::UI::RankingList& c) {
    f.Link("m_Model", &c, &OrlaxEngine::UI::RankingList::m_Model);
    f.Get("m_MaxCount", c.m_MaxCount);
    f.Get("m_ChildHeight", c.m_ChildHeight);
}

void ReadLooperView(ComponentFields& f, ScrollRectLooperView& c) {
    f.Get("index", c.index);
}

// Reads a field of two numbers as whole pixels. It is read as a Vector2, checked and then cast;
// out is written only once both numbers have passed, so a false result leaves the caller's value
// untouched. For example (100.7, -3.2) becomes {100, -3}, as the cast cuts toward zero.
bool GetCells(ComponentFields& f, std::string_view name, ScrollRectLooper::Vector2Int& out) {
    OrlaxEngine::Vector2 v;
    // Leaves without a warning of its own; the one below covers only values that were read but do
    // not fit.
    if (!f.Get(name, v)) return false;
    // Pixels as whole numbers: a value no int can hold keeps the default.
    const auto fits = [](float x) { return x > -2147483648.0f && x < 2147483648.0f; };
    // Has to come before the cast, because converting a float that int cannot hold is undefined
    // behaviour. The largest float below the upper limit is 2147483520, which still fits. NaN
    // fails the comparisons and is refused as well, and one bad number refuses the pair.
    if (!fits(v.x) || !fits(v.y)) {
        // The warning quotes the record's own text, not the parsed floats. Field returns a
        // pointer, so a null is shown as an empty string instead of being dereferenced.
        const std::string* raw = f.record().Field(name);
        f.Warn(name, "cannot read \"" + (raw ? *raw : std::string()) + "\"");
        return false;
    }
    out = {static_cast<int>(v.x), static_cast<int>(v.y)};
    return true;
}

void ReadLooper(ComponentFields& f, ScrollRectLooper& c) {
    using L = ScrollRectLooper;
    f.Link("model", &c, &L::model);
    f.Link("scrollrect", &c, &L::scrollrect, "ScrollRect");
    using D = L::ScrollDirection;
    // direction and scrollType are read separately. Neither is derived from the other or compared
    // with it here, so the record has to give two values that belong together.
    f.Enum("direction", c.direction,
           {{"UpToDown", D::UpToDown},
            {"DownToUp", D::DownToUp},
            {"LeftToRight", D::LeftToRight},
            {"RightToLeft", D::RightToLeft}});
    // Horzontal is the spelling of both the enum member and the record's value; a record that says
    // Horizontal finds no entry in this table.
    f.Enum("scrollType", c.scrollType,
           {{"Horzontal", L::ScrollType::Horzontal}, {"Vertical", L::ScrollType::Vertical}});
    f.Get("left", c.left);
    f.Get("right", c.right);
    f.Get("top", c.top);
    f.Get("bottom", c.bottom);
    // The results can be ignored: a size that is missing or refused leaves cellSize or spacing as
    // the component had it.
    GetCells(f, "cellSize", c.cellSize);
    GetCells(f, "spacing", c.spacing);
}

// Remote images.

void ReadImageDownload(ComponentFields& f, ::UI::AsyncImageDownload& c) {
    // Read into an int first so that a negative number can be noticed. Converting -5 straight to
    // size_t would give an enormous capacity; clamped first, it becomes 0. When Get fails,
    // capacity holds no usable value and memoryCapacity is left alone.
    if (int capacity; f.Get("memoryCapacity", capacity))
        c.memoryCapacity = static_cast<std::size_t>(std::max(capacity, 0));
}

void ReadWebRequestImage(ComponentFields& f, WebRequestImage& c) {
    f.Get("isSaveLocally", c.isSaveLocally);
    f.Get("width", c.width);
    f.Get("high", c.high);
}

// Visual state.

void ReadAnimatorGroup(ComponentFields& f, ::UI::AnimatorGroup& c) {
    f.LinkList("animators", &c, &::UI::AnimatorGroup::animators, "Animator");
    f.Get("intervalTime", c.intervalTime);
    f.Get("aniName", c.aniName);
}

void ReadAnimProxy(ComponentFields& f, UIAnimProxy& c) {
    f.LinkList("needCloseList", &c, &UIAnimProxy::needCloseList);
}

void ReadPlivetHelper(ComponentFields& f, PlivetHelper& c) {
    f.Link("tweenerTarget", &c, &PlivetHelper::tweenerTarget);
    f.Get("durationClose", c.durationClose);
}

void ReadAnimationToggle(ComponentFields& f, ::UI::AnimationToggle& c) {
    OrlaxEngine::ReadToggleFields(f, c);
}

void ReadBar(ComponentFields& f, ::UI::ProgressBar& c) {
    f.Get("tweenSpeed", c.tweenSpeed);
    f.Get("delayTime", c.delayTime);
    f.Get("fixedTweenTime", c.fixedTweenTime);
    f.Link("front", &c, &::UI::ProgressBar::front, "Image");
    f.Link("mid", &c, &::UI::ProgressBar::mid, "Image");
}

// Uses the same five field names as ReadBar, but front and mid link to a Slider here and to an
// Image there. A record moved from one type to the other needs new targets for both links.
void ReadBarGroup(ComponentFields& f, ::UI::ProgressBarGroup& c) {
    f.Get("tweenSpeed", c.tweenSpeed);
    f.Get("delayTime", c.delayTime);
    f.Get("fixedTweenTime", c.fixedTweenTime);
    f.Link("front", &c, &::UI::ProgressBarGroup::front, "Slider");
    f.Link("mid", &c, &::UI::ProgressBarGroup::mid, "Slider");
}

void ReadCircleMask(ComponentFields& f, ::UI::CircleMask& c) {
    f.Asset("mat", c.mat);
    f.Get("x", c.x);
    f.Get("y", c.y);
    f.Get("Radius", c.Radius);
}

void ReadSimpleRotate(ComponentFields& f, SimpleRotate& c) {
    f.Get("speed", c.speed);
    f.Get("axis", c.axis);
}

void ReadSpriteRefrence(ComponentFields& f, ::UI::SpriteRefrence& c) {
    // Fills the whole Sprites member from one field, where Asset fills a single reference.
    f.Assets("Sprites", c.Sprites);
}

}  // namespace

// A new component needs an entry here and, if a record may set its fields, a reader above. Names
// are literal text and do not follow the C++ type by themselves, so renaming a class leaves its
// records working as long as the string stays.
void RegisterContentComponents() {
    auto& r = Registrations();
    // Starting from an empty registry lets this run a second time without entries piling up beside
    // those of the first run.
    r.RemoveAll();
    // The component type is deduced from the reader's second parameter, so passing ReadRemainer is
    // what ties this name to ParticleRemainer.
    r.Add("Framework.Sfx.ParticleRemainer", &ReadRemainer);
    r.Add("Framework.Sfx.AutoDestroyParticle", &ReadDestroyParticle);
    r.Add("Framework.Sfx.AutoDestroyTrail", &ReadDestroyTrail);
    // A null reader gives nothing to deduce the type from, so it is written as the template
    // argument. The same goes for the other entries that pass nullptr.
    r.Add<Sfx::ParticleHelper>("Framework.Sfx.ParticleHelper", nullptr);
    // The odd spelling is part of the key. Changing it in this string alone would leave records
    // that use it without a matching entry.
    r.Add("Framework.Sfx.ParticelDelay", &ReadParticleDelay);
    r.Add("Framework.Sfx.DelayDisable", &ReadDelayDisable);
    r.Add("Framework.Sfx.AutoDisable", &ReadAutoDisable);

    r.Add("SafeArea", &ReadSafeArea);
    r.Add("SafeAreaV2", &ReadSafeAreaV2);
    r.Add<SafeAreaShow>("SafeAreaShow", nullptr);
    r.Add<::UI::AutoFixCanvas>("UI.AutoFixCanvas", nullptr);
    r.Add("UI.TipsPosTool", &ReadTipsPos);
    r.Add("UI.SimpleFollow", &ReadSimpleFollow);

    r.Add("Framework.Utils.OrlaxEx.GentlyRotation", &ReadGentlyRotation);
    r.Add("Framework.Utils.OrlaxEx.NBGGentlyRotation", &ReadNBGGentlyRotation);
    r.Add("Framework.Utils.OrlaxEx.ScreenToucher", &ReadScreenToucher);
    r.Add<Ex::ScreenToucherTransponder>("Framework.Utils.OrlaxEx.ScreenToucherTransponder", nullptr);

    r.Add("LanguageHelper", &ReadLanguageHelper);
    r.Add("TextLocalize", &ReadTextLocalize);
    r.Add("TextForCHS", &ReadTextForCHS);
    r.Add("OutlineText", &ReadOutlineText);

    // Types from the global UI namespace carry the "UI." prefix in their names, while global ones
    // such as CUIEventTrigger have none.
    r.Add("UI.VirtualButton", &ReadVirtualButton);
    r.Add("UI.DragDir", &ReadDragDir);
    r.Add("UI.GamePadBtn", &ReadGamePadBtn);
    r.Add("UI.EventPenetrate", &ReadEventPenetrate);
    r.Add<CUIEventTrigger>("CUIEventTrigger", nullptr);
    r.Add("TransimButton", &ReadTransimButton);
    r.Add<ReturnButtonReceiver>("ReturnButtonReceiver", nullptr);
    r.Add("ItemAlpha01", &ReadItemAlpha);
    r.Add("OrlaxEngine.UI.ReturnKeyTriggersButton", &ReadReturnKey);
    r.Add("OrlaxEngine.EventSystems.BrennicWithMultitouchSwitch", &ReadMultitouchModule);
    r.Add("OrlaxEngine.UI.Empty4Raycast", &ReadEmpty4Raycast);
    r.Add("Framework.Utils.OrlaxEx.FPSDisplay", &ReadFPSDisplay);
    r.Add("UI.UIFacade", &ReadUIFacade);
    r.Add<UIRaycastDrawline>("UIRaycastDrawline", nullptr);

    r.Add("AutoRoll", &ReadAutoRoll);
    r.Add("PageControl", &ReadPageControl);
    r.Add<ViewController>("ViewController", nullptr);
    r.Add<PagingScrollViewController>("PagingScrollViewController", nullptr);
    r.Add<::UI::LateSetActiveGroup>("UI.LateSetActiveGroup", nullptr);
    r.Add("OrlaxEngine.UI.RankingList", &ReadRankingList);
    r.Add("ScrollRectLooperView", &ReadLooperView);
    r.Add("ScrollRectLooper", &ReadLooper);

    r.Add<::UI::AsyncBufferDownload>("UI.AsyncBufferDownload", nullptr);
    r.Add("UI.AsyncImageDownload", &ReadImageDownload);
    r.Add<::UI::AsyncScreenShot>("UI.AsyncScreenShot", nullptr);
    r.Add("WebRequestImage", &ReadWebRequestImage);

    r.Add("UI.AnimatorGroup", &ReadAnimatorGroup);
    r.Add("UIAnimProxy", &ReadAnimProxy);
    r.Add("PlivetHelper", &ReadPlivetHelper);
    r.Add("UI.AnimationToggle", &ReadAnimationToggle);
    r.Add<::UI::ItemMove>("UI.ItemMove", nullptr);
    r.Add("UI.ProgressBar", &ReadBar);
    r.Add("UI.ProgressBarGroup", &ReadBarGroup);
    r.Add("UI.CircleMask", &ReadCircleMask);
    r.Add("SimpleRotate", &ReadSimpleRotate);
    r.Add("UI.SpriteRefrence", &ReadSpriteRefrence);
}

// Removes the entries but keeps the registry object, so RegisterContentComponents can fill it
// again later.
void UnregisterContentComponents() {
    Registrations().RemoveAll();
}

}  // namespace Framework::Presentation
