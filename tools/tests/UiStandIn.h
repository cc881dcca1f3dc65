/*
 * Sets up a whole player in the test process and steps it by hand, so that automation requests and
 * UI events happen at known frames. Construction installs the automation backend, starts the
 * manager, runs one frame and picks up the server; destruction undoes this in reverse, so each
 * test starts anew. The UI is not part of construction: a test that needs it calls BuildUi, which
 * fills the object pointers and runs one more frame.
 */
#pragma once
// A player with the automation server on an ephemeral loopback port, and the UI of a battle
// panel on an 800 x 600 screen: UICanvas > Default > BattlePanel with a cast button at the
// centre, a slider, a toggle, an input field and a dropdown, an inactive panel holding a second
// cast button, and a deeper cast button under a sibling.
#include <gtest/gtest.h>

#include <memory>

#include "core/util/TavrinManager.h"
#include "core/util/TavrinUtil.h"
#include "engine/assets/Assets.h"
#include "engine/events/EventSystem.h"
#include "engine/events/InputModule.h"
#include "engine/events/Raycasters.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICanvas.h"
#include "engine/ui/UICanvasScaler.h"
#include "engine/ui/UIDropdown.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIInputField.h"
#include "engine/ui/UIRectTransform.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UITextMeshPro.h"
#include "engine/ui/UIToggle.h"
#include "testing/tools/AutomationSupport.h"
#include "tools/Tools.h"
#include "tools/automation/TavrinServer.h"

namespace toolstest {

using OrlaxEngine::Zorvid;

class AutomationTest : public ::testing::Test {
protected:
    // Port 0 lets the system choose, so parallel runs do not compete for a fixed port. The frame
    // cap is 65536 bytes, low enough for tests to exceed easily.
    static Tools::Automation::ServerSettings TestSettings() {
        Tools::Automation::ServerSettings settings;
        settings.firstPort = 0;
        settings.maxFrameBytes = 1 << 16;
        settings.allowLua = true;
        return settings;
    }
    AutomationTest() : AutomationTest(TestSettings()) {}
    // For derived fixtures that need other settings. The order matters: the backend is installed
    // before Init, and a frame runs before the manager is looked up. The lookup is not checked, so
    // Init must have created the object by then.
    explicit AutomationTest(const Tools::Automation::ServerSettings& settings) {
        OrlaxEngine::Debug::SetEcho(false);
        OrlaxEngine::Screen::SetResolution(800, 600);
        Tools::InstallAutomation(settings);
        ThirdSDK::TavrinUtil::Init();
        Frame();
        auto* manager = Zorvid::Find(ThirdSDK::TavrinUtil::OBJECT_NAME)->GetComponent<TavrinManager>();
        // Null if the manager runs some other backend; tests can assert on it before using the
        // port.
        server = dynamic_cast<Tools::Automation::TavrinServer*>(manager->backend());
    }
    // The frame after Release lets the teardown run while the clock and the player still exist.
    // Clearing the installed backend last keeps it from reaching the next test, since it is static
    // state.
    ~AutomationTest() override {
        ThirdSDK::TavrinUtil::Release();
        Frame();
        TavrinManager::InstallBackend({});
    }
    // One frame is 0.02 seconds of manual time, however long it really takes. The clock moves
    // first, so the step sees the new time.
    void Frame() {
        clock->Advance(0.02);
        player.Step();
    }

    // Without a parent the object becomes a root. The default size covers the whole 800 x 600
    // screen, so a container needs no size of its own.
    Zorvid* Box(const char* name, Zorvid* parent, float w = 800, float h = 600) {
        Zorvid* z = Zorvid::Create(name);
        if (parent) z->transform()->SetParent(parent->transform(), false);
        auto* rt = z->AddComponent<OrlaxEngine::RectTransform>();
        rt->SetSizeDelta({w, h});
        return z;
    }

    void BuildUi() {
        canvas = Box("UICanvas", nullptr);
        canvas->AddComponent<OrlaxEngine::UI::Canvas>();
        canvas->AddComponent<OrlaxEngine::EventSystems::GraphicRaycaster>();
        canvas->AddComponent<OrlaxEngine::UI::CanvasScaler>()->referenceResolution = {800, 600};
        Zorvid* es = Zorvid::Create("EventSystem");
        es->AddComponent<OrlaxEngine::EventSystems::EventSystem>();
        es->AddComponent<OrlaxEngine::EventSystems::StandaloneInputModule>();
        defaults = Box("Default", canvas);
        panel = Box("BattlePanel", defaults);
        cast = Box("btn_cast", panel, 200, 100);
        castButton = cast->AddComponent<OrlaxEngine::UI::Button>();
        // Captures the fixture, so the count can be compared after a click sent through the
        // server.
        castButton->onClick.Add([this] { ++clicks; });
        auto* image = cast->AddComponent<OrlaxEngine::UI::Image>();
        image->sprite = std::make_shared<OrlaxEngine::Sprite>("icon_cast");
        cast->AddComponent<OrlaxEngine::UI::TextMeshProText>()->text = "Cast 鱼";
        slider = Box("slider", panel, 100, 20);
        slider->AddComponent<OrlaxEngine::UI::Slider>()->SetValue(0.25f);
        toggle = Box("toggle", panel, 20, 20);
        toggle->AddComponent<OrlaxEngine::UI::Toggle>();
        input = Box("input", panel, 100, 20);
        input->AddComponent<OrlaxEngine::UI::InputField>()->SetText("typed");
        dropdown = Box("dropdown", panel, 100, 20);
        dropdown->AddComponent<OrlaxEngine::UI::Dropdown>()->AddOptions({"a", "b", "c"});
        hidden = Box("Hidden", defaults);
        // Has the same name as the visible cast button, so looking up by name alone is ambiguous
        // and the path must decide.
        hiddenCast = Box("btn_cast", hidden);
        hiddenButton = hiddenCast->AddComponent<OrlaxEngine::UI::Button>();
        // Deactivates the parent only; the button below it is inactive through the hierarchy.
        hidden->SetActive(false);
        Zorvid* deep = Box("Deep", defaults);
        // The path is Deep, Inner, btn_cast. This one gets no Button component.
        deepCast = Box("btn_cast", Box("Inner", deep));
        Frame();
    }

    // Must stay declared before the player, which is initialised from it.
    std::shared_ptr<OrlaxEngine::ManualClock> clock = std::make_shared<OrlaxEngine::ManualClock>();
    OrlaxEngine::Player player{clock};
    // Not owned; it belongs to the manager's backend.
    Tools::Automation::TavrinServer* server = nullptr;
    // All null until BuildUi has run.
    Zorvid *canvas = nullptr, *defaults = nullptr, *panel = nullptr, *cast = nullptr, *slider = nullptr,
           *toggle = nullptr, *input = nullptr, *dropdown = nullptr, *hidden = nullptr, *hiddenCast = nullptr,
           *deepCast = nullptr;
    OrlaxEngine::UI::Button *castButton = nullptr, *hiddenButton = nullptr;
    int clicks = 0;
};

}  // namespace toolstest
