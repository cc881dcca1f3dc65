// Every member the scripts are promised, looked up from Lua in a state with all the modules'
// bindings, as the start-up registers them: a static member by type(X.y) ~= "nil", an instance
// member in the methods or properties of the instance's class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/ModuleInstaller.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "game/Install.h"
#include "presentation/remote/AsyncImageDownload.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaState.h"
#include "script/binding/LuaTable.h"

namespace {

// One group of promised names and the place to look them up. The strings are held as bare
// pointers, so they must outlive the row; the table below uses literals, which last as long as the
// program. A class with both static and instance members gets two rows, as Gameplay.Joystick does:
// HorizontalValue is looked up on the class table, SetJoystickType on an instance.
struct Row {
    // Shown in failure messages and not used for the lookup, so its wording is free.
    const char* subject;
    // A global (dotted) name whose members are static, or "component:<class>" / "lua:<expression>"
    // for an instance whose class holds the members.
    const char* holder;
    // Compared exactly, letter by letter. An empty list is allowed and still tests something: the
    // row for Gameplay.QuatTools has no names, and passes if the holder itself resolves to a value
    // other than nil.
    std::vector<const char*> members;
};

// clang-format off
const std::vector<Row>& Rows() {
    // Built on the first call and shared afterwards. The spellings are the ones scripts look up,
    // so names such as mainMoldel or isRuning must stay as they are; tidying one here would make
    // the test ask for a different member. A new row picks its holder form by where the member
    // lives: a bare dotted name for statics, component: for a class that AddComponent accepts by
    // name, and lua: for an instance that an expression has to fetch or create, such as
    // FishFlock.FishData.New().
    static const std::vector<Row> rows = {
        // Gameplay scene
        {"hooked fish entity", "component:Gameplay.Entity.FishEntity",
         {"Debug", "SyncVisual", "syncPosSpeed", "syncRotateSpeed", "ObjectDir", "mainMoldel", "mainMoldelPath",
          "onMainMoldelLoaded", "FishAnimator", "boxCollider", "onClickCollider", "InitMode", "TickPhysic",
          "SyncVisualPos", "Dispose", "Logic_ResetValue", "Logic_SetMass", "Logic_SetDrag", "Logic_SetFishForce",
          "Logic_SetRodForce", "Logic_SetMinMaxXPos", "Logic_GetVelocity", "Logic_GetPrevAllForce",
          "Logic_GetRodForceDir", "Logic_GetRodForceValue", "Logic_GetFishForceDir", "Logic_GetFishForceValue",
          "Logic_GetPrevFishForceDir", "Logic_GetPrevFishForceValue", "Logic_GetMaxXByY", "Visual_GetVelocity",
          "Visual_GetPrevAllForce", "Visual_GetRodForceDir", "Visual_GetRodForceValue", "Visual_GetFishForceDir",
          "Visual_GetFishForceValue", "Visual_GetPrevFishForceDir", "Visual_GetPrevFishForceValue",
          "LoadMainMoldel", "UnloadMainMoldel"}},
        {"entity controller", "component:Gameplay.Entity.CommonEntityController",
         {"syncSpeed", "boxCollider", "onClickCollider", "pos", "rot", "isOnTheGround", "mainMoldel",
          "mainMoldelPath", "onMainMoldelLoaded", "Dispose", "PlayAnimationWithAnimPlayer", "GetAnimator", "Sync",
          "CheckOnTheGround", "PreLoadOrnament", "ShowOrnament", "HideAllOrnaments", "LoadMainMoldel",
          "UnloadMainMoldel", "PreLoadSFX", "PlaySFX", "StopAllSFX"}},
        {"rod and line", "component:Gameplay.RodController",
         {"InitRod", "Shake", "SetReelState", "TickReelStateValue", "setLineEndPos", "getLineEndPos",
          "setLineBlend", "getLineBlend", "SetLineColor", "SetLineAlpha", "GetLineRenderer",
          "SetLineRendererEnable", "SetLineTensionValue", "SetLineTension", "SetLookAtEnable",
          "AddRodLookAtWeight", "SetRodLookAtWeight", "ClearLookAtWeight", "GetLookAtWeight", "CurveMethod",
          "lineDynamicbone"}},
        {"rod geometry", "Gameplay.BattleHelper",
         {"GetRodTipPosXZ", "GetRodTipPosXY2", "GetRodForceByPosAngle", "GetRodForceByPosAngle2", "GetDashForceDir"}},
        {"rod hand", "component:Gameplay.HandInfo", {"SetBones", "SetBonesByController", "IsBoneEmpty"}},
        {"fish mouth", "component:Gameplay.FishInfo", {"TryFindMouthHH"}},
        {"touch rotation", "component:Gameplay.TouchRotate", {"ResetZoom", "ResetInput", "EnableZoom", "LensCtrlLerp"}},
        {"collection node", "component:FishCollectionNode", {"FishTpID", "Scale", "CastMaxDist", "onClick"}},
        {"collection panel sides", "FishCollectionNode.UIType",
         {"fish_info_top", "fish_info_left", "fish_info_right", "fish_info_bottom"}},
        {"stick", "Gameplay.Joystick", {"HorizontalValue", "VerticalValue"}},
        {"stick instance", "component:Gameplay.Joystick", {"SetJoystickType", "OnPointerDown", "OnDrag", "OnPointerUp"}},
        {"stick types", "Gameplay.e_JoystickType", {"Fixed", "Floating"}},
        {"sensors", "Gameplay.SensorManager",
         {"EnableSensor", "accelerationScale", "accelerationInputX", "gyroShakeSpeed", "gyroCDTime", "CreateInstance",
          "Support", "SetHardWareEnable"}},
        {"gyro camera", "Gameplay.CameraGyroCtrl", {"IsSupportsGyroscope", "SetGyroEnable"}},
        {"gyro camera instance", "component:Gameplay.CameraGyroCtrl",
         {"initEuler", "vertRotateRateScale", "horiRotateRateScale", "restoreRate"}},
        {"camera lens", "component:Gameplay.CameraLensCtrl",
         {"vCamera", "farFov", "nearFov", "targetFov", "targetDutch", "fovSpeed", "dutchSpeed", "LerpLens",
          "ResetDefault", "Reset", "SetFov2Near", "SetFov2Far"}},
        {"camera noise", "component:Gameplay.CameraNoiseCtrl", {"SetAmplitude", "GetAmplitude"}},
        {"camera offset", "component:Gameplay.CameraOffsetCtrl", {"SetOffset", "GetOffset"}},
        {"camera cull mask", "component:Gameplay.CameraCullMaskHelper",
         {"SetCullMaskEmpty", "SetCullMask", "RevertCullMask", "GetNowCullMask"}},
        {"battle area marker", "component:Gameplay.ElseBattleRect",
         {"NearMinX", "NearMaxX", "FarMinX", "FarMaxX", "FarValue", "CastDistValue", "FishingDistValue",
          "FishNodePos", "SetRandomCastPos", "SetFishNode", "GetFishWorldPos", "GetFishDir", "GetFishDirAngle",
          "GetFishSpeed", "ClearFishSpeed", "IsInFishingDist"}},
        {"battle area dash", "Gameplay.ElseBattleRect", {"GetDashDir"}},
        {"HUD locator", "Gameplay.HUDLocator", {"WorldPosToScreenPos"}},
        {"target move", "component:Gameplay.TargetMove", {"StartMove"}},
        {"scene backgrounds", "component:FishSceneBG", {"SetSceneBG", "DisableAllBG"}},
        {"tagged nodes", "StaticTagNode", {"GetZorvidByTag"}},
        {"quaternion and vector tools", "Gameplay.QuatTools", {}},
        {"fish flock", "component:FishFlock.FishFlockController",
         {"AddFishGroup", "RemoveFishGroup", "AddCollider", "RemoveCollider", "swimmingAreaWidth", "debugDraw",
          "computationMode", "rotation", "lookAheadSteps", "force", "colliderSizeOffset", "colliders",
          "updateAtRuntime", "fishGroups"}},
        {"flock group", "component:FishFlock.FishGroup",
         {"Init", "UpdateGroupAnchor", "GeneratePath", "RandomPos", "SetGroupPosition", "AddFish", "ResetSpeed",
          "SetScale", "RemoveFish", "FindFishIndexByTransform", "GetFishDataIndexByTransform", "GetFishCount", "AddPrePosition",
          "CalculateCenterPoint", "UpdateFishDataByTransform", "isControllByController"}},
        {"flock fish record", "lua:FishFlock.FishData.New()", {"rotFwd", "speed_offset"}},
        // Presentation and UI kit
        {"audio through Util", "Orvane.Lua.Util",
         {"PlaySound", "StopSound", "StopSoundByTag", "StopAllSounds", "PlayBGM", "PlayBGMSync", "StopBGM",
          "PlayEnvBGM", "StopEnvBGM", "AudioSnapshotTransitionTo"}},
        {"effects, splashes and language through Util", "Orvane.Lua.Util",
         {"AddLanguageHelper", "SetScreenSplash", "ShowSplashDecay", "SetParticleEmit", "GetAutoDisableTime"}},
        {"bundle sprites through the asset helper", "Orvane.Lua.LuaAssetHelper",
         {"SetImageSprite", "SetSpriteRendererSprite"}},
        {"drag rotation", "component:Framework.Utils.OrlaxEx.GentlyRotation",
         {"SaveInitAngle", "enableGyroscope", "gyroScopeSensitivity", "LerpAngleToInit"}},
        {"scene manager", "Framework.SceneMgr.SceneMan", {"Instance", "SceneAssetPathFormat"}},
        {"scene visibility", "Framework.SceneMgr.SceneManUtility",
         {"SetActiveScene", "SetInactiveScene", "GetAllScenes"}},
        {"animation agent", "component:Framework.Animation.AnimationPlayerAgentMono", {"animPlayer", "animator"}},
        {"animation curve rotation", "Orvane.Lua.Util", {"RotateWithCustomCurve"}},
        {"virtual button", "component:UI.VirtualButton",
         {"OnPointerDown", "OnPointerUp", "OnPointerClick", "OnPointerEnter", "OnPointerExit", "SetInteractable",
          "isDown", "isUp", "isHold", "isClick", "isHover", "isInteractable", "isOn", "cdImage", "onObj", "offObj",
          "targetGraphic", "highlightedSprite", "pressedSprite", "disabledSprite", "cdProgress", "OnButtonDown",
          "OnButtonUp", "OnButtonClick", "OnButtonEnter", "OnButtonExit", "rectTransform"}},
        {"swipe direction", "component:UI.DragDir",
         {"OnBeginDrag", "OnDrag", "OnEndDrag", "IsDrag", "DragTimeLength", "DragLength", "DirValue", "OnUp",
          "OnDown", "OnLeft", "OnRight"}},
        {"game-pad button", "component:UI.GamePadBtn", {"enable", "BtnName", "isBtn", "OnButtonDown", "OnButtonUp"}},
        {"relay button", "component:TransimButton", {"OnPointerClick"}},
        {"paged scroll view", "component:PagingScrollViewController",
         {"OnEndDrag", "SetCurrentPage", "onScroll", "CachedScrollRect", "CachedRectTransform"}},
        {"late-shown list items", "component:UI.LateSetActiveGroup",
         {"SetActiveWhenInViewport", "OnScrollMove", "RegisterLateShow", "ManualRefresh", "Clear"}},
        {"ranking list", "component:OrlaxEngine.UI.RankingList",
         {"SetMaxCount", "GetMaxCount", "ResetContent", "GetItemTransformById", "GetIndexById",
          "AddOnItemUpdateCallback", "RemoveOnItemUpdateCallback", "ClearOnItemUpdateCallback", "SetGetRemoveTween",
          "SetGetMoveTween", "SetRankDatas", "GetRankDatas", "GetChildHeight", "SetRankData", "GetRankData",
          "RemoveRankData", "ClearRankDatas", "rectTransform"}},
        {"tweens for the scripts' providers", "lua:OrlaxEngine.Tweening.Tweens.Sequence()",
         {"Append", "Join", "Insert", "AppendInterval", "AppendCallback", "SetEase", "SetDelay", "SetLoops",
          "OnComplete", "Kill", "Duration", "IsActive"}},
        {"tween shortcuts", "OrlaxEngine.Tweening.Tweens",
         {"Sequence", "DOAnchorPos", "DOMove", "DOLocalMove", "DOScale", "DORotate", "DOFade", "Kill"}},
        {"image loader", "UI.AsyncImageDownload", {"GetInstance", "Instance", "GetCodeByUrl", "path"}},
        {"image loader instance", "lua:UI.AsyncImageDownload.Instance",
         {"Init", "ClearCache", "GetCacheCount", "GetImageFromCache", "GetImageAsync", "RemoveListener"}},
        {"web image", "component:WebRequestImage", {"DownLoadSprite"}},
        {"text download", "UI.AsyncBufferDownload", {"DownLoadBuffer"}},
        {"screen capture", "UI.AsyncScreenShot", {"Instance"}},
        {"screen capture instance", "lua:UI.AsyncScreenShot.Instance", {"GetScreenShotAsync"}},
        {"fitted text", "component:TextForCHS", {"text"}},
        {"tips placement", "component:UI.TipsPosTool",
         {"SetTipsPos", "defaultGoodsSize", "frameRect", "tips", "goods", "goodsSize", "uiCamera", "tipsPos"}},
        {"animator group", "component:UI.AnimatorGroup",
         {"Init", "PlaySequence", "PlayTogether", "PlayItems", "Stop", "ReStart", "animators", "intervalTime",
          "aniName", "isRuning", "callBack", "itemStarCallBack", "itemEndCallBack"}},
        {"animator proxy", "component:UIAnimProxy", {"Play", "PlayByHash", "needCloseList"}},
        {"panel pop tweens", "component:PlivetHelper", {"PopPanel", "tweenerTarget", "durationClose"}},
        {"item move", "component:UI.ItemMove", {"Move"}},
        {"simple rotation", "component:SimpleRotate", {"speed", "axis"}},
        {"bundle sprites", "component:OrlaxEngine.UI.OrvaneImage", {"SetSprite", "wrapMode"}},
        {"bundle sprite wrap modes", "OrlaxEngine.UI.OrvaneImage.WRAP_MODE", {"MIRROR", "CLAMP"}},
        // Graphics and environment
        {"outline facade", "Orvane.Graphics.OutlineUtil",
         {"GetEnable", "SetEnable", "GetOutlineLayerCollection", "LayerCollectionClearLayerContent",
          "LayerCollectionAddLayer", "LayerCollectionClearLayers", "AddOutlineObjectToLayer",
          "RemoveOutlineObjectToLayer", "ClearOutlineLayerObject", "SetOutlineLayerParam", "GetOutlineLayer"}},
        {"material controller", "component:Orvane.Graphics.DynamicMaterialController",
         {"SetAllMaterialFloat", "SetMaterialFloat", "GetPropertyBlock", "SetCaustic", "SetMatcap"}},
        {"bloom flash", "component:BloomAnimator",
         {"PlayCurve", "Volume", "initBloomIntensity", "currentState", "AnimationLength", "animationCurve"}},
        // Platform SDK integration
        {"publisher login", "QVSDK.LoginSDK", {"New", "Instance", "DistinctId", "PlayerSourceContent"}},
        {"publisher login instance", "lua:QVSDK.LoginSDK.Instance()",
         {"LoginByType", "LoginByToken", "LogOut", "UpdateServerUrl", "GetLoginLastType", "BindAccount",
          "CheckIdentity", "GetTDDistinctId", "GetInstallReferrer", "SetYiDunLoginUIConfig"}},
        {"publisher identity rules", "lua:QVSDK.BanShuSDK.Instance()",
         {"SurveyUserInfo", "RefreshSurveyCallBack", "RefreshSurveyInfo", "GetPhoneVerify", "LoginWithPhone",
          "Survey", "SetYiDunPrivacyInfo"}},
        {"publisher request", "lua:QVSDK.AggregationSDKRequest.New()", {"isDone", "code", "resultStr", "timeout"}},
        {"publisher payment", "lua:QVSDK.PaySDK.GetInstance()", {"GetPayTypes", "Pay", "GetSkuDetailsList"}},
        {"publisher notifications", "QVSDK.NotifySDK", {"Instance", "FirebaseToken"}},
        {"publisher notifications instance", "lua:QVSDK.NotifySDK.Instance()",
         {"CheckNotifyAuthorization", "PushUserIdOnLoginSuccess", "ReceiveRemoteNoteInfo", "RegistLocalNotice",
          "RemoveOneLocalNotification", "RemoveAllLocalNotification", "JumpToSystemSetting", "GetFirebaseToken"}},
        {"publisher support", "QVSDK.AIHelpUtil",
         {"SetAIHelpUserInfo", "SetAIHelpUserInfoV2", "ResetAIHelpUserInfo", "ShowAIHelp"}},
        {"advertising factory", "Admob.AdmobFactory", {"Instance"}},
        {"advertising factory instance", "lua:Admob.AdmobFactory.Instance()",
         {"CreateAdBannerItem", "CreateAdInterstitialItem", "CreateAdRewardedItem",
          "CreateAdRewardedInterstitialItem"}},
        {"native sharing", "ThirdSDK.NativeShareUtil", {"ShareImage", "ShareTexture", "ShareText"}},
        {"vibration", "ThirdSDK.VibrationUtil",
         {"IsSupport", "Init", "TapPopVibrate", "TapPeekVibrate", "TapNopeVibrate", "TapVibrate",
          "TapAndroidVibrateCustom", "TapAndroidPattern", "TapAndroidCancelVibrate", "IsInit"}},
    };
    return rows;
}
// clang-format on

class ScriptNamesTest : public ::testing::Test {
protected:
    ScriptNamesTest() {
        OrlaxEngine::Debug::SetEcho(false);
        // The bindings the start-up installs, through the modules' own entries.
        modules.Install(Framework::InstallPhase::BeforeScripts);
        // The two install phases run in the same order as in the sweep's fixture, and Bind follows
        // them. All three have to come before the helper script and the lookups, because a class
        // that is not yet bound would be reported as missing.
        modules.Install(Framework::InstallPhase::ScriptBindings);
        Orvane::Lua::LuaBinder::Bind(lua);
        // __holder splits the target at the first colon: 'component:Gameplay.HandInfo' gives the
        // kind component and the class name, while 'Gameplay.BattleHelper' has no colon and is
        // followed from _G part by part, giving nil if a link is absent. Its second result says
        // whether the holder is an instance. __has relies on the order of the __index closure's
        // upvalues, methods first and getters second; a binder that changed it would break this
        // lookup. Getters are found but not run, and setters are not consulted, so a property that
        // can just be written counts as missing.
        lua.DoString(R"(
            function __holder(target)
                local kind, rest = target:match('^(%a+):(.*)$')
                if kind == 'component' then
                    return OrlaxEngine.Zorvid.New('probe'):AddComponent(rest), true
                elseif kind == 'lua' then
                    return loadstring('return ' .. rest)(), true
                end
                local t = _G
                for part in target:gmatch('[^.]+') do
                    if t == nil then return nil end
                    t = t[part]
                end
                return t, false
            end
            -- An instance's class members: the methods and properties its __index closure holds;
            -- a record passed by value is a plain table.
            function __has(obj, name)
                local mt = getmetatable(obj)
                if mt == nil and type(obj) == 'table' then return obj[name] ~= nil end
                if type(mt) ~= 'table' or type(mt.__index) ~= 'function' then return false end
                local _, methods = debug.getupvalue(mt.__index, 1)
                local _, getters = debug.getupvalue(mt.__index, 2)
                return methods[name] ~= nil or getters[name] ~= nil
            end
            function __missing(target, names)
                local holder, instance = __holder(target)
                if holder == nil then return '(no ' .. target .. ')' end
                local out = {}
                for _, name in ipairs(names) do
                    local ok = instance and __has(holder, name) or (not instance and type(holder[name]) ~= 'nil')
                    if not ok then out[#out + 1] = name end
                end
                return table.concat(out, ', ')
            end
        )");
    }
    ~ScriptNamesTest() override {
        // The image loader's rows reach its shared instance through
        // UI.AsyncImageDownload.Instance, and that instance belongs to the process and not to the
        // fixture. It is dropped before the modules are uninstalled, so that it goes while they
        // are still in place and is not handed on to a later test.
        UI::AsyncImageDownload::DestroyInstance();
        modules.UninstallAll();
    }

    // Returns the names that did not resolve, joined by commas, or an empty string if all did. For
    // the rod hand row the chunk reads __result = __missing('component:Gameplay.HandInfo',
    // {'SetBones', 'SetBonesByController', 'IsBoneEmpty'}). If the last were absent, the result
    // would be IsBoneEmpty; if the holder itself were nil, it would be the target in the form (no
    // Gameplay.BattleHelper), and no member would be looked at.
    std::string Missing(const Row& row) {
        std::string names;
        // The separator is left out while names is empty, which is before the first member. A row
        // without members gives an empty Lua table. Names go between single quotes unescaped, so
        // neither they nor a holder may contain a single quote or a backslash.
        for (const char* m : row.members) names += std::string(names.empty() ? "" : ", ") + "'" + m + "'";
        // For a static member __missing reads the value itself, so a static property runs its
        // getter here and counts as missing if it yields nil; a value of false still passes, since
        // its type is boolean. Nothing in the helpers uses pcall, so an error from AddComponent or
        // from a lua: expression goes up to DoString instead of into the list.
        lua.DoString(std::string("__result = __missing('") + row.holder + "', {" + names + "})");
        // The global is overwritten by each row, so it has to be read before the next call of
        // Missing.
        return lua.GetTable("_G")->GetValue("__result").ToString();
    }

    // The order of these three matters: the player is built first, then the modules, then the
    // state, and they are destroyed in reverse after the destructor's body. The state therefore
    // goes before the player. The constructor's body can use all three, since members are complete
    // before it starts.
    OrlaxEngine::Player player{std::make_shared<OrlaxEngine::ManualClock>()};
    Framework::ModuleInstaller modules{Game::StartupModules()};
    Orvane::Lua::LuaState lua;
};

TEST_F(ScriptNamesTest, EveryPromisedMemberResolvesFromLua) {
    // All rows share one fixture and so one Lua state. Each component row adds its class to a new
    // object named probe, which keeps the rows from meeting each other's components, but what a
    // lua: expression sets up, such as a shared instance, stays for the rows that follow.
    for (const Row& row : Rows()) {
        // Adds the subject to any failure reported in this round of the loop, including one raised
        // inside Missing; the trace ends with the round.
        SCOPED_TRACE(row.subject);
        // Comparing with an empty string instead of testing a flag makes gtest print the missing
        // names themselves. EXPECT and not ASSERT is used, so one run goes on to the remaining
        // rows and lists the gaps of every group at once. The holder is streamed as well, because
        // two rows can concern the same class and differ just in how it is reached.
        EXPECT_EQ(Missing(row), "") << row.holder;
    }
}

}  // namespace
