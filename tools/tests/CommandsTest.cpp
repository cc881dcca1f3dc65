// clang-format off
// libjpeg needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "UiStandIn.h"
#include "core/events/GameEventManager.h"
#include "tools/automation/Screenshot.h"

namespace {

using nlohmann::json;
using OrlaxEngine::Zorvid;
using toolstest::WireClient;

// Numbers compare within a small tolerance, everything else exactly.
bool Near(const json& a, const json& b) {
    // The tolerance is absolute and takes up float rounding in sizes such as 100/600. Integers and
    // floating numbers mix freely here, so 2 equals 2.0, but a boolean is no number in JSON and
    // true does not equal 1.
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) < 1e-4;
    // Goes element by element so that numbers in nested arrays, such as a list of positions, get
    // the tolerance too. Objects are compared exactly below.
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!Near(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

// A request goes over a real socket to the fixture's server and is handled while the test's own
// thread runs frames. The commands therefore act on the scene objects between the lines of a test,
// and their effect can be checked directly once the reply is in.
class CommandsTest : public toolstest::AutomationTest {
protected:
    json Call(WireClient& client, const std::string& method, const json& params) {
        // The method's name doubles as the id, so a reply can be matched to its request in a
        // failure message.
        json request = {{"method", method}, {"id", method}};
        if (!params.is_null()) request["params"] = params;  // null: no "params" member
        client.Send(request.dump());
        // Frames are run while waiting; a command is carried out within them. A missing reply
        // fails the check and gives a null json.
        auto reply = client.Reply([this] { Frame(); });
        EXPECT_TRUE(reply) << method;
        return reply ? json::parse(*reply) : json();
    }
};

// The cases run in order over one connection and one scene, and some depend on earlier ones: a
// text or dropdown value that is set is read back by a later case. New cases have to be placed
// with that in mind.
TEST_F(CommandsTest, EachGameCommandOverTheUiStandIn) {
    // Has to come before the table, which reads instance ids from the objects it builds.
    BuildUi();
    std::vector<std::string> commands;
    // Collects the strings that CMD sends out as events. They are compared after the Tick below,
    // not after the reply.
    GameEventHandler onCmd([&](const Framework::ValueArray& a) { commands.push_back(a.at(0).AsString()); });
    GameEventManager::Instance().RegisterEvent("TAVRIN_CMD", onCmd);
    int fished = 0;
    server->addAutoFishing = [&](OrlaxEngine::Zorvid&) { ++fished; };
    WireClient client(server->Port());
    const json castLoc = {{"locator", "UICanvas>Default>BattlePanel>btn_cast"}};
    const json none = {{"locator", "UICanvas>Nothing"}};
    const auto loc = [](const char* path) { return json{{"locator", path}}; };
    // One active and one hidden object. The ById cases that use this list expect a single answer,
    // so the hidden one must be passed over without an error.
    const json ids = json::array({cast->GetInstanceID(), hiddenCast->GetInstanceID()});
    const json panelIds = json::array({panel->GetInstanceID()});
    // A marker and not an expected result: the loop below turns it into a check for an error
    // reply.
    const json error = "error";
    // `expected` is the reply's result, with null for commands that have nothing to return.
    struct Case {
        const char* method;
        json params;
        json expected;  // "error": an error reply with code 1
    };
    // btn_cast is 200 x 100 on a screen of 800 x 600, which gives the size 0.25 and 100/600. The
    // dropdown takes 2 and must then refuse true, 1.5 and 4294967298, which is 2^32 + 2 and would
    // become 2 if cut to 32 bits. A locator that finds nothing gives an empty list or -1 in the
    // getters but an error in RayInput. LuaConsole answers null even for text that is no Lua.
    const std::vector<Case> cases = {
        {"GetOrvaneInfo", json::array(), "v1.0"},
        {"CMD", json::array({json::array({"a", "b"})}), nullptr},
        {"CMD", json::array(), error},
        {"LuaConsole", json::array({json::array({"this is not lua"})}), nullptr},
        {"GetText", json::array({castLoc}), json::array({"Cast 鱼"})},
        {"GetText", json::array({none}), json::array()},
        {"SetText", json::array({loc("UICanvas>Default>BattlePanel>input"), "new words"}), nullptr},
        {"GetText", json::array({loc("UICanvas>Default>BattlePanel>input")}), json::array({"new words"})},
        {"GetSliderValue", json::array({loc("UICanvas>Default>BattlePanel>slider")}), json::array({0.25})},
        {"GetSliderValue", json::array({castLoc}), error},
        {"GetImgName", json::array({castLoc}), json::array({"icon_cast"})},
        {"GetImgName", json::array({loc("UICanvas>Default>BattlePanel>slider")}), json::array()},
        {"GetName", json::array({loc("UICanvas>Default>BattlePanel>")}),
         json::array({"btn_cast", "slider", "toggle", "input", "dropdown"})},
        {"GetPosition", json::array({castLoc}), json::array({json::array({0.5, 0.5})})},
        {"GetSize", json::array({castLoc}), json::array({json::array({0.25, 100.0 / 600})})},
        {"SetTextById", json::array({panelIds, "btn_cast", "by id"}), nullptr},
        {"GetTextById", json::array({panelIds, "btn_cast"}), json::array({"by id"})},
        {"GetSliderValueById", json::array({panelIds, "slider"}), json::array({0.25})},
        {"GetImgNameById", json::array({ids, ""}), json::array({"icon_cast"})},
        {"GetNameById", json::array({ids, ""}), json::array({"btn_cast"})},
        {"GetPositionById", json::array({ids, ""}), json::array({json::array({0.5, 0.5})})},
        {"GetSizeById", json::array({ids, ""}), json::array({json::array({0.25, 100.0 / 600})})},
        {"GetObjectId", json::array({castLoc}), json::array({cast->GetInstanceID()})},
        {"GetOffspringIdById", json::array({panelIds, "toggle"}), json::array({toggle->GetInstanceID()})},
        {"GetChildrenId", json::array({loc("UICanvas>Default>")}),
         json::array(
             {panel->GetInstanceID(), deepCast->transform()->parent()->parent()->zorvid()->GetInstanceID()})},
        {"GetChildrenIdById", json::array({ids, ""}), json::array({cast->GetInstanceID()})},
        {"GetParentId", json::array({castLoc}), json::array({panel->GetInstanceID()})},
        {"GetParentIdById", json::array({panelIds, ""}), json::array({defaults->GetInstanceID()})},
        {"GetItemCount", json::array({json::array({"x1"})}), error},
        {"GetToggleIsOn", json::array({loc("UICanvas>Default>BattlePanel>toggle")}), json::array({true})},
        {"GetToggleIsOn", json::array({castLoc}), error},
        {"GetToggleIsOnById", json::array({panelIds, "toggle"}), json::array({true})},
        {"SetDropdownValue", json::array({loc("UICanvas>Default>BattlePanel>dropdown"), 2}), nullptr},
        {"GetDropdownValue", json::array({loc("UICanvas>Default>BattlePanel>dropdown")}), 2},
        {"GetDropdownValue", json::array({none}), -1},
        {"SetDropdownValue", json::array({loc("UICanvas>Default>BattlePanel>dropdown"), true}), error},
        {"SetDropdownValue", json::array({loc("UICanvas>Default>BattlePanel>dropdown"), 1.5}), error},
        {"SetDropdownValue", json::array({loc("UICanvas>Default>BattlePanel>dropdown"), 4294967298.0}),
         error},
        {"SetDropdownValue", json::array({castLoc, 1}), error},
        {"GetDropdownValue", json::array({loc("UICanvas>Default>BattlePanel>dropdown")}), 2},
        {"GetNameById", json::array({json::array({true}), ""}), error},
        {"ClickButton", json::array({loc("UICanvas>Default>BattlePanel>slider")}), error},
        {"ClickButton", json::array({castLoc}), nullptr},
        {"RayInput", json::array({castLoc, "btn_cast", "click"}), nullptr},
        {"RayInput", json::array({none, "btn_cast", "click"}), error},
        {"RayInput",
         json::array({{{"locator", "UICanvas>Default>BattlePanel>btn_cast"}, {"focus", {true, 0.5}}},
                      "btn_cast",
                      "click"}),
         error},
        {"CustomCMD", json::array({json::array({"autofish", "other", "autofish"})}), nullptr},
        {"SetBtnEnabled", json::array({loc("UICanvas>Default"), false}), nullptr},
        {"GetText", json(), error},
    };
    // An error must still carry the id of its request, or a driver could not tell which call
    // failed.
    for (const Case& c : cases) {
        const json reply = Call(client, c.method, c.params);
        if (c.expected == error) {
            EXPECT_EQ(reply["error"]["code"], 1) << c.method << " " << reply;
            EXPECT_EQ(reply["id"], c.method);
        } else {
            EXPECT_TRUE(Near(reply["result"], c.expected)) << c.method << " " << c.params << " -> " << reply;
        }
    }
    // Delivers the events still waiting, so it must come before the handler is removed. The
    // manager is shared by the whole process and the handler refers to locals of this test, so it
    // may not stay registered.
    GameEventManager::Instance().Tick();
    GameEventManager::Instance().RemoveEvent("TAVRIN_CMD", onCmd);
    EXPECT_EQ(commands, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(clicks, 2);  // ClickButton and the raycast click
    // "autofish" occurs twice in the CustomCMD list and "other" once; the unknown word is passed
    // over without an error.
    EXPECT_EQ(fished, 2);
    // SetBtnEnabled was given only their common ancestor Default, so the command has to reach the
    // buttons below it.
    EXPECT_FALSE(castButton->enabled());
    EXPECT_FALSE(hiddenButton->enabled());  // inactive subtrees too
}

// Covers the refusals first, with nothing queued, then one real movement from request to arrival,
// and last the answer given when the queue is empty.
TEST_F(CommandsTest, CameraMovementsAndTheDeferredFinishCheck) {
    Zorvid* camera = Zorvid::Create("VRCamera");
    Zorvid* follower = Zorvid::Create("Follower");
    // The camera stays at the origin, so this is the offset of 5 that must still hold after the
    // turn.
    follower->transform()->SetPosition({0, 0, 5});
    Zorvid::Create("Target")->transform()->SetPosition({10, 0, 0});
    WireClient client(server->Port());
    EXPECT_EQ(Call(client, "isVRSupported", json::array())["result"], false);
    // A missing object is answered with the result false, which is different from the error that a
    // bad parameter gets.
    EXPECT_EQ(Call(client, "RotateObject", json::array({0, 90, 0, "VRCamera", "Nobody"}))["result"], false);
    EXPECT_EQ(Call(client, "ObjectLookAt", json::array({"Nobody", "VRCamera", "Follower"}))["result"], false);
    // An infinite angle or speed would leave a NaN rotation that never arrives, and the queue stuck.
    for (const json& bad : {json::array({1e300, 0, 0, "VRCamera", "Follower"}),
                            json::array({0, true, 0, "VRCamera", "Follower"}),
                            json::array({0, 90, 0, "VRCamera", "Follower", -1e300})})
        EXPECT_EQ(Call(client, "RotateObject", bad)["error"]["code"], 1) << bad;
    // A parameter of the wrong kind fails even when an object is missing.
    for (const auto& [method, bad] : std::vector<std::pair<const char*, json>>{
             {"RotateObject", json::array({"a", 0, 0, "VRCamera", "Nobody"})},
             {"RotateObject", json::array({0, 0, 0, "Nobody", "Follower", "fast"})},
             {"ObjectLookAt", json::array({"Nobody", "VRCamera", "Follower", "fast"})}})
        EXPECT_EQ(Call(client, method, bad)["error"]["code"], 1) << method << " " << bad;
    // 1e39 is a valid double but lies above the largest float, about 3.4e38, and would turn
    // infinite when narrowed. All three objects exist here, so the speed alone causes the error.
    EXPECT_EQ(
        Call(client, "ObjectLookAt", json::array({"Target", "VRCamera", "Follower", 1e39}))["error"]["code"],
        1);
    // Neither the calls answered with false nor those answered with an error may leave a movement
    // behind; the next check relies on an empty queue.
    EXPECT_EQ(server->cameraMoves().Size(), 0u);
    // Queued and answered at once; the check sees the queue still busy and answers null.
    client.Send(json{
        {"method", "RotateObject"},
        {"params", {0, 90, 0, "VRCamera", "Follower", 30}},
        {"id", 1}}.dump());
    // Sent before the first reply is read, so that it reaches the server while the rotation is
    // still under way.
    client.Send(json{{"method", "hasMovementFinished"}, {"id", 2}}.dump());
    auto first = client.Reply([this] { Frame(); });
    auto second = client.Reply([this] { Frame(); });
    ASSERT_TRUE(first && second);
    // True means the movement was accepted, not that it is done.
    EXPECT_EQ(json::parse(*first)["result"], true);
    EXPECT_TRUE(json::parse(*second)["result"].is_null());
    // The movement advances with the frames, so they are run until the queue is empty.
    ASSERT_TRUE(toolstest::WaitFor([&] { return server->cameraMoves().Size() == 0; }, [this] { Frame(); }));
    EXPECT_NEAR(camera->transform()->eulerAngles().y, 90.0f, 0.01f);
    EXPECT_NEAR(follower->transform()->position().z, 5.0f, 1e-4f);  // offset kept
    // With the queue empty the answer comes a second later, 0, while other requests go on.
    client.Send(json{{"method", "hasMovementFinished"}, {"id", 3}}.dump());
    // Sent after request 3 but answered before it: a deferred answer must not hold up the requests
    // behind it.
    client.Send(json{{"method", "GetSDKVersion"}, {"id", 4}}.dump());
    auto version = client.Reply([this] { Frame(); });
    ASSERT_TRUE(version);
    EXPECT_EQ(json::parse(*version)["id"], 4);
    auto finished = client.Reply([this] { Frame(); });
    ASSERT_TRUE(finished);
    // Compares the whole reply, so an extra or missing member fails as well. The order of members
    // does not matter.
    EXPECT_EQ(json::parse(*finished), json::parse(R"({"jsonrpc":"2.0","id":3,"result":0})"));
}

// The names of a dumped node's children.
std::vector<std::string> ChildNames(const json& node) {
    // Keeps the order of the dump, which the tests compare too. A node without a "children" member
    // gives an empty list.
    std::vector<std::string> out;
    if (node.contains("children"))
        for (const json& c : node["children"]) out.push_back(c["name"]);
    return out;
}

// Returns a pointer into `node`, so the dump must stay alive in a variable while the result is
// used. Gives null when no child has the name, and the first one when several do.
const json* Child(const json& node, const std::string& name) {
    if (node.contains("children"))
        for (const json& c : node["children"])
            if (c["name"] == name) return &c;
    return nullptr;
}

// Hidden sits under Default and is inactive. It must be absent from the default dump and present
// when the visible-only filter is switched off.
TEST_F(CommandsTest, DumpShowsVisibleNodesUnlessAskedForAll) {
    BuildUi();
    WireClient client(server->Port());
    // Holds its own copy of the result; the pointers that Child returns below point into it.
    const json visible = Call(client, "Dump", json::array())["result"];
    EXPECT_EQ(visible["name"], "<Root>");
    // The root's payload has 8 entries and a button's has 16, as checked below. Adding or removing
    // a payload entry means changing these numbers.
    EXPECT_EQ(visible["payload"].size(), 8u);
    const json* ui = Child(visible, "UICanvas");
    ASSERT_NE(ui, nullptr);
    const json* def = Child(*ui, "Default");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(ChildNames(*def), (std::vector<std::string>{"BattlePanel", "Deep"}));
    const json& castNode = (*Child(*Child(*def, "BattlePanel"), "btn_cast"));
    EXPECT_EQ(castNode["payload"]["text"], "Cast 鱼");
    // The same number that the ById commands take, so a driver can go from a dump straight to an
    // object.
    EXPECT_EQ(castNode["payload"]["_instanceId"], cast->GetInstanceID());
    EXPECT_EQ(castNode["payload"]["clickable"], true);
    EXPECT_EQ(castNode["payload"].size(), 16u);
    // A leaf leaves the member out instead of sending an empty array, which is why the helpers
    // above test for it.
    EXPECT_FALSE(castNode.contains("children"));
    EXPECT_NE(Child(visible, "tavrinMgr"), nullptr);  // the keep-alive scene too

    // The parameter false asks for hidden nodes as well. Hidden then appears between its siblings,
    // not at the end.
    const json all = Call(client, "Dump", json::array({false}))["result"];
    EXPECT_EQ(ChildNames(*Child(*Child(all, "UICanvas"), "Default")),
              (std::vector<std::string>{"BattlePanel", "Hidden", "Deep"}));
    // An empty parameter list means the default, but leaving "params" out is an error.
    EXPECT_EQ(Call(client, "Dump", json())["error"]["code"], 1);
}

// A small decoder of the test's own, so that the encoder is not checked against itself. It expects
// well-formed input: a character outside the alphabet is not detected.
std::vector<std::uint8_t> FromBase64(const std::string& text) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        // Padding marks the end; the bits still held at that point are filler and are dropped.
        if (c == '=') break;
        // The position in the alphabet is the character's 6-bit value. Old bits run out at the top
        // of the word, which does no harm because only the lowest `count` bits are still needed.
        bits = bits << 6 | static_cast<std::uint32_t>(alphabet.find(c));
        // Emits a byte once 8 bits are held, and `count` keeps what is left over. For "TWE=", T
        // and W give 12 bits, of which the upper 8 are 77, 'M', with 4 left. E makes 10, the next
        // 8 are 97, 'a', and 2 filler bits remain.
        if ((count += 6) >= 8) out.push_back(static_cast<std::uint8_t>(bits >> (count -= 8)));
    }
    return out;
}

TEST_F(CommandsTest, ScreenshotsDecodeBackAndSizesAreBoundToTheScreen) {
    // Two bytes end in one padding sign; four bytes make one full group and one lone byte, which
    // needs two signs.
    EXPECT_EQ(Tools::Automation::Base64({'M', 'a'}), "TWE=");
    EXPECT_EQ(Tools::Automation::Base64({'M', 'a', 'n', 'M'}), "TWFuTQ==");
    WireClient client(server->Port());
    // The parameters are the centre of the rectangle, then its width and height.
    const json reply = Call(client, "Screenshot", json::array({400, 300, 120, 64}));
    ASSERT_TRUE(reply.contains("result")) << reply;
    // The result is a pair of the encoded image and its format.
    EXPECT_EQ(reply["result"][1], "jpg");
    const std::vector<std::uint8_t> jpeg = FromBase64(reply["result"][0].get<std::string>());
    jpeg_decompress_struct info{};
    jpeg_error_mgr err{};
    // The error manager has to be in place before the decompressor is created, because creating it
    // already reports errors through it. libjpeg's standard handler ends the process on a fatal
    // error, so a broken image stops the whole test program.
    info.err = jpeg_std_error(&err);
    jpeg_create_decompress(&info);
    // libjpeg reads straight from this memory and makes no copy, so `jpeg` must live until the
    // decompressor is destroyed.
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    // Reading the header is enough for the size and the number of components; no pixels are
    // decoded.
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    EXPECT_EQ(info.image_width, 120u);
    EXPECT_EQ(info.image_height, 64u);
    // Three components mean a colour image, without an alpha channel.
    EXPECT_EQ(info.num_components, 3);
    jpeg_destroy_decompress(&info);

    // 801 is one more than the screen's width of 800. 4294967306 is 2^32 + 10 and would pass as 10
    // if cut to 32 bits. The others are an empty or negative size, an area far beyond the screen,
    // a boolean and a fraction.
    for (const json& bad :
         {json::array({400, 300, 801, 10}), json::array({400, 300, 0, 10}), json::array({400, 300, 10, -5}),
          json::array({0, 0, 100000, 100000}), json::array({true, 300, 10, 10}),
          json::array({400, 300, 10.5, 10}), json::array({400, 300, 10, 4294967306LL})})
        EXPECT_EQ(Call(client, "Screenshot", bad)["error"]["code"], 1) << bad;
    // A rectangle hanging over the edge is moved inside.
    EXPECT_TRUE(Call(client, "Screenshot", json::array({0, 0, 100, 100})).contains("result"));
    // Taking half the width from INT32_MIN, or adding half the height to INT32_MAX, leaves the
    // range of a 32-bit integer. The rectangle must still be moved onto the screen and give an
    // image.
    EXPECT_TRUE(Call(client, "Screenshot", json::array({INT32_MIN, INT32_MAX, 100, 100})).contains("result"));
    // The same with the extremes swapped, so both axes meet both ends of the range.
    EXPECT_TRUE(Call(client, "Screenshot", json::array({INT32_MAX, INT32_MIN, 100, 100})).contains("result"));
}

}  // namespace

namespace {

// Whatever a driver sends, each command answers with a result or an error and the server goes on.
TEST_F(CommandsTest, HostileParametersGetAnAnswerForEveryCommand) {
    // The full UI is built so that the locators and names in the parameter sets can meet real
    // objects and do not all stop at an empty scene.
    BuildUi();
    // The last parameter set contains "autofish", so CustomCMD gets a hook that does nothing.
    server->addAutoFishing = [](OrlaxEngine::Zorvid&) {};
    WireClient client(server->Port());
    // Kept by hand: a new command is not covered here until its name is added.
    const char* commands[] = {"isVRSupported",
                              "RotateObject",
                              "ObjectLookAt",
                              "GetSDKVersion",
                              "Dump",
                              "GetScreenSize",
                              "GetDebugProfilingData",
                              "GetOrvaneInfo",
                              "CMD",
                              "LuaConsole",
                              "Screenshot",
                              "SetText",
                              "GetText",
                              "GetSliderValue",
                              "GetImgName",
                              "GetName",
                              "GetPosition",
                              "GetSize",
                              "SetTextById",
                              "GetTextById",
                              "GetSliderValueById",
                              "GetImgNameById",
                              "GetNameById",
                              "GetPositionById",
                              "GetSizeById",
                              "GetObjectId",
                              "GetOffspringIdById",
                              "GetChildrenId",
                              "GetChildrenIdById",
                              "GetParentId",
                              "GetParentIdById",
                              "GetItemCount",
                              "GetToggleIsOn",
                              "GetToggleIsOnById",
                              "SetBtnEnabled",
                              "SetDropdownValue",
                              "GetDropdownValue",
                              "ClickButton",
                              "RayInput",
                              "CustomCMD"};
    // Every command gets every set, 40 times 13 requests. The sets range from no parameters over
    // wrong kinds and empty strings to extreme numbers: 1e308 is a finite double but infinite as a
    // float, and 1e-308 becomes 0.
    const json params[] = {
        json(),
        json::array(),
        json::array({nullptr}),
        json::array({-1, -1, -1, -1, -1, -1}),
        json::array({"", "", "", "", "", ""}),
        json::array({json::object(), json::object(), json::object()}),
        json::array({json::array(), json::array(), json::array()}),
        json::array({json{{"locator", 5}}, true, true}),
        json::array({json{{"offspring_locator", ""}}, "", ""}),
        json::array({json{{"locator", ">>>>"}, {"focus", {1e308, -1e308}}, {"camera", 3}}, nullptr, 1e308}),
        json::array({json::array({INT32_MIN, -1, 0, INT32_MAX}), ">", ""}),
        json::array({1e308, -1e308, 1e-308, "UICanvas", "UICanvas", 1e308}),
        json::array({json::array({"", "0", "autofish", nullptr})}),
    };
    for (const char* command : commands)
        for (const json& p : params) {
            // One connection is used for the whole run, so a command that made the server drop it
            // would fail the calls after it as well.
            const json reply = Call(client, command, p);
            // For two booleans != is an exclusive or: a reply with both members fails just like
            // one with neither.
            EXPECT_TRUE(reply.contains("result") != reply.contains("error"))
                << command << " " << p << " -> " << reply;
        }
    // After all of that the server must still answer an ordinary request correctly.
    EXPECT_EQ(Call(client, "GetSDKVersion", json::array())["result"], 6);
}

}  // namespace

namespace {

// The focus moves the point by ((0.5 - fx) * w, (fy - 0.5) * h) of the element's size, y upwards.
TEST_F(CommandsTest, RayInputFocusMovesThePointAcrossTheElement) {
    // Two more buttons are placed beside and above btn_cast, so that the counters show where a
    // shifted click landed.
    BuildUi();
    int rightClicks = 0, topClicks = 0;
    // Adds a 100 x 100 button at an offset from the panel's centre. The parameter `clicks` hides
    // the fixture's counter of the same name; the handler keeps a reference to the caller's
    // variable, which must outlive the button's use.
    const auto side = [&](const char* name, OrlaxEngine::Vector2 at, int& clicks) {
        Zorvid* z = Box(name, panel, 100, 100);
        z->GetComponent<OrlaxEngine::RectTransform>()->SetAnchoredPosition(at);
        z->AddComponent<OrlaxEngine::UI::Image>();
        z->AddComponent<OrlaxEngine::UI::Button>()->onClick.Add([&clicks] { ++clicks; });
    };
    // This box spans 150 to 250 across, while btn_cast ends at 100, so a click cannot belong to
    // both.
    side("right", {200, 0}, rightClicks);  // btn_cast is 200 x 100 at the centre
    side("top", {0, 150}, topClicks);
    Frame();
    WireClient client(server->Port());
    // `right` and `top` are running totals, so a case that hits nothing repeats the numbers of the
    // one before it.
    struct Case {
        json focus;
        const char* target;
        int right, top;  // clicks after the case
    };
    // With a width of 200, -0.5 gives (0.5 + 0.5) * 200 = 200, the centre of "right", and 1.5
    // gives -200, where no box stands. With a height of 100, 2.0 gives 1.5 * 100 = 150, the centre
    // of "top", and -1.0 gives -150, again empty.
    const Case cases[] = {{{-0.5, 0.5}, "right", 1, 0},
                          {{1.5, 0.5}, "right", 1, 0},
                          {{0.5, 2.0}, "top", 1, 1},
                          {{0.5, -1.0}, "top", 1, 1}};
    for (const Case& c : cases) {
        const json loc = {{"locator", "UICanvas>Default>BattlePanel>btn_cast"}, {"focus", c.focus}};
        // A click that lands on nothing is still answered with a result, so only the counters tell
        // a hit from a miss.
        EXPECT_TRUE(Call(client, "RayInput", json::array({loc, c.target, "click"})).contains("result"));
        EXPECT_EQ(rightClicks, c.right) << c.focus;
        EXPECT_EQ(topClicks, c.top) << c.focus;
    }
    // This is the fixture's counter for btn_cast: the element named by the locator must not be
    // clicked once the focus has moved the point off it.
    EXPECT_EQ(clicks, 0);
}

}  // namespace

namespace {

// GetItemCount answers what the script function returned, converted as the platform converts a
// value to a 64-bit integer.
TEST(ItemCountTest, ScriptAnswersConvertToCounts) {
    using Framework::Value;
    // A value as the script would return it and the count it must become.
    struct Case {
        Value answer;
        std::int64_t count;
    };
    // 2^40 shows that the count is not cut to 32 bits. Halves go to the even neighbour, so 2.5
    // gives 2 and 3.5 gives 4, while -2.7 goes to the nearest, -3. Spaces around a number in text
    // are ignored, and an empty value counts as 0.
    const Case cases[] = {
        {Value(std::int64_t{1} << 40), std::int64_t{1} << 40},
        {Value(std::string("12")), 12},
        {Value(std::string(" -3 ")), -3},
        {Value(2.5), 2},
        {Value(3.5), 4},
        {Value(-2.7), -3},
        {Value(true), 1},
        {Value(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tools::Automation::ToCount(c.answer), c.count) << c.answer.ToString();
    // What has no 64-bit count must throw and not turn into some number: text that is no number,
    // twenty nines and 1e19, which both exceed the limit of about 9.22e18, NaN, and an array even
    // when it holds a single number.
    for (const Value& bad : {Value(std::string("many")), Value(std::string("99999999999999999999")),
                             Value(1e19), Value(std::nan("")), Value(Framework::ValueArray{Value(1.0)})})
        EXPECT_THROW(Tools::Automation::ToCount(bad), std::exception) << bad.ToString();
}

}  // namespace
