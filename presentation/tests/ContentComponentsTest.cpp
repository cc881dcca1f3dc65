// Every presentation component a template can name, built with its fields from the record.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Moldel.h"
#include "engine/assets/Resources.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/Material.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/rendering/Renderer.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UIToggle.h"
#include "presentation/ContentComponents.h"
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
#include "testing/assets/TemplateCases.h"

using namespace OrlaxEngine;
namespace Sfx = Framework::Sfx;
namespace Ex = Framework::Utils::OrlaxEx;

namespace {

using templatetest::Case;
using templatetest::Instantiate;
using templatetest::Obj;
using templatetest::On;

// Puts the presentation components and two resources in place for each test and takes them out
// again afterwards. Both registrations go through static calls, so whatever the constructor adds
// the destructor has to remove, or it would still be there when the next test starts.
class ContentComponentsTest : public templatetest::TemplateTest {
protected:
    ContentComponentsTest() {
        Framework::Presentation::RegisterContentComponents();
        // Resource keys carry no file extension, while some records below write UI/Mask.mat or
        // UI/Star.png; those cases rely on the extension being dropped in the lookup. The members
        // mask and star are already built here, since members are initialised before the
        // constructor body runs.
        Resources::Add("UI/Mask", mask);
        Resources::Add("UI/Star", star);
    }
    // Runs before the members and the base fixture are torn down, so mask and star still exist
    // while their keys are removed.
    ~ContentComponentsTest() override {
        Framework::Presentation::UnregisterContentComponents();
        Resources::Remove("UI/Mask");
        Resources::Remove("UI/Star");
    }

    // Held by the fixture so that a case can compare the pointer a component received with the
    // very object that was registered, and not just with its name.
    std::shared_ptr<Material> mask = std::make_shared<Material>("UI/Mask");
    std::shared_ptr<Sprite> star = std::make_shared<Sprite>("UI/Star");
};

// Extra template lines for a child object named Fx that holds both a particle system and a trail
// renderer. Fields that say "Fx" are resolved against it by name. playOnAwake is off, so the
// particles don't start on their own while the fields are being checked.
constexpr const char* kFx =
    "  zorvid: Fx\n    component: ParticleSystem\n      main.playOnAwake: false\n    component: "
    "TrailRenderer\n";
// Has no zorvid line of its own, so the component lands on the root object, beside the component
// under test. It's used by the cases whose component is built together with a RectTransform.
constexpr const char* kRect = "  component: RectTransform\n";

// Every row goes through the same path: a template is put together from the row, instantiated, and
// handed to the row's check. To cover a new component, add a row here with at least one field
// whose value differs from its default; a row with no fields proves just that the name is known
// and the component gets built.
TEST_F(ContentComponentsTest, EachKindIsBuiltWithItsFields) {
    // A row holds the component name as a template spells it, the component's field lines (four
    // spaces deep), further template lines for the root or its children (two spaces deep), and the
    // check. In the checks, On<T>(z) reads a component of the root, On<T>(z, "Fx") one of the
    // named child, and Obj(z, "On") the child object itself.
    const Case cases[] = {
        {"ParticleRemainer", "    remainTime: 2\n    particles: Fx\n    trails: Fx\n", kFx,
         [](Zorvid& z) {
             auto* r = On<Sfx::ParticleRemainer>(z);
             EXPECT_EQ(r->remainTime, 2.0f);
             // A list field written on one line gives a list of one. The ASSERT leaves the lambda
             // when the size is wrong, so the index on the next line never reads an empty list.
             ASSERT_EQ(r->particles.size(), 1u);
             // particles and trails both name Fx, yet each gets a different component of it: the
             // field's type decides which one the name stands for.
             EXPECT_EQ(r->particles[0].Get(), On<ParticleSystem>(z, "Fx"));
             ASSERT_EQ(r->trails.size(), 1u);
             EXPECT_EQ(r->trails[0].Get(), On<TrailRenderer>(z, "Fx"));
         }},
        {"AutoDestroyParticle", "    remainTime: 1\n    speed: 2\n    particle: Fx\n", kFx,
         [](Zorvid& z) {
             auto* a = On<Sfx::AutoDestroyParticle>(z);
             EXPECT_EQ(a->remainTime, 1.0f);
             EXPECT_EQ(a->speed, 2.0f);
             EXPECT_EQ(a->particle.Get(), On<ParticleSystem>(z, "Fx"));
         }},
        {"AutoDestroyTrail", "    trail: Fx\n", kFx,
         [](Zorvid& z) { EXPECT_EQ(On<Sfx::AutoDestroyTrail>(z)->trail.Get(), On<TrailRenderer>(z, "Fx")); }},
        {"ParticleHelper", "", "", [](Zorvid& z) { EXPECT_TRUE(On<Sfx::ParticleHelper>(z)); }},
        {"ParticelDelay", "    particle: Fx\n    delayTicks: 3\n", kFx,
         [](Zorvid& z) {
             // The reference and the number come from the same record, so one field being resolved
             // by name doesn't disturb the plain value after it.
             EXPECT_EQ(On<Sfx::ParticelDelay>(z)->particle.Get(), On<ParticleSystem>(z, "Fx"));
             EXPECT_EQ(On<Sfx::ParticelDelay>(z)->delayTicks, 3);
         }},
        {"DelayDisable", "    time: 1.5\n", "",
         [](Zorvid& z) { EXPECT_EQ(On<Sfx::DelayDisable>(z)->time, 1.5f); }},
        {"Framework.Sfx.AutoDisable", "    delayTime: 2\n    destroy: true\n", "",
         [](Zorvid& z) {
             // This row spells the component with its namespace path, where DelayDisable above
             // goes by its bare name. The name in the row has to match the registered one.
             EXPECT_EQ(On<Sfx::AutoDisable>(z)->delayTime, 2.0f);
             EXPECT_TRUE(On<Sfx::AutoDisable>(z)->destroy);
         }},
        {"SafeArea", "    leftAlign: true\n    bottomAlign: true\n    limit: 10 20 30 40\n", kRect,
         [](Zorvid& z) {
             auto* s = On<SafeArea>(z);
             EXPECT_TRUE(s->leftAlign);
             // rightAlign isn't in the record, so this checks that a field left out keeps its
             // default of false while its neighbours are set.
             EXPECT_FALSE(s->rightAlign);
             EXPECT_TRUE(s->bottomAlign);
             // Four numbers separated by spaces fill x, y, z and w in that order.
             EXPECT_EQ(s->limit, Vector4(10, 20, 30, 40));
         }},
        {"SafeAreaV2", "    _ignoreTop: true\n    _ignoreRight: true\n", kRect,
         [](Zorvid& z) {
             EXPECT_TRUE(On<SafeAreaV2>(z)->_ignoreTop);
             EXPECT_TRUE(On<SafeAreaV2>(z)->_ignoreRight);
         }},
        {"SafeAreaShow", "", kRect, [](Zorvid& z) { EXPECT_TRUE(On<SafeAreaShow>(z)); }},
        {"UI.AutoFixCanvas", "", "", [](Zorvid& z) { EXPECT_TRUE(On<::UI::AutoFixCanvas>(z)); }},
        {"TipsPosTool",
         "    defaultGoodsSize: 100 200\n    frameRect: Frame\n    tips: Frame\n    goods: Frame\n"
         "    goodsSize: 10 20\n    tipsPos: RDown\n",
         "  zorvid: Frame\n    component: RectTransform\n",
         [](Zorvid& z) {
             auto* t = On<::UI::TipsPosTool>(z);
             EXPECT_EQ(t->defaultGoodsSize, Vector2(100, 200));
             // frameRect, tips and goods all name the same child, and the check compares one of
             // them with that child's RectTransform.
             EXPECT_EQ(t->frameRect.Get(), On<RectTransform>(z, "Frame"));
             EXPECT_EQ(t->goodsSize, Vector2(10, 20));
             // Enum fields are written as the enumerator's name, here RDown, and not as its
             // number.
             EXPECT_EQ(t->tipsPos, ::UI::TipsPosTool::Pos::RDown);
         }},
        {"SimpleFollow", "    target: Lead\n    anchorPosiOffset: 5 6\n", "  zorvid: Lead\n",
         [](Zorvid& z) {
             // Lead has no component lines at all; a Transform reference still resolves, because
             // it points at the transform every object has.
             EXPECT_EQ(On<::UI::SimpleFollow>(z)->target.Get(), z.transform()->Find("Lead"));
             EXPECT_EQ(On<::UI::SimpleFollow>(z)->anchorPosiOffset, Vector2(5, 6));
         }},
        {"GentlyRotation",
         "    maxXAngle: 30\n    maxYAngle: 40\n    touchSensitivity: 3\n    elasticity: 0\n"
         "    elasticityMaxAngleFactor: 1.5\n    enableGyroscope: true\n    gyroScopeSensitivity: 2\n"
         "    LerpAngleToInit: false\n    LerpSpeed: 5\n",
         "",
         [](Zorvid& z) {
             auto* g = On<Ex::GentlyRotation>(z);
             EXPECT_EQ(g->maxXAngle, 30.0f);
             EXPECT_EQ(g->maxYAngle, 40.0f);
             // An explicit zero has to arrive as zero. The default isn't zero: with default
             // settings the rotator allows some overshoot past its range, and with elasticity 0 it
             // allows none.
             EXPECT_EQ(g->elasticity, 0.0f);
             EXPECT_TRUE(g->enableGyroscope);
             // Written as false in the record, in the same way as enableGyroscope is written as
             // true; both spellings go into plain bool fields.
             EXPECT_FALSE(g->LerpAngleToInit);
             EXPECT_EQ(g->LerpSpeed, 5.0f);
         }},
        {"NBGGentlyRotation",
         "    maxYAngle: 15\n    EndPercentage: 0.9\n    IsFreeRotate: true\n    m_CameraTrans: Eye\n",
         "  zorvid: Eye\n",
         [](Zorvid& z) {
             auto* g = On<Ex::NBGGentlyRotation>(z);
             EXPECT_EQ(g->maxYAngle, 15.0f);
             EXPECT_EQ(g->EndPercentage, 0.9f);
             EXPECT_TRUE(g->IsFreeRotate);
             // The field holds a Transform, so it's compared with what Find returns for the child
             // Eye, not with an object or a component.
             EXPECT_EQ(g->m_CameraTrans.Get(), z.transform()->Find("Eye"));
         }},
        {"ScreenToucher", "", "", [](Zorvid& z) { EXPECT_TRUE(On<Ex::ScreenToucher>(z)); }},
        {"ScreenToucherTransponder", "", "",
         [](Zorvid& z) { EXPECT_TRUE(On<Ex::ScreenToucherTransponder>(z)); }},
        {"LanguageHelper", "    tab: ui_text\n    param: 3\n    id: 1204\n", "",
         [](Zorvid& z) {
             auto* l = On<LanguageHelper>(z);
             EXPECT_EQ(l->tab, "ui_text");
             // The record says 3 without quotes, and the field's type makes it the text "3"; id on
             // the next line is a number field, so 1204 is read as an integer.
             EXPECT_EQ(l->param, "3");
             EXPECT_EQ(l->id, 1204);
         }},
        {"TextLocalize", "    languageID: 7\n", "",
         [](Zorvid& z) { EXPECT_EQ(On<TextLocalize>(z)->languageID, 7); }},
        {"TextForCHS", "    text: hello\n    fontSize: 30\n", kRect,
         [](Zorvid& z) {
             EXPECT_EQ(On<TextForCHS>(z)->text, "hello");
             EXPECT_EQ(On<TextForCHS>(z)->fontSize, 30);
         }},
        {"OutlineText",
         "    text: hi\n    m_OutLine: false\n    m_OutLineColor: 1 1 0\n    m_OutLineOffsetX: 3\n", kRect,
         [](Zorvid& z) {
             auto* t = On<OutlineText>(z);
             EXPECT_EQ(t->text, "hi");
             EXPECT_FALSE(t->m_OutLine);
             // Only three numbers are given for the colour, 1 1 0, and the missing alpha is filled
             // in as 1, so the outline is opaque.
             EXPECT_EQ(t->m_OutLineColor, Color(1, 1, 0, 1));
             EXPECT_EQ(t->m_OutLineOffsetX, 3.0f);
         }},
        {"UI.VirtualButton",
         "    isInteractable: false\n    isOn: false\n    cdImage: Cd\n    onObj: On\n    offObj: Off\n"
         "    targetGraphic: Cd\n    pressedSprite: UI/Star.png\n",
         "  zorvid: Cd\n    component: RectTransform\n    component: Image\n  zorvid: On\n  zorvid: Off\n",
         [&](Zorvid& z) {
             // This row mixes the kinds of reference: cdImage and targetGraphic take the Image on
             // Cd, onObj and offObj take whole objects, and pressedSprite takes a resource. The
             // lambda captures by reference because it needs the fixture's star.
             auto* b = On<::UI::VirtualButton>(z);
             EXPECT_FALSE(b->isInteractable);
             EXPECT_FALSE(b->isOn);
             EXPECT_EQ(b->cdImage.Get(), On<OrlaxEngine::UI::Image>(z, "Cd"));
             EXPECT_EQ(b->onObj.Get(), Obj(z, "On"));
             EXPECT_EQ(b->offObj.Get(), Obj(z, "Off"));
             EXPECT_EQ(b->targetGraphic.Get(), On<OrlaxEngine::UI::Image>(z, "Cd"));
             // UI/Star.png is found under the key UI/Star, and the pointer is the registered
             // sprite itself, not a copy.
             EXPECT_EQ(b->pressedSprite, star);
         }},
        {"DragDir", "    DragTimeLength: 1\n    DragLength: 50\n    DirValue: 0.5\n", "",
         [](Zorvid& z) {
             EXPECT_EQ(On<::UI::DragDir>(z)->DragTimeLength, 1.0f);
             EXPECT_EQ(On<::UI::DragDir>(z)->DragLength, 50.0f);
             EXPECT_EQ(On<::UI::DragDir>(z)->DirValue, 0.5f);
         }},
        {"GamePadBtn", "    enable: false\n    BtnName: Fire1\n", "",
         [](Zorvid& z) {
             EXPECT_FALSE(On<::UI::GamePadBtn>(z)->enable);
             // Text values run to the end of the line and need no quotes.
             EXPECT_EQ(On<::UI::GamePadBtn>(z)->BtnName, "Fire1");
         }},
        {"EventPenetrate", "    TargetName: Back\n", "",
         [](Zorvid& z) { EXPECT_EQ(On<::UI::EventPenetrate>(z)->TargetName, "Back"); }},
        {"CUIEventTrigger", "", "", [](Zorvid& z) { EXPECT_TRUE(On<CUIEventTrigger>(z)); }},
        {"TransimButton", "    interactable: false\n", kRect,
         [](Zorvid& z) { EXPECT_FALSE(On<TransimButton>(z)->interactable); }},
        {"ReturnButtonReceiver", "", "", [](Zorvid& z) { EXPECT_TRUE(On<ReturnButtonReceiver>(z)); }},
        {"ItemAlpha01",
         "    normalAlpha: 0.5\n    selectedAlpha: 0.9\n    selected2NormalT: 1\n    normal2SelectedT: 2\n",
         "",
         [](Zorvid& z) {
             auto* a = On<ItemAlpha01>(z);
             EXPECT_EQ(a->normalAlpha, 0.5f);
             EXPECT_EQ(a->selectedAlpha, 0.9f);
             EXPECT_EQ(a->selected2NormalT, 1.0f);
             EXPECT_EQ(a->normal2SelectedT, 2.0f);
         }},
        {"ReturnKeyTriggersButton", "    button: Ok\n    highlightDuration: 0.5\n",
         "  zorvid: Ok\n    component: RectTransform\n    component: Button\n",
         [](Zorvid& z) {
             auto* r = On<OrlaxEngine::UI::ReturnKeyTriggersButton>(z);
             // The child Ok carries a RectTransform and a Button; the field asks for the Button,
             // so that is the component it receives.
             EXPECT_EQ(r->button.Get(), On<OrlaxEngine::UI::Button>(z, "Ok"));
             EXPECT_EQ(r->highlightDuration, 0.5f);
         }},
        {"Empty4Raycast", "    raycastTarget: false\n", kRect,
         [](Zorvid& z) { EXPECT_FALSE(On<OrlaxEngine::UI::Empty4Raycast>(z)->raycastTarget); }},
        {"FPSDisplay",
         "    startRect: 1 2 3 4\n    updateColor: false\n    allowDrag: false\n    frequency: 1\n    "
         "nbDecimal: 2\n"
         "    setTargetFrameRate: true\n    targetFrameRate: 30\n",
         "",
         [](Zorvid& z) {
             auto* f = On<Ex::FPSDisplay>(z);
             // The record gives 1 2 3 4 for x, y, width and height. Checking the last one shows
             // that all four numbers were consumed in order.
             EXPECT_EQ(f->startRect.height, 4.0f);
             EXPECT_FALSE(f->updateColor);
             EXPECT_EQ(f->nbDecimal, 2);
             EXPECT_TRUE(f->setTargetFrameRate);
             EXPECT_EQ(f->targetFrameRate, 30);
         }},
        {"UIFacade", "    uiName: Shop\n", "",
         [](Zorvid& z) { EXPECT_EQ(On<::UI::UIFacade>(z)->uiName, "Shop"); }},
        {"UIRaycastDrawline", "", "", [](Zorvid& z) { EXPECT_TRUE(On<UIRaycastDrawline>(z)); }},
        {"AutoRoll", "    moveSpeed: 0.1\n    topEdgeDistance: 500\n    bottomEdgeDistance: 100\n", "",
         [](Zorvid& z) {
             auto* a = On<AutoRoll>(z);
             EXPECT_EQ(a->moveSpeed, 0.1f);
             EXPECT_EQ(a->topEdgeDistance, 500.0f);
             EXPECT_EQ(a->bottomEdgeDistance, 100.0f);
         }},
        {"PageControl", "    indicatorBase: Dot\n",
         "  zorvid: Dot\n    component: RectTransform\n    component: Toggle\n",
         [](Zorvid& z) {
             // Dot needs its Toggle in the extra lines: the field is typed as a Toggle, so a child
             // with just a RectTransform would give it nothing to point at.
             EXPECT_EQ(On<PageControl>(z)->indicatorBase.Get(), On<OrlaxEngine::UI::Toggle>(z, "Dot"));
         }},
        {"ViewController", "", kRect, [](Zorvid& z) { EXPECT_TRUE(On<ViewController>(z)); }},
        {"PagingScrollViewController", "", kRect,
         [](Zorvid& z) { EXPECT_TRUE(On<PagingScrollViewController>(z)); }},
        {"LateSetActiveGroup", "", "", [](Zorvid& z) { EXPECT_TRUE(On<::UI::LateSetActiveGroup>(z)); }},
        {"OrlaxEngine.UI.RankingList", "    m_Model: Row\n    m_MaxCount: 5\n    m_ChildHeight: 80\n",
         "  component: RectTransform\n  zorvid: Row\n    component: RectTransform\n",
         [](Zorvid& z) {
             auto* r = On<OrlaxEngine::UI::RankingList>(z);
             // m_Model holds the child object and not one of its components, so it's compared
             // through Obj.
             EXPECT_EQ(r->m_Model.Get(), Obj(z, "Row"));
             EXPECT_EQ(r->m_MaxCount, 5);
             EXPECT_EQ(r->m_ChildHeight, 80.0f);
         }},
        {"ScrollRectLooperView", "    index: 4\n", "",
         [](Zorvid& z) { EXPECT_EQ(On<ScrollRectLooperView>(z)->index, 4); }},
        {"ScrollRectLooper",
         "    model: Cell\n    direction: LeftToRight\n    scrollType: Horzontal\n    left: 1\n    right: 2\n"
         "    top: 3\n    bottom: 4\n    cellSize: 120 60\n    spacing: 5 6\n",
         "  component: RectTransform\n  zorvid: Cell\n    component: RectTransform\n",
         [](Zorvid& z) {
             auto* l = On<ScrollRectLooper>(z);
             EXPECT_EQ(l->model.Get(), Obj(z, "Cell"));
             // The enumerator names must be spelled as the C++ enum spells them, which is why the
             // record says Horzontal for scrollType.
             EXPECT_EQ(l->direction, ScrollRectLooper::ScrollDirection::LeftToRight);
             EXPECT_EQ(l->scrollType, ScrollRectLooper::ScrollType::Horzontal);
             EXPECT_EQ(l->bottom, 4);
             // cellSize and spacing are pairs of whole numbers; 120 60 gives x 120 and y 60. What
             // happens to numbers an int can't hold is the subject of the next test.
             EXPECT_EQ(l->cellSize.x, 120);
             EXPECT_EQ(l->spacing.y, 6);
         }},
        {"AsyncBufferDownload", "", "", [](Zorvid& z) { EXPECT_TRUE(On<::UI::AsyncBufferDownload>(z)); }},
        {"AsyncImageDownload", "    memoryCapacity: 16\n", "",
         [](Zorvid& z) { EXPECT_EQ(On<::UI::AsyncImageDownload>(z)->memoryCapacity, 16u); }},
        {"AsyncScreenShot", "", "", [](Zorvid& z) { EXPECT_TRUE(On<::UI::AsyncScreenShot>(z)); }},
        {"WebRequestImage", "    isSaveLocally: false\n    width: 10\n    high: 20\n", "",
         [](Zorvid& z) {
             // isSaveLocally is set to false explicitly, and the two sizes after it are read as
             // whole numbers.
             EXPECT_FALSE(On<WebRequestImage>(z)->isSaveLocally);
             EXPECT_EQ(On<WebRequestImage>(z)->width, 10);
             EXPECT_EQ(On<WebRequestImage>(z)->high, 20);
         }},
        {"AnimatorGroup", "    animators: A\n    animators: B\n    intervalTime: 0.1\n    aniName: open\n",
         "  zorvid: A\n    component: Animator\n  zorvid: B\n    component: Animator\n",
         [](Zorvid& z) {
             auto* g = On<::UI::AnimatorGroup>(z);
             // Writing the field twice adds to the list and doesn't overwrite it, so the lines for
             // A and B give two entries in the order written, and index 1 is B.
             ASSERT_EQ(g->animators.size(), 2u);
             EXPECT_EQ(g->animators[1].Get(), On<Animator>(z, "B"));
             EXPECT_EQ(g->intervalTime, 0.1f);
             EXPECT_EQ(g->aniName, "open");
         }},
        {"UIAnimProxy", "    needCloseList: A\n", "  zorvid: A\n",
         [](Zorvid& z) { EXPECT_EQ(On<UIAnimProxy>(z)->needCloseList.size(), 1u); }},
        {"PlivetHelper", "    tweenerTarget: A\n    durationClose: 0.3\n", "  zorvid: A\n",
         [](Zorvid& z) {
             // tweenerTarget takes the whole object A, which has no component lines of its own.
             EXPECT_EQ(On<PlivetHelper>(z)->tweenerTarget.Get(), Obj(z, "A"));
             EXPECT_EQ(On<PlivetHelper>(z)->durationClose, 0.3f);
         }},
        {"AnimationToggle", "    isOn: false\n", kRect,
         [](Zorvid& z) { EXPECT_FALSE(On<::UI::AnimationToggle>(z)->isOn()); }},
        {"ItemMove", "", "", [](Zorvid& z) { EXPECT_TRUE(On<::UI::ItemMove>(z)); }},
        {"ProgressBar",
         "    tweenSpeed: 2\n    delayTime: 0.5\n    fixedTweenTime: true\n    front: F\n    mid: M\n",
         "  zorvid: F\n    component: RectTransform\n    component: Image\n  zorvid: M\n"
         "    component: RectTransform\n    component: Image\n",
         [](Zorvid& z) {
             auto* p = On<::UI::ProgressBar>(z);
             EXPECT_EQ(p->tweenSpeed, 2.0f);
             EXPECT_EQ(p->delayTime, 0.5f);
             EXPECT_TRUE(p->fixedTweenTime);
             // F and M each carry an Image of their own, so this check and the next would catch
             // front and mid being swapped.
             EXPECT_EQ(p->front.Get(), On<OrlaxEngine::UI::Image>(z, "F"));
             EXPECT_EQ(p->mid.Get(), On<OrlaxEngine::UI::Image>(z, "M"));
         }},
        {"ProgressBarGroup", "    tweenSpeed: 3\n", "",
         [](Zorvid& z) { EXPECT_EQ(On<::UI::ProgressBarGroup>(z)->tweenSpeed, 3.0f); }},
        {"CircleMask", "    mat: UI/Mask.mat\n    x: 1\n    y: 2\n    Radius: 3\n", "",
         [&](Zorvid& z) {
             auto* c = On<::UI::CircleMask>(z);
             // The .mat extension is dropped and the rest, UI/Mask, is the key the constructor
             // used. Identity with the fixture's mask shows that the material is shared and not
             // copied.
             EXPECT_EQ(c->mat, mask);
             EXPECT_EQ(c->y, 2.0f);
             EXPECT_EQ(c->Radius, 3.0f);
         }},
        {"SimpleRotate", "    speed: 90\n    axis: 0 1 0\n", "",
         [](Zorvid& z) {
             EXPECT_EQ(On<SimpleRotate>(z)->speed, 90.0f);
             // Three numbers give a Vector3; 0 1 0 is the vertical axis.
             EXPECT_EQ(On<SimpleRotate>(z)->axis, Vector3(0, 1, 0));
         }},
        {"SpriteRefrence", "    Sprites: UI/Star, UI/Star.png\n", "",
         [&](Zorvid& z) {
             // Here the list sits on one line, separated by commas, unlike the repeated lines of
             // AnimatorGroup. One entry has an extension and the other has none, and both lead to
             // the same sprite; the duplicate is kept, so the list has two entries.
             EXPECT_EQ(On<::UI::SpriteRefrence>(z)->Sprites,
                       (std::vector<std::shared_ptr<Sprite>>{star, star}));
         }},
    };
    // Nothing is built until this call; the table above is only data and checks.
    templatetest::RunCases(cases);
}

// Cell sizes are whole pixels: a number no int holds is refused, not converted.
TEST_F(ContentComponentsTest, LooperCellsOutsideTheIntRangeKeepTheirDefaults) {
    // Has to exist before Instantiate, because the warnings are written while the record is being
    // read.
    LogCapture log;
    // 1e30 is far above the largest 32-bit int, 2147483647, and nan has no integer value at all;
    // in C++ converting either one to int is undefined, so the range has to be checked before the
    // conversion.
    Zorvid* z =
        Instantiate("zorvid: Z\n  component: ScrollRectLooper\n    cellSize: 1e30 60\n    spacing: nan 6\n");
    ASSERT_NE(z, nullptr);
    auto* l = On<ScrollRectLooper>(*z);
    EXPECT_EQ(l->cellSize.x, 100);
    // The pair is taken or refused as a whole: 60 would fit, but y keeps its default of 100
    // because x was refused. In the same way spacing.y stays 0 and doesn't become 6.
    EXPECT_EQ(l->cellSize.y, 100);
    EXPECT_EQ(l->spacing.x, 0);
    EXPECT_EQ(l->spacing.y, 0);
    // The warning names the instance with its (Clone) suffix, then component and field, and quotes
    // the raw text, so the faulty record can be found from the log alone.
    EXPECT_TRUE(log.Has(LogType::Warning,
                        "Z(Clone): ScrollRectLooper.cellSize: cannot read \"1e30 60\", kept the default"));
    EXPECT_TRUE(log.Has(LogType::Warning,
                        "Z(Clone): ScrollRectLooper.spacing: cannot read \"nan 6\", kept the default"));
}

TEST_F(ContentComponentsTest, UnknownFieldIsRefusedNamingTheRecord) {
    LogCapture log;
    // The field name is misspelled on purpose: tiem in place of time.
    Zorvid* z = Instantiate("zorvid: Z\n  component: DelayDisable\n    tiem: 2\n");
    // A refused field doesn't stop the build; the object and its component still come out.
    ASSERT_NE(z, nullptr);
    // The 2 isn't passed on to the field with the similar name, so time keeps its default of 0.
    EXPECT_EQ(On<Sfx::DelayDisable>(*z)->time, 0.0f);
    EXPECT_TRUE(log.Has(LogType::Warning, "Z(Clone): DelayDisable.tiem: no such field, refused"));
}

}  // namespace
