// The debug message hook (line dispatch, value extraction, test purchases settled from the
// purchase reply itself) and automated fishing over the battle panel stand-in.
#include <string>
#include <vector>

#include "UiStandIn.h"
#include "engine/events/EventHandlers.h"
#include "engine/ui/UIOrvaneImage.h"
#include "net/LuaThriftSession.h"
#include "protocol/MsgCodec.h"
#include "protocol/msg/payment.h"
#include "protocol/msg/shared.h"
#include "testing/http/TestHttpServer.h"
#include "testing/net/GlueSupport.h"
#include "tools/automation/AutoFish.h"
#include "tools/automation/DebugMsg.h"
#include "tools/automation/Locate.h"

namespace {

using OrlaxEngine::LogCapture;
using OrlaxEngine::LogType;
using OrlaxEngine::Zorvid;
using Tools::Automation::AutoFish;
using Tools::Automation::DebugMsg;

// GetValue cuts the line at commas, takes the first piece that contains the key, and returns that
// piece's last space-separated word. In the third case the piece is " count = 5}", so the closing
// brace stays in the result. "key=v" has no spaces and comes back whole, and a key that is not
// found gives an empty string.
TEST(DebugMsgTest, GetValueTakesTheLastWordOfTheFirstPieceHoldingTheKey) {
    const struct {
        const char* line;
        const char* key;
        bool unquote;
        const char* value;
    } cases[] = {
        {R"(SCPaymentBuyMsg{orderId = "O-17", goodsId = 3})", "orderId", true, "O-17"},
        {R"(SCPaymentBuyMsg{orderId = "O-17", goodsId = 3})", "orderId", false, R"("O-17")"},
        {"SCUseItemMsg{id = 12, count = 5}", "count", false, "5}"},
        {R"(x{orderId = "O-1", goodsId = 2})", "Id", false, R"("O-1")"},  // found inside "orderId" first
        {"SCUseItemMsg{id = 12}", "count", false, ""},
        {"a,key=v", "key", false, "key=v"},
        {"", "id", false, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DebugMsg::GetValue(c.line, c.key, c.unquote), c.value) << c.line;
}

// Each line goes to one branch at most, the first reply name that matches. Only item-use lines
// reach the log here, as "id-count" built from extracted values, so "12-5}" keeps its brace and a
// line without a count ends after the dash.
TEST(DebugMsgTest, DispatchTakesTheFirstMatchingReplyName) {
    OrlaxEngine::Debug::SetEcho(false);
    LogCapture log;
    DebugMsg::DealWithMsg("SCUseItemMsg{id = 12, count = 5}");
    DebugMsg::DealWithMsg("SCUseItemMsg{id = 7, itemTpId = 3}");
    // The payment name is matched before the item name, so the item text later in the same line is
    // never logged. The fishing line below shows the same for its name.
    DebugMsg::DealWithMsg("SCPaymentBuyMsg SCUseItemMsg{id = 1, count = 1}");
    DebugMsg::DealWithMsg("SCFishingCastMsg SCUseItemMsg{id = 2, count = 2}");
    DebugMsg::DealWithMsg("chat: hello");
    EXPECT_EQ(log.Texts(LogType::Log), (std::vector<std::string>{"12-5}", "7-"}));
}

// The port in the URL is loginPort plus 10, so 8612 holds only while loginPort still has its
// initial value of 8602. Escaping turns the space into %20 and the ampersand into %26; a raw
// ampersand would split the order id into two query parameters.
TEST(DebugMsgTest, PaymentUrlGoesToTheGmPortWithTheOrderIdEscaped) {
    DebugMsg::settings().gmHost = "127.0.0.1";
    EXPECT_EQ(DebugMsg::PaymentUrl("A 1&x"),
              "http://127.0.0.1:8612/pellmorGmPayment?orderId=A%201%26x&platformOrder=InnerTest&rs=true");
    // The settings are shared by all tests in the process, so the host is cleared to keep later
    // tests from sending requests.
    DebugMsg::settings().gmHost.clear();
}

// Puts a local HTTP server in the place of the GM service, so that requests made by the hook can
// be counted and their queries read. The hook's port and host are process-wide and have to be put
// back after each test.
class DebugHookTest : public toolstest::AutomationTest {
protected:
    DebugHookTest() {
        gm.Route("GET", "/pellmorGmPayment", [](const Orvane::Testing::RecordedRequest&) {
            return Orvane::Testing::TestResponse{200, "text/plain", "ok", {}};
        });
        savedPort = DebugMsg::loginPort;
        // The hook adds 10 to loginPort when it builds the URL, so 10 is taken off here to make
        // the result land on the test server's own port.
        DebugMsg::loginPort = gm.Port() - 10;
        DebugMsg::settings().gmHost = "127.0.0.1";
    }
    // This body runs before the gm member is destroyed, so the hook stops pointing at the server
    // while it still exists.
    ~DebugHookTest() override {
        DebugMsg::loginPort = savedPort;
        DebugMsg::settings().gmHost.clear();
    }
    // Builds the encoded body of a purchase reply with a default notify part and only the order id
    // set, ready to be framed and sent by a peer.
    NetTest::Bytes PurchaseReply(const std::string& orderId) {
        orvane::msg::thrift::SCPaymentBuyMsg reply{orvane::msg::thrift::SystemNotify{}};
        reply.OrderId(orderId);
        return orvane::msg::MsgCodec::Encode(reply);
    }
    // Keeps running frames until at least n payment requests have arrived. It returns at the first
    // moment the count is reached, so a test that needs an exact count must run more frames and
    // compare again.
    bool Requested(std::size_t n) {
        return toolstest::WaitFor([&] { return gm.RequestCount("/pellmorGmPayment") >= n; },
                                  [this] { Frame(); });
    }

    Orvane::Testing::TestHttpServer gm;
    int savedPort = 0;
};

TEST_F(DebugHookTest, APurchaseReplyMessageSettlesItsOrderOnceAndTheScriptsStillGetIt) {
    NetTest::LoopbackServer game;
    ASSERT_TRUE(game.Ok());
    Orvane::Network::LuaThriftSession session;
    NetTest::PeerConnection peer = NetTest::ConnectedPeer(session, game);
    peer.Send(NetTest::Frame(311, PurchaseReply("O-17 a")));
    // The queue count shows that the session has received and decoded the reply before the test
    // starts to wait for the HTTP side.
    ASSERT_TRUE(NetTest::PumpUntil(session, [&] { return session.LuaThriftReceiver().QueueCount() == 1; }));

    ASSERT_TRUE(Requested(1));
    EXPECT_EQ(gm.LastRequest("/pellmorGmPayment")->Query(),
              "orderId=O-17%20a&platformOrder=InnerTest&rs=true");
    // Gives a repeated settlement time to show up; without these frames a second request could
    // arrive after the count was read.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(gm.RequestCount("/pellmorGmPayment"), 1u);
    EXPECT_EQ(session.LuaThriftReceiver().QueueCount(), 1u);  // nothing taken from the scripts
}

// Any script text can be logged (a chat line included): a log line never starts a payment.
TEST_F(DebugHookTest, ALoggedPurchaseLineSendsNothing) {
    auto* manager = Zorvid::Find(ThirdSDK::TavrinUtil::OBJECT_NAME)->GetComponent<TavrinManager>();
    // The logged line is queued ahead of the real reply. If it did start a payment, the request
    // count would reach 2 or the last query would name O-1.
    manager->msgQuene.push_back(R"(SCPaymentBuyMsg{orderId = "O-1"})");
    // A genuine reply serves as the marker to wait for, since the absence of a request cannot be
    // waited on directly.
    DebugMsg::OnPaymentBuyReply("O-2");
    ASSERT_TRUE(Requested(1));
    for (int i = 0; i < 5; ++i) Frame();
    ASSERT_EQ(gm.RequestCount("/pellmorGmPayment"), 1u);
    EXPECT_EQ(gm.LastRequest("/pellmorGmPayment")->Query(), "orderId=O-2&platformOrder=InnerTest&rs=true");
}

TEST_F(DebugHookTest, AFailingGmRequestIsLoggedAndLaterRepliesStillGo) {
    LogCapture log;
    // Nothing listens on this port, so the connection is refused. The same offset of 10 applies as
    // in the fixture.
    DebugMsg::loginPort = Orvane::Testing::TestHttpServer::RefusedPort() - 10;
    DebugMsg::OnPaymentBuyReply("O-3");
    Frame();
    // The failure comes back asynchronously, so frames have to run until the error has been
    // logged.
    ASSERT_TRUE(toolstest::WaitFor([&] { return log.Count(LogType::Error) > 0; }, [this] { Frame(); }));
    EXPECT_NE(log.Texts(LogType::Error).front().find("GM payment request failed"), std::string::npos);
    DebugMsg::loginPort = gm.Port() - 10;
    DebugMsg::OnPaymentBuyReply("O-4");
    // The refused request never reached this server, so a count of one can only come from O-4.
    ASSERT_TRUE(Requested(1));
}

TEST_F(DebugHookTest, WithoutAGmHostNoRequestIsMade) {
    // Undoes the host set by the fixture; an empty host switches the payment request off.
    DebugMsg::settings().gmHost.clear();
    DebugMsg::OnPaymentBuyReply("O-5");
    // There is no event to wait for when nothing is sent, so a fixed run of frames stands in for
    // the wait.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(gm.RequestCount("/pellmorGmPayment"), 0u);
}

// Counts the presses and releases the reel button gets.
class ReelProbe : public OrlaxEngine::Component,
                  public OrlaxEngine::EventSystems::IPointerDownHandler,
                  public OrlaxEngine::EventSystems::IPointerUpHandler {
public:
    // Holds 'd' for a press and 'u' for a release in the order received, so a test can compare the
    // whole sequence at once.
    std::vector<char> events;
    void OnPointerDown(OrlaxEngine::EventSystems::PointerEventData&) override { events.push_back('d'); }
    void OnPointerUp(OrlaxEngine::EventSystems::PointerEventData&) override { events.push_back('u'); }
};

class AutoFishTest : public toolstest::AutomationTest {
protected:
    // Adds the tension bar under the battle panel and a probe on the cast button. It must run
    // before the tests use probe or bar, and the closing frame lets the new objects start.
    void BuildHud() {
        BuildUi();
        probe = cast->AddComponent<ReelProbe>();
        Zorvid* hud = Box("FishHUD", panel);
        Zorvid* tension = Box("hud_tension", hud);
        bar = Box("bar", tension)->AddComponent<OrlaxEngine::UI::OrvaneImage>();
        Frame();
    }
    // Attaches the component through the server call, then looks it up on the same object; the
    // result is null if nothing was attached.
    AutoFish* Add() {
        server->addAutoFishing(*Zorvid::Find(ThirdSDK::TavrinUtil::OBJECT_NAME));
        return Zorvid::Find(ThirdSDK::TavrinUtil::OBJECT_NAME)->GetComponent<AutoFish>();
    }
    ReelProbe* probe = nullptr;
    OrlaxEngine::UI::OrvaneImage* bar = nullptr;
};

TEST_F(AutoFishTest, HoldsAtOrBelowTheThresholdAndRemovesItselfWhenThePanelCloses) {
    BuildHud();
    AutoFish* fish = Add();
    ASSERT_NE(fish, nullptr);
    EXPECT_EQ(fish->ScreenVec,
              Tools::Automation::Locate::UIPointToScreenPoint(nullptr, cast->transform()->position()));
    // A fill of 0.8 still counts as low and presses the button, 0.81 releases it, and 0.2 presses
    // it again. Each value needs its own frame to be noticed.
    bar->SetFillAmount(0.8f);
    Frame();
    bar->SetFillAmount(0.81f);
    Frame();
    bar->SetFillAmount(0.2f);
    Frame();
    EXPECT_EQ(probe->events, (std::vector<char>{'d', 'u', 'd'}));
    panel->SetActive(false);
    // The component is checked for only after two frames, which leaves time to notice the closed
    // panel and to finish the removal.
    Frame();
    Frame();
    EXPECT_EQ(Zorvid::Find(ThirdSDK::TavrinUtil::OBJECT_NAME)->GetComponent<AutoFish>(), nullptr);
    // The button hides with its panel, so the closing frame's press and release reach nobody.
    EXPECT_EQ(probe->events, (std::vector<char>{'d', 'u', 'd'}));
}

TEST_F(AutoFishTest, StaysIdleWhenTheBattlePanelWasNotShown) {
    BuildHud();
    panel->SetActive(false);
    Frame();
    AutoFish* fish = Add();
    for (int i = 0; i < 3; ++i) Frame();
    // The flag still being set means the panel has not been seen open. Closing removes the
    // component only after it has been seen, so here it stays attached and waits.
    EXPECT_TRUE(fish->barFirstShowFlag);
    EXPECT_TRUE(probe->events.empty());
    EXPECT_NE(Zorvid::Find(ThirdSDK::TavrinUtil::OBJECT_NAME)->GetComponent<AutoFish>(), nullptr);
}

}  // namespace
