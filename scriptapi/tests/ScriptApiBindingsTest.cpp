// The bound classes as scripts use them: game events with a sender, settings and GPU names, the
// file helper's path checks, and Util's scene, UI and service members.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/events/GameEventManager.h"
#include "core/events/NotiCenter.h"
#include "core/settings/CGameSetting.h"
#include "core/settings/GameVersion.h"
#include "engine/animation/Tweens.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/UIGradient.h"
#include "engine/ui/UIPolygon.h"
#include "engine/ui/UIText.h"
#include "engine/ui/UITextMeshPro.h"
#include "script/AnimationCurveObj.h"
#include "script/LuaAssetHelper.h"
#include "script/binding/StaticLibBuilder.h"
#include "scriptapi/Util.h"
#include "testing/script/ScriptApiFixture.h"

using Framework::Value;
using OrlaxEngine::Color;
using OrlaxEngine::Zorvid;
using Orvane::Lua::LuaException;
using Orvane::Lua::Util;

namespace {

// Exercises the bound classes from scripts and checks the effect in C++, or the reverse, through
// Run, Eval and Text of the base fixture. Much of what is touched is process-wide: settings, the
// version text, resources, cached Util values and log listeners. Tests therefore restore or remove
// what they change before they end, and the fixture disposes of the event manager. Work that is
// queued or animated shows its result only after a Tick, Frame or Step.
class ScriptApiBindingsTest : public scriptapi::ScriptApiTest {
protected:
    // A derived destructor runs before its base's, so the event handlers are dropped before the
    // script fixture that supplied their functions is torn down.
    ~ScriptApiBindingsTest() override { GameEventManager::Dispose(); }
    Zorvid* Make(const char* name, Zorvid* parent = nullptr) {
        Zorvid* z = Zorvid::Create(name);
        // Without a parent the object stays at the top of the scene, which Peer relies on below.
        if (parent) z->transform()->SetParent(parent->transform());
        return z;
    }
};

TEST_F(ScriptApiBindingsTest, GameEventsReachScriptHandlersWithTheirSender) {
    // Registration works with a colon on Instance and with a dot on the class. An owner given as
    // third argument arrives as the handler's first parameter, so 'panel', 1 and 'x' join to
    // panel1x. Without an owner the handler gets the event's arguments alone.
    Run(R"(
        got, fgot = {}, nil
        local owner = {tag = 'panel'}
        handler = GameEventManager.Instance:RegisterLuaEvent('E', function(self, a, b) got[#got + 1] = self.tag .. a .. b end, owner)
        GameEventManager.RegisterLuaEvent('F', function(a) fgot = a end)
        GameEventManager.SendEvent('F', {5})
    )");
    const Framework::ValueArray args = {Value(1), Value("x")};
    GameEventManager::Instance().SendEventImmediately("E", args);
    EXPECT_EQ(Text("table.concat(got, ',')"), "panel1x");
    EXPECT_TRUE(Eval("fgot == nil").AsBool());  // queued until the tick
    // The tick delivers the queued event, unpacking the array {5} into the handler's first
    // parameter.
    GameEventManager::Instance().Tick();
    EXPECT_EQ(Eval("fgot"), Value(5));

    // Removal needs the value that registration returned, not the script function itself.
    Run("GameEventManager.Instance:RemoveEvent('E', handler)");
    GameEventManager::Instance().SendEventImmediately("E", args);
    EXPECT_EQ(Text("table.concat(got, ',')"), "panel1x");
    // A nil function is not an error: registration returns nil and logs the event's name.
    EXPECT_TRUE(Eval("GameEventManager.RegisterLuaEvent('G', nil) == nil").AsBool());
    EXPECT_TRUE(Logged("GameEventManager RegisterLuaEvent : G   luafunction is null ..."));
}

TEST_F(ScriptApiBindingsTest, SettingsGpuNamesAndFileHelper) {
    Run("Gameplay.CGameSetting.Volume_BGM = 0.5; Gameplay.CGameSetting.CurLanguage = 'fr'");
    EXPECT_FLOAT_EQ(Gameplay::CGameSetting::Volume_BGM, 0.5f);
    EXPECT_EQ(Gameplay::CGameSetting::CurLanguage, "fr");
    // These settings are C++ statics, so they are reset here for the tests that follow.
    Gameplay::CGameSetting::Volume_BGM = 1.0f;
    Gameplay::CGameSetting::CurLanguage.clear();
    // An enum member joins to text as its number, China being 1, which makes cn-1.
    Run("GameVersion.SubVersion = 'cn-' .. GameVersion.Version.China");
    EXPECT_EQ(GameVersion::SubVersion, "cn-1");
    EXPECT_EQ(Text("GameVersion.CurrentVersion"), GameVersion::CurrentVersion);
    GameVersion::SubVersion = "UNKNOWN";
    EXPECT_EQ(Text("Gameplay.CGpuDetect.DetectAndroidType('Adreno (TM) 640')"), "adreno");
    EXPECT_EQ(Text("Gameplay.CGpuDetect.GetFromTokens_AnrenoNumber(Gameplay.CGpuDetect.Split2Tokens('Adreno "
                   "(TM) 640'))"),
              "640");

    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the digest is taken.
    std::ofstream(dir / "f.txt") << "abc";
    EXPECT_EQ(Text("Framework.FileSys.FileHelper.CalcFileMd5('f.txt', false, false)"),
              "900150983CD24FB0D6963F7D28E17F72");
    // A script assignment picks up both results, the text and the error, as globals.
    Run("text, err = Framework.FileSys.FileHelper.ReadAllText('f.txt')");
    EXPECT_EQ(Global("text"), Value("abc"));
    EXPECT_EQ(Text("Framework.FileSys.FileHelper.CacheMd5Ext"), ".mdc");
    for (const char* call : {"Framework.FileSys.FileHelper.CalcFileMd5('../f.txt', false, false)",
                             "Framework.FileSys.FileHelper.ReadAllText('file:///etc/hostname')",
                             "Framework.FileSys.FileHelper.Copy('f.txt', '/tmp/stolen.txt')"}) {
        // A path leading out through its parent, a file URL and an absolute destination each raise
        // a script error; none is merely answered with an empty result.
        EXPECT_THROW(Run(call), LuaException) << call;
    }
    EXPECT_EQ(Text("Framework.FileSys.FileSystem.currentBuildNo"), std::to_string(Util::GetBuildNo()));
    // The pack facade refuses everything before its Init.
    EXPECT_THROW(Run("Framework.FileSys.ExpansionPackUtil.GetDownloadingProgress('ocean')"), LuaException);
}

TEST_F(ScriptApiBindingsTest, AssetHelperThroughItsInstance) {
    // Scripts may leave out the callback of LoadMoldelAsync: the second load passes nil and must
    // not fail. The first callback is heard without a frame in between.
    Run(R"(
        local helper = Orvane.Lua.LuaAssetHelper.Instance
        helper:AddLuaStrByID(3, 'Assets/InBundle/UI/icon.png')
        text = helper:GetLuaStrByID(3)
        helper:RemoveLuaStrByID(3)
        heard = {}
        local function onLoaded(m) heard[#heard + 1] = tostring(m) end
        helper:LoadMoldelAsync('Assets/InBundle/UI/Unknown.moldel', onLoaded)
        helper:LoadMoldelAsync('Assets/InBundle/UI/Unknown.moldel', nil)
    )");
    EXPECT_EQ(Global("text"), Value("Assets/InBundle/UI/icon.png"));
    EXPECT_EQ(Text("table.concat(heard, ',')"), "nil");  // an unknown template reaches the callback as nil
    EXPECT_EQ(Orvane::Lua::LuaAssetHelper::Instance().GetLuaStrByID(3), "");
    EXPECT_EQ(Eval("Orvane.Lua.LuaPanelAssetPool.CapacitySize"), Value(10));
    EXPECT_TRUE(Eval("Orvane.Lua.LuaPanelAssetPool.Instance:TryGet('none') == nil").AsBool());
}

TEST_F(ScriptApiBindingsTest, CurveAssetsGiveAndTakeTheirCurve) {
    auto asset = std::make_shared<AnimationCurveObj>("ease");
    asset->curve = OrlaxEngine::AnimationCurve::Linear(0, 0, 1, 2);
    // The asset is put on the Lua stack by hand and becomes a global. lua_setglobal pops the value
    // it stores, so the stack ends as it began.
    Orvane::Lua::detail::Protected(State().L(), [&](lua_State* L) {
        Orvane::Lua::Push(L, asset);
        lua_setglobal(L, "ease");
    });
    // The line runs from 0 at time 0 to 2 at time 1, so halfway it gives 1.
    EXPECT_EQ(Eval("ease:GetCurve():Evaluate(0.5)"), Value(1));
    Run(R"(
        local c = OrlaxEngine.AnimationCurve.New()
        c:AddKey(0, 5)
        c:AddKey(1, 5)
        ease.curve = c
    )");
    // The script's assignment reaches the asset held by C++, with both keys. They share the value
    // 5, so the curve stays flat between them.
    EXPECT_EQ(asset->curve.length(), 2);
    EXPECT_FLOAT_EQ(asset->GetCurve().Evaluate(0.3f), 5.0f);
    EXPECT_EQ(Eval("ease.curve.length"), Value(2));
}

TEST_F(ScriptApiBindingsTest, SceneAndWidgetChores) {
    Zorvid* root = Make("root");
    Zorvid* a = Make("a", root);
    Zorvid* b = Make("b", root);
    Make("a1", a);
    // The text sits on an object that is then switched off, so the recolouring below must visit
    // inactive children as well.
    auto* hiddenText = b->AddComponent<OrlaxEngine::UI::Text>();
    b->SetActive(false);
    EXPECT_EQ(Util::Child(root, "a/a1")->name(), "a1");
    EXPECT_EQ(Util::Child(root->transform(), "b"), b);  // a transform stands for its object
    EXPECT_EQ(Util::Peer(a, "b"), b);
    EXPECT_EQ(Util::Peer(root, "a"), nullptr);  // a root has no peers
    EXPECT_EQ(Util::Child(nullptr, "a"), nullptr);

    Util::SetChildsColor(root, Color::red());
    EXPECT_EQ(hiddenText->color, Color::red());  // inactive ones too
    // Each part is divided by 255, so 51 becomes 0.2. Alpha is not part of the text and ends up at
    // 1.
    Util::SetTextColor(b->transform(), "255;0;51");
    EXPECT_FLOAT_EQ(hiddenText->color.r, 1.0f);
    EXPECT_FLOAT_EQ(hiddenText->color.b, 0.2f);
    EXPECT_FLOAT_EQ(hiddenText->color.a, 1.0f);
    // Malformed text throws, whether a part is missing or is not a number; a transform without a
    // text component is only logged.
    EXPECT_THROW(Util::SetTextColor(b->transform(), "255;0"), std::invalid_argument);
    EXPECT_THROW(Util::SetTextColor(b->transform(), "255;x;0"), std::invalid_argument);
    Util::SetTextColor(a->transform(), "1;2;3");
    EXPECT_TRUE(Logged("No text on this transform"));

    auto* gradient = a->AddComponent<OrlaxEngine::UI::UIGradient>();
    Util::SetImageGradientColor(a->transform(), Color::blue(), Color::green());
    // The start colour goes to the first key and the end colour to the last, at time 1.
    EXPECT_EQ(gradient->gradient().colorKeys[0].color, Color::blue());
    EXPECT_EQ(gradient->gradient().colorKeys[1].time, 1.0f);
    // A missing transform and a missing gradient have different messages, so the log tells which
    // of them it was.
    Util::SetImageGradientColor(nullptr, Color::blue(), Color::green());
    EXPECT_TRUE(Logged("SetImageGradientColor transform error ..."));
    Util::SetImageGradientColor(root->transform(), Color::blue(), Color::green());
    EXPECT_TRUE(Logged("SetImageGradientColor transform dose not have Gradient Component ... "));

    auto* polygon = a->AddComponent<OrlaxEngine::UI::UIPolygon>();
    polygon->rotation = 30;
    // Three distances make three sides, and the first is repeated at the end: 0.5, 1, 0.25, 0.5.
    // The rotation set beforehand must survive the call. Scripts pass the distances as separate
    // arguments, C++ as one vector.
    Run("Orvane.Lua.Util.SetPolygon(OrlaxEngine.Zorvid.Find('root/a'), 0.5, 1, 0.25)");
    EXPECT_EQ(polygon->sides, 3);
    EXPECT_EQ(polygon->VerticesDistances, (std::vector<float>{0.5f, 1.0f, 0.25f, 0.5f}));
    EXPECT_EQ(polygon->rotation, 30);
    Util::SetPolygon(root->transform(), std::vector<double>{1.0});
    EXPECT_TRUE(Logged("Util SetPolygon transform has no component ..."));

    // The label counts from its shown number to the end value over the duration.
    auto* label = root->AddComponent<OrlaxEngine::UI::TextMeshProText>();
    label->text = "10";
    Util::DoTextValue(root->transform(), 20, 0.1f);
    // Half of the 0.1 seconds has passed, so the label is halfway from 10 to 20.
    Frame(0.05);
    EXPECT_EQ(label->text, "15");
    Frame(0.05);
    // One frame more than the duration needs, so the end value does not hang on 0.05 + 0.05
    // reaching 0.1 exactly. It also shows that the count stops at 20.
    Frame(0.05);
    EXPECT_EQ(label->text, "20");

    Run("Orvane.Lua.Util.ClearChild(OrlaxEngine.Zorvid.Find('root'))");  // an object stands for its transform
    // The children are counted only after a frame, which lets their destruction finish.
    Frame();
    EXPECT_EQ(root->transform()->childCount(), 0);

    auto sprite = std::make_shared<OrlaxEngine::Sprite>("icon");
    OrlaxEngine::Resources::Add("UI/icon", sprite);
    EXPECT_EQ(Util::LoadSrite("UI/icon"), sprite);
    EXPECT_EQ(Util::LoadSrite("UI/none"), nullptr);
    EXPECT_TRUE(Logged("Load Sprite path : UI/noneFind null ..."));
    // Resources are shared by the whole process, so the sprite is taken out again.
    OrlaxEngine::Resources::Remove("UI/icon");
}

TEST_F(ScriptApiBindingsTest, ServicesAnswerWhenInstalledAndStayNeutralOtherwise) {
    // With no service bound, calls answer with fixed values, -1 or 0, and raise no script error.
    EXPECT_EQ(Eval("Orvane.Lua.Util.PlaySound('a.wav', 'UI', '')"), Value(-1));
    EXPECT_EQ(Util::GetBatteryTemperature(), -1.0f);
    EXPECT_EQ(Util::GetResolutionFitValue(), 0);
    Run("Orvane.Lua.Util.SendFireBaseAnalyticEvent('start')");
    EXPECT_TRUE(Logged("NO FireBase Env"));

    // The modules above the host bind their own members over the stand-ins; a test binder here.
    Orvane::Lua::StaticLibBuilder util(State(), "Orvane.Lua.Util");
    // The functions bound below capture locals of this test by reference, so they may be called
    // only while the test body runs.
    std::vector<std::string> played;
    util.Function("PlaySound",
                  [&](std::string path, std::string group, std::string tag, bool looping, float volume) {
                      const float cooldown = 0, fadeOut = 0;  // scripts start sounds without either
                      // The volume is noted in tenths to avoid printing a fraction: 0.5 becomes 5.
                      // The trailing 0.000000 is how std::to_string writes the zero sum of the two
                      // constants.
                      played.push_back(path + "|" + group + "|" + tag + "|" + (looping ? "loop" : "once") +
                                       "|" + std::to_string(static_cast<int>(volume * 10)) + "|" +
                                       std::to_string(cooldown + fadeOut));
                      return 7;
                  });
    EXPECT_EQ(Eval("Orvane.Lua.Util.PlaySound('a.wav', 'UI', 'tap', true, 0.5)"), Value(7));
    EXPECT_EQ(played, std::vector<std::string>{"a.wav|UI|tap|loop|5|0.000000"});

    // The callback is kept rather than called at once, so the test decides when the device
    // answers.
    std::function<void(const std::string&)> answer;
    int asked = 0;
    util.Function("GetDeviceId", [&] {
        return Util::GetDeviceId([&](std::function<void(const std::string&)> cb) {
            ++asked;
            answer = std::move(cb);
        });
    });
    EXPECT_EQ(Text("Orvane.Lua.Util.GetDeviceId()"), "");  // asked; no answer yet
    answer("device-42");
    EXPECT_EQ(Text("Orvane.Lua.Util.GetDeviceId()"), "device-42");
    // Two script calls led to one request: the second was served from the id stored when the
    // answer came.
    EXPECT_EQ(asked, 1);
    // The id is cached in a static and would otherwise answer for later tests.
    Util::_deviceID.clear();

    // Screen sizes fit the raw size recorded by the first call into the target.
    util.Function(
        "GetScreenSize", +[](lua_State* L) -> int {
            // The inner function caps sizes only for argument 0, at 960 by 540, and shrinks
            // everything else to 1 by 1, so a wrong argument would show at once. A 1920 by 1080
            // screen would give 960 by 540.
            const auto size =
                Util::GetScreenSize(static_cast<int>(lua_tointeger(L, 1)), [](int w, int h, int r) {
                    const int mw = r == 0 ? 960 : 1, mh = r == 0 ? 540 : 1;
                    return OrlaxEngine::Vector2(static_cast<float>(std::min(w, mw)),
                                                static_cast<float>(std::min(h, mh)));
                });
            lua_pushnumber(L, size.x);
            lua_pushnumber(L, size.y);
            // A Lua C function returns the number of results it pushed, here width and height.
            return 2;
        });
    // Cleared so that the next call counts as the first and records the raw size afresh.
    Util::ScreenRawSizeInit = false;
    Run("w, h = Orvane.Lua.Util.GetScreenSize(0)");
    EXPECT_EQ(Text("w .. 'x' .. h"), std::to_string(std::min(OrlaxEngine::Screen::width(), 960)) + "x" +
                                         std::to_string(std::min(OrlaxEngine::Screen::height(), 540)));
    EXPECT_TRUE(Util::ScreenRawSizeInit);
    Util::ScreenRawSizeInit = false;

    Framework::Noti::NotiCenter center;
    bool flag = false;
    Framework::Noti::NotiListener listener([&](Framework::Noti::INotification& n) {
        // The cast is unchecked and holds only because the bool dispatcher is the sole sender of
        // PAUSED here.
        flag = static_cast<Framework::Noti::Notification<bool>&>(n).data;
    });
    center.AddListener("PAUSED", listener);
    util.Function("DispatchNotiCenterBool",
                  [&](std::string name, bool v) { Util::DispatchNotiCenterBool(&center, name, v); });
    Run("Orvane.Lua.Util.DispatchNotiCenterBool('PAUSED', true)");
    EXPECT_TRUE(flag);
}

// Script tweens run their callbacks from the frame; a failing callback is logged and the rest of
// the sequence still runs.
TEST_F(ScriptApiBindingsTest, ScriptTweensRunTheirCallbacksAndSurviveAFailingOne) {
    // Counts error entries in the log, since a failing callback does not surface as an exception
    // from Step.
    int errors = 0;
    const int listener = OrlaxEngine::Debug::AddListener([&](const OrlaxEngine::LogEntry& e) {
        if (e.type == OrlaxEngine::LogType::Error) ++errors;
    });
    Run(R"(
        local T = OrlaxEngine.Tweening
        mover = OrlaxEngine.Zorvid.New('mover')
        heard = {}
        seq = T.Tweens.Sequence()
            :Append(T.Tweens.DOMove(mover.transform, {x = 2, y = 0, z = 0}, 1):SetEase(T.Ease.Linear))
            :AppendCallback(function() error('broken') end)
            :AppendCallback(function() heard[#heard + 1] = 'after' end)
            :OnComplete(function() heard[#heard + 1] = 'done' end)
        kept = T.Tweens.DOScale(mover.transform, {x = 3, y = 3, z = 3}, 5):SetId('grow')
    )");
    EXPECT_EQ(Text("tostring(seq)"), "OrlaxEngine.Tweening.Sequence");
    // Callbacks take up no time, so the sequence lasts as long as its single one-second move.
    EXPECT_EQ(Text("seq:Duration()"), "1");
    // With linear easing, half of the second brings x halfway to 2.
    OrlaxEngine::Tweening::Tweens::Step(0.5f, 0.5f);
    EXPECT_EQ(Text("mover.transform.position.x"), "1");
    // The total is now 1.1 seconds, past the end of the move, so both callbacks and OnComplete run
    // within this step.
    OrlaxEngine::Tweening::Tweens::Step(0.6f, 0.6f);
    EXPECT_EQ(Text("table.concat(heard, ',')"), "after,done");
    EXPECT_EQ(errors, 1);
    // KillById returns how many tweens it ended. The scale tween lasts 5 seconds and is still
    // running at 1.1.
    EXPECT_EQ(Text("OrlaxEngine.Tweening.Tweens.KillById('grow')"), "1");
    EXPECT_EQ(Text("kept:IsActive()"), "False");  // a dead tween a script keeps is still safe to ask
    // The listener refers to the local errors counter, so it must go before the test returns.
    OrlaxEngine::Debug::RemoveListener(listener);
}

}  // namespace
