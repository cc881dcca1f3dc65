// The dump's exact text for a small hierarchy: key order, number forms, escapes, the absent
// "children" of a leaf and the hidden branch left out unless every node is asked for.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UITextMeshPro.h"
#include "tools/automation/Dump.h"

namespace {

using namespace OrlaxEngine;
using Tools::Automation::Dispatcher;
using Tools::Automation::DumpHierarchy;
using Tools::Automation::WriteHierarchy;

// Replaces each occurrence and goes on after the inserted text, so a replacement that contains the
// pattern is not replaced again. The pattern must not be empty, because an empty one is found at
// every position and the loop would not end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(DumpTest, TextOfASmallHierarchy) {
    Debug::SetEcho(false);
    Screen::SetResolution(800, 600);
    Player player{std::make_shared<ManualClock>()};
    Zorvid* canvas = Zorvid::Create("UICanvas");
    // The canvas has the same size as the screen, so it comes out with a size of 1.0 by 1.0.
    canvas->AddComponent<RectTransform>()->SetSizeDelta({800, 600});
    Zorvid* label = Zorvid::Create("say \"hi\"");
    label->transform()->SetParent(canvas->transform(), false);
    auto* rect = label->AddComponent<RectTransform>();
    rect->SetSizeDelta({200, 50});
    // Positions are dumped as fractions of the screen with y growing downwards. The canvas lies at
    // (0, 1), so x is 100 / 800 = 0.125 and y is 1 + 30 / 600 = 1.05. The size becomes 200 / 800 =
    // 0.25 and 50 / 600 = 0.0833.
    rect->SetAnchoredPosition({100, -30});
    label->AddComponent<UI::TextMeshProText>()->text = "Cast \xe9\xb1\xbc\n";
    // The button is what makes this node "clickable": true, while the other nodes have none and
    // say false.
    label->AddComponent<UI::Button>();
    Zorvid* plain = Zorvid::Create("plain");
    plain->transform()->SetParent(canvas->transform(), false);
    // 0.1f has no exact float value. Widened to double it prints as 0.10000000149011612, which
    // pins down how floats are written.
    plain->transform()->SetLocalScale({2, 0.1f, 1});
    Zorvid* hidden = Zorvid::Create("hidden");
    hidden->transform()->SetParent(canvas->transform(), false);
    hidden->SetActive(false);

    // Instance ids are not fixed, so @C, @L and @P hold their places until the real ones are
    // known. The global order counts nodes in the order they are visited, starting at 0 for the
    // canvas, and the local order is the place among siblings. The closing brackets are left off
    // so that the hidden node can be appended.
    const std::string visibleNodes =
        R"({"name":"<Root>","payload":{"name":"<Root>","type":"Root","visible":true,"pos":[0,0],"size":[1,1],)"
        R"("scale":[1,1],"anchorPoint":[0,0],"zOrders":{"global":0,"local":0}},"children":[{"name":"UICanvas",)"
        R"("payload":{"name":"UICanvas","type":"RectTransform","visible":true,"pos":[0.0,1.0],"size":[1.0,1.0],)"
        R"("scale":[1.0,1.0],"anchorPoint":[0.5,0.5],"zOrders":{"global":0,"local":0},"clickable":false,)"
        R"("text":null,"components":["Transform","RectTransform"],"texture":null,"tag":"Untagged",)"
        R"("layer":"Default","_ilayer":0,"_instanceId":@C},"children":[{"name":"say \"hi\"","payload":)"
        R"({"name":"say \"hi\"","type":"RectTransform","visible":true,"pos":[0.125,1.0499999523162842],)"
        R"("size":[0.25,0.0833333358168602],"scale":[1.0,1.0],"anchorPoint":[0.5,0.5],)"
        R"("zOrders":{"global":1,"local":0},"clickable":true,"text":"Cast \u9c7c\n",)"
        R"("components":["Transform","RectTransform","TextMeshProText","Button"],"texture":null,)"
        R"("tag":"Untagged","layer":"Default","_ilayer":0,"_instanceId":@L}},{"name":"plain","payload":)"
        R"({"name":"plain","type":"Transform","visible":true,"pos":[0.0,1.0],"size":[0,0],)"
        R"("scale":[2.0,0.10000000149011612],"anchorPoint":[0.5,0.5],"zOrders":{"global":2,"local":1},)"
        R"("clickable":false,"text":null,"components":["Transform"],"texture":null,"tag":"Untagged",)"
        R"("layer":"Default","_ilayer":0,"_instanceId":@P}})";
    // Starts with a comma because it follows "plain" in the canvas's list of children.
    const std::string hiddenNode =
        R"(,{"name":"hidden","payload":{"name":"hidden","type":"Transform","visible":false,"pos":[0.0,1.0],)"
        R"("size":[0,0],"scale":[1.0,1.0],"anchorPoint":[0.5,0.5],"zOrders":{"global":3,"local":2},)"
        R"("clickable":false,"text":null,"components":["Transform"],"texture":null,"tag":"Untagged",)"
        R"("layer":"Default","_ilayer":0,"_instanceId":@H}})";
    // Puts the real ids in place of the markers. A marker that is absent, such as @H in the
    // visible text, changes nothing.
    const auto withIds = [&](std::string text) {
        text = Replaced(std::move(text), "@C", std::to_string(canvas->GetInstanceID()));
        text = Replaced(std::move(text), "@L", std::to_string(label->GetInstanceID()));
        text = Replaced(std::move(text), "@P", std::to_string(plain->GetInstanceID()));
        return Replaced(std::move(text), "@H", std::to_string(hidden->GetInstanceID()));
    };
    // The added brackets close the canvas's children, the canvas, the root's children and the
    // root, in that order.
    EXPECT_EQ(WriteHierarchy(true, {800, 600}, nullptr), withIds(visibleNodes + "]}]}"));
    EXPECT_EQ(WriteHierarchy(false, {800, 600}, nullptr), withIds(visibleNodes + hiddenNode + "]}]}"));
    // The tree form reads the same.
    EXPECT_EQ(Dispatcher::Write(DumpHierarchy(false, {800, 600}, nullptr)),
              withIds(visibleNodes + hiddenNode + "]}]}"));

    // Without a visible node the root has no "children".
    canvas->SetActive(false);
    // The first "children" in the text belongs to the root, so cutting there leaves its name and
    // payload, and one brace closes it. That part holds no markers, so no ids need filling in.
    EXPECT_EQ(WriteHierarchy(true, {800, 600}, nullptr),
              visibleNodes.substr(0, visibleNodes.find(",\"children\"")) + "}");
}

}  // namespace
