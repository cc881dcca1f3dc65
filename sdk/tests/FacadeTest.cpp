// The facade object's start-up, the platform modes, the pushed messages, Facebook events and the
// paid-event record.
#include <thread>

#include "SdkFixture.h"
#include "engine/objects/Object.h"
#include "sdk/bridge/SDKCallBackListener.h"

namespace {

using namespace SDKFramework;
using OrlaxEngine::LogType;
using OrlaxEngine::Zorvid;
using sdktest::StandInBridge;

// Drives the SDK facade against a recorded device bridge and recorded packages. Calls going out
// are read back from the device's list, while answers and pushed messages are fed in, often from
// another thread, and take effect at the next Frame. The platform mode decides whether the bridge
// exists at all, and Fresh switches it within a test. Expected log texts serve as evidence of
// order and of paths that make no device call.
class FacadeTest : public sdktest::SdkTest {};

// Start-up has two stages: the bridge starts at scene load, the outside packages only after
// AgreePrivacy. Each package then starts when its own key request is answered, so one refusal does
// not hold up the others.
TEST_F(FacadeTest, StartUpStartsTheBridgeAndThePackagesOnlyAfterConsentEachOnItsOwnAnswer) {
    SDKInterface::OnBeforeSceneLoadRuntimeMethod();
    ASSERT_NE(Zorvid::Find("AggregationSDKZorvid"), nullptr);
    ASSERT_NE(Zorvid::Find("CallBackObject"), nullptr);
    EXPECT_EQ(log.Texts(LogType::Log), (std::vector<std::string>{"SDKAdapter Init", "isRePackage:True"}));
    EXPECT_TRUE(SDKAdapter::Ready());
    // A few frames give a start that was merely postponed the chance to show itself.
    for (int i = 0; i < 3; ++i) Frame();
    // Nothing of the outside packages before the player agreed.
    EXPECT_EQ(device->Methods(), std::vector<std::string>{"InitWithOrlax"});

    SDKInterface::AgreePrivacy();
    SDKInterface::AgreePrivacy();  // the panel may report it again: the packages start once
    // The second consent reaches the device as the final AgreePrivacy, but no further InitThirdSDK
    // follows it.
    EXPECT_EQ(device->Methods(),
              (std::vector<std::string>{"InitWithOrlax", "AgreePrivacy", "InitThirdSDK", "InitThirdSDK",
                                        "InitThirdSDK", "InitThirdSDK", "AgreePrivacy"}));
    // The recorded calls hold the proxies through which the device answers. The names checked
    // below fix which index belongs to which package.
    const auto keys = CallsOf("InitThirdSDK");
    std::vector<std::string> names;
    for (const auto& k : keys) names.push_back(k.ArgText(0));
    EXPECT_EQ(names, (std::vector<std::string>{"bugly", "appsflyer", "applovinMax", "appsflyer-adrevenue"}));

    // Answers in another order, from a device thread.
    SDKInterface::DEBUG = true;
    std::thread([&] {
        StandInBridge::Answer(keys[3].Proxy(), true, "revenue-on");
        StandInBridge::Answer(keys[0].Proxy(), false, "no crash reporter here");
        StandInBridge::Answer(keys[2].Proxy(), true, "MAX-KEY-123");
    }).join();
    // Cleared after the join and before the frame, so the next comparison sees only what the frame
    // logs.
    log.Clear();
    Frame();
    // The ad revenue answer was sent first, yet its line comes last, after mediation has finished.
    // The package starts below follow the same order.
    EXPECT_EQ(log.Texts(LogType::Log),
              (std::vector<std::string>{"Bugly init err: no crash reporter here", "Applovin initSDK finish! ",
                                        "AppsFlyerAdRevenue start finish! "}));
    // Attribution was left unanswered until now and starts by itself, third in the list.
    StandInBridge::Answer(keys[1].Proxy(), true, "AF-DEV-KEY-456");
    Frame();
    EXPECT_TRUE(log.Has(LogType::Log, "AppsFlyer initSDK finish! "));
    const auto starts = packages->Starts();
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0].package, "ad mediation");
    EXPECT_EQ(starts[0].key, "MAX-KEY-123");
    EXPECT_EQ(starts[1].package, "ad revenue");
    // DEBUG was switched on before the answers came, and the ad revenue start carries it.
    EXPECT_TRUE(starts[1].debug);
    EXPECT_EQ(starts[2].package, "attribution");
    EXPECT_EQ(starts[2].key, "AF-DEV-KEY-456");
    EXPECT_FALSE(Logged("KEY"));  // the keys never reach the log
}

// Separates three ways of having no working bridge: no device, a platform without the Java side,
// and a device that lacks the SDK's class. Each leaves the facade callable, but they differ in
// whether the listener object exists and in what is logged.
TEST_F(FacadeTest, ThreePlatformModes) {
    // No device at all: nothing starts, guarded calls go nowhere, unguarded ones fail in the bridge.
    Fresh(StandInBridge::Mode::NonDevice);
    SDKInterface::OnBeforeSceneLoadRuntimeMethod();
    EXPECT_EQ(Zorvid::Find("CallBackObject"), nullptr);
    EXPECT_FALSE(SDKAdapter::isRePackage);
    EXPECT_EQ(log.Count(LogType::Log), 0u);
    // A guarded call without a device leaves no trace, not even a log line.
    SDKInterface::GASetUserId(std::string("42"));
    EXPECT_EQ(log.Count(), 0u);
    // This call has no such guard, so it gets as far as the bridge, whose failure is caught and
    // logged as an error.
    SDKInterface::CopyToClipboard(std::string("x"));
    EXPECT_TRUE(log.Has(LogType::Error,
                        "SDKAdapter CallFunction Error the Java bridge is not available on this platform"));
    EXPECT_TRUE(device->Calls().empty());

    // iOS: the listener exists, the bridge is never ready.
    log.Clear();
    Fresh(StandInBridge::Mode::IOS);
    SDKAdapter::Init();
    SDKAdapter::InitSDK();
    EXPECT_NE(Zorvid::Find("CallBackObject"), nullptr);
    EXPECT_TRUE(log.Has(LogType::Log, "isRePackage:False"));
    // InitSDK ran, but on this platform it does not mark the adapter as initialised.
    EXPECT_FALSE(SDKAdapter::Initialised());

    // A device without the SDK's class: the presence test says why, once.
    log.Clear();
    Fresh(StandInBridge::Mode::NoSuchClass);
    SDKAdapter::Init();
    // The second Init must add nothing: the comparison below allows each line once.
    SDKAdapter::Init();
    SDKAdapter::InitSDK();
    EXPECT_EQ(
        log.Texts(LogType::Log),
        (std::vector<std::string>{"SDKAdapter Init",
                                  "TestIsRePackagejava.lang.ClassNotFoundException: com.SDKAdapter.Interface",
                                  "isRePackage:False"}));
    EXPECT_FALSE(SDKAdapter::Initialised());
    SDKInterface::SetGameId(std::string("g"));
    // The failed class lookup is remembered. Neither the second Init nor InitSDK nor SetGameId
    // tries to load it again.
    EXPECT_EQ(device->LoadAttempts(), 1u);
}

// Without a callback there is nobody to answer, so the second request never reaches the device and
// the count stays at 1.
TEST_F(FacadeTest, GetServerSendsAnEmptyTextNotABlank) {
    StartBridge();
    SDKInterface::GetServer([](int, const std::string&) {});
    ASSERT_EQ(CallsOf("GetServer").size(), 1u);
    EXPECT_EQ(CallsOf("GetServer")[0].ArgText(0), "");
    SDKInterface::GetServer(nullptr);
    EXPECT_EQ(CallsOf("GetServer").size(), 1u);
}

// Nine targets have assignable slots; Error_CB and Log_CB go straight to the log, which makes
// eleven.
TEST_F(FacadeTest, ElevenListenerTargetsReachTheirSlotsAndTheLastAssignmentWins) {
    StartBridge();
    std::vector<std::string> got;
    // The tag is captured by value because the handler outlives this call, while got is shared by
    // all handlers.
    auto note = [&got](std::string tag) {
        return [&got, tag](const std::string& text) { got.push_back(tag + text); };
    };
    // Each slot receives this handler first and the real one second. If assignments added up,
    // "stale" would appear among the results.
    auto stale = [&got](const std::string&) { got.push_back("stale"); };
    // Holding the slot's address lets one loop assign and clear both the listener's own member and
    // the static ones of SDKInterface.
    struct Slot {
        const char* target;
        std::function<void(const std::string&)>* slot;
    };
    SDKCallBackListener* listener = SDKAdapter::Listener();
    ASSERT_NE(listener, nullptr);
    const std::vector<Slot> slots = {
        {"OnSDKCallBack", &listener->sdkCallBack},
        {"RefreshSurvey_CB", &SDKInterface::s_RefreshSurveyCallBack},
        {"ReceiveRemoteNoteInfo_CB", &SDKInterface::s_ReceiveRemoteNoteInfoCallBack},
        {"ReceiveRemoteNoteInfoClickCallBack_CB", &SDKInterface::s_ReceiveRemoteNoteInfoClickCallBack},
        {"SendLocalNoteInfoCallBack_CB", &SDKInterface::s_SendLocalNoteInfoCallBack},
        {"ReceiveLocalNoteInfo_CB", &SDKInterface::s_ReceiveLocalNoteInfoCallBack},
        {"ReceiveLocalNoteInfoClick_CB", &SDKInterface::s_ReceiveLocalNoteInfoClickCallBack},
        {"CopyFromClipboard_CB", &SDKInterface::s_CopyFromClipboard},
        {"ReceiveStandAlonePayCallBack_CB", &SDKInterface::s_ReceiveStandAlonePayCallBack},
    };
    for (const Slot& s : slots) {
        *s.slot = stale;
        *s.slot = note(s.target);
    }
    std::thread([&] {
        for (const Slot& s : slots) StandInBridge::Push("CallBackObject", s.target, std::string(":1"));
        StandInBridge::Push("CallBackObject", "Error_CB", std::string("device error"));
        StandInBridge::Push("CallBackObject", "Log_CB", std::string("device line"));
    }).join();
    EXPECT_TRUE(got.empty());  // pushes arrive on the main thread, in the frame
    Frame();
    std::vector<std::string> expected;
    for (const Slot& s : slots) expected.push_back(std::string(s.target) + ":1");
    // The comparison also fixes the order: messages pushed from one thread are delivered in the
    // order they were sent.
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(log.Has(LogType::Error, "device error"));
    EXPECT_TRUE(log.Has(LogType::Log, "device line"));
    // The log gives the clipboard text's length and not its content: ":1" is 2 bytes.
    EXPECT_TRUE(log.Has(LogType::Log, "CopyFromClipboard_CB: 2 bytes"));

    // Empty slots drop their pushes; an absent clipboard text is neither passed on nor logged.
    for (const Slot& s : slots) *s.slot = nullptr;
    got.clear();
    log.Clear();
    // The clipboard push is logged before its empty slot drops it, so "lost" still gives a line of
    // 4 bytes. The other slots stay silent.
    for (const Slot& s : slots) StandInBridge::Push("CallBackObject", s.target, std::string("lost"));
    // An absent text is not the same as an empty one: it adds no "0 bytes" line.
    StandInBridge::Push("CallBackObject", "CopyFromClipboard_CB", std::nullopt);
    // A target that the listener does not know ends in a warning and does not disturb the pushes
    // around it.
    StandInBridge::Push("CallBackObject", "NoSuchTarget", std::string("x"));
    Frame();
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(log.Texts(LogType::Log), std::vector<std::string>{"CopyFromClipboard_CB: 4 bytes"});
    EXPECT_TRUE(log.Has(LogType::Warning, "SendMessage NoSuchTarget has no receiver on CallBackObject"));
}

// The parameters are copied into a Java HashMap with one put per entry, and that object is passed
// as the third argument. The float is recorded with six decimals, so 1.5 reads "1.500000".
TEST_F(FacadeTest, FacebookEventsGoThroughTheWrapperWithAJavaMap) {
    FB::Parameters params = {{"level", "3"}, {"mode", "pvp"}};
    FB::LogAppEvent("fish_caught", 1.5f, &params);
    const auto calls = device->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].className, "com.corrabel.aggregate.api.impl.FacebookAndroidWrapper");
    EXPECT_EQ(calls[0].method, "logAppEvent");
    EXPECT_EQ(calls[0].ArgText(0), "fish_caught");
    EXPECT_EQ(calls[0].ArgText(1), "1.500000");
    EXPECT_EQ(calls[0].ArgText(2), "<object java.util.HashMap>");
    const auto objects = device->Objects();
    ASSERT_EQ(objects.size(), 1u);
    ASSERT_EQ(objects[0]->calls.size(), 2u);
    EXPECT_EQ(objects[0]->calls[1].method, "put");
    EXPECT_EQ(objects[0]->calls[1].ArgText(0) + "=" + objects[0]->calls[1].ArgText(1), "mode=pvp");

    FB::LogPurchase(0.99f, std::string("EUR"));
    EXPECT_EQ(device->Calls().back().ArgText(1), "EUR");
    // A purchase without parameters still creates a map object of its own, just with no puts.
    EXPECT_TRUE(device->Objects().back()->calls.empty());

    Fresh(StandInBridge::Mode::NonDevice);
    // Unlike the facade's clipboard call, this path lets the bridge's exception through to the
    // caller.
    EXPECT_THROW(FB::LogAppEvent("x"), Device::JavaException);
}

TEST_F(FacadeTest, PaidEventIsTrackedAndItsFailureGoesToTheLog) {
    StartBridge();
    // No test name is put among the extras, so the tracked text must carry mediation_abtest_name
    // as an empty string rather than leave it out.
    RewardedAdInfo ad;
    ad.loadedAdapter = AdapterResponseInfo{"AdMob", "5450", "AdMob (default)", "5450-1"};
    ad.responseExtras = {{"mediation_group_name", "g"}, {"mediation_ab_test_variant", "B"}};
    SDKInterface::TrackAdmobPaidEvent("unit-1", AdValue{1234567, "USD", AdValue::PrecisionType::Precise}, ad);
    // jsonInfo is itself JSON stored as a string, which is why its quotes are escaped inside the
    // outer object.
    const std::string track =
        R"({"eventType":"TRACK","logEventKey":"admob_ad_revenue","jsonInfo":"{\"value_micros\":1234567,)"
        R"(\"currency_code\":\"USD\",\"precision\":\"Precise\",\"ad_unit_id\":\"unit-1\",\"ad_source_name\":\"AdMob\",)"
        R"(\"ad_source_id\":\"5450\",\"ad_source_instance_name\":\"AdMob (default)\",)"
        R"(\"ad_source_instance_id\":\"5450-1\",\"mediation_group_name\":\"g\",\"mediation_abtest_name\":\"\",)"
        R"(\"mediation_abtest_variant\":\"B\"}"})";
    ASSERT_EQ(CallsOf("GATrack").size(), 1u);
    EXPECT_EQ(CallsOf("GATrack")[0].ArgText(0), track);
    EXPECT_TRUE(log.Has(LogType::Log, "track admob paid event info: " + track));

    // Standard output is captured to show that the failure is reported through the log alone.
    testing::internal::CaptureStdout();
    // An ad without a loaded adapter cannot be described. The error is logged, nothing is thrown
    // to the caller, and the GATrack count stays at 1.
    SDKInterface::TrackAdmobPaidEvent("unit-2", AdValue{}, RewardedAdInfo{}, "custom");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(
        log.Has(LogType::Error, "track admob paid event failed: the ad's response has no loaded adapter"));
    EXPECT_EQ(CallsOf("GATrack").size(), 1u);
}

// The review routine asks for the flow, waits for the store, and launches with what the request
// answered; a request error is logged and ends it before any launch.
TEST_F(FacadeTest, StoreReviewRoutineRequestsThenLaunchesOrLogsTheRequestError) {
    auto review = std::make_shared<SDKFramework::RecordingStoreReview>();
    // In manual mode the tasks stay pending until the test settles them, which makes the waiting
    // between the steps visible.
    review->manual = true;
    SDKFramework::InstallStoreReview(review);
    auto* host =
        OrlaxEngine::Zorvid::Create("ReviewHost")->AddComponent<SDKFramework::SDKInterfaceiOSHelper>();

    OrlaxEngine::Routine unstarted = SDKInterface::ReviewInApp();
    EXPECT_TRUE(review->calls.empty());  // nothing until started

    host->StartCoroutine(SDKInterface::ReviewInApp());
    // Starting the routine runs it at once up to its first wait, so both calls are there before
    // any frame.
    EXPECT_EQ(review->calls, (std::vector<std::string>{"manager", "request"}));
    Frame();
    Frame();
    EXPECT_EQ(review->calls.size(), 2u);  // waits for the store's answer
    // The routine must hand on this same object: the check below compares pointers, so the number
    // itself does not matter.
    const auto info = std::make_shared<int>(7);
    // tasks[0] belongs to the request. The launch adds tasks[1] only after a frame has let the
    // routine go on.
    review->tasks[0]->Succeed(info);
    Frame();
    ASSERT_EQ(review->calls, (std::vector<std::string>{"manager", "request", "launch"}));
    EXPECT_EQ(review->launchedWith[0], info);
    review->tasks[1]->Fail(3);  // the launch's outcome is not looked at
    Frame();
    EXPECT_FALSE(log.Has(LogType::Log, "requestFlowOperation:3"));

    // The second round starts with an empty call list and tasks that settle without the test, here
    // with an error for the request. The list then ends at "request", because the routine stops
    // before the launch.
    review->calls.clear();
    review->manual = false;
    review->requestError = -100;
    host->StartCoroutine(SDKInterface::ReviewInApp());
    Frame();
    EXPECT_EQ(review->calls, (std::vector<std::string>{"manager", "request"}));
    EXPECT_TRUE(log.Has(LogType::Log, "requestFlowOperation:-100"));
}

}  // namespace
