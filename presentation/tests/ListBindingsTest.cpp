// The scripts' side of the ranking list and the remote-picture loader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/ui/UIRectTransform.h"
#include "presentation/lists/ListBindings.h"
#include "presentation/lists/RankingList.h"
#include "presentation/remote/AsyncImageDownload.h"
#include "presentation/remote/RemoteBindings.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/LuaState.h"
#include "script/binding/LuaTable.h"
#include "scriptapi/ScriptApi.h"

namespace {

class ListBindingsTest : public ::testing::Test {
protected:
    ListBindingsTest() {
        OrlaxEngine::Debug::SetEcho(false);
        // The picture loader keeps its cache in the data folder: an empty path would put it in "/".
        m_previous = OrlaxEngine::Application::persistentDataPath();
        m_dir = std::filesystem::temp_directory_path() / ("list_bindings_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        OrlaxEngine::Application::SetPersistentDataPath(m_dir.string());
        Orvane::Lua::ScriptApi::Register();
        Presentation::RegisterListBindings();
        UI::RegisterRemoteBindings();
        Orvane::Lua::LuaBinder::Bind(lua);
    }
    ~ListBindingsTest() override {
        UI::AsyncImageDownload::DestroyInstance();
        UI::UnregisterRemoteBindings();
        Presentation::UnregisterListBindings();
        Orvane::Lua::ScriptApi::Unregister();
        OrlaxEngine::Application::SetPersistentDataPath(m_previous);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string Text(const std::string& expression) {
        lua.DoString("__result = (" + expression + ")");
        return lua.GetTable("_G")->GetValue("__result").ToString();
    }
    std::string m_previous;
    std::filesystem::path m_dir;
    OrlaxEngine::Player player{std::make_shared<OrlaxEngine::ManualClock>()};
    Orvane::Lua::LuaState lua;
};

TEST_F(ListBindingsTest, ScriptsFeedTheRankingListAndWithdrawTheirOwnCallback) {
    OrlaxEngine::Zorvid* root = OrlaxEngine::Zorvid::Create("ranking");
    root->AddComponent<OrlaxEngine::RectTransform>();
    OrlaxEngine::Zorvid* row = OrlaxEngine::Zorvid::Create("row");
    row->transform()->SetParent(root->transform(), false);
    row->AddComponent<OrlaxEngine::RectTransform>();
    auto* list = root->AddComponent<OrlaxEngine::UI::RankingList>();
    list->m_ChildHeight = 40;
    lua.DoString(R"(
        list = OrlaxEngine.Zorvid.Find('ranking'):GetComponent('OrlaxEngine.UI.RankingList')
        filled = {}
        local function fill(row, id, rank, now) filled[#filled + 1] = id .. rank .. tostring(now) end
        local function other() filled[#filled + 1] = 'other' end
        list:AddOnItemUpdateCallback(fill)
        list:AddOnItemUpdateCallback(other)
        list:RemoveOnItemUpdateCallback(other)
        list:SetMaxCount(5)
        list:SetRankDatas({ a = 2, b = 1 })
        list:ResetContent(true)
    )");
    EXPECT_EQ(Text("table.concat(filled, ',')"), "b1true,a2true");
    EXPECT_EQ(Text("list:GetIndexById('a')"), "1");
    EXPECT_EQ(Text("list:GetRankDatas().b"), "1");
    EXPECT_EQ(Text("list:GetRankData('zz')"), "-1");
    EXPECT_EQ(Text("list:GetItemTransformById('b').name"), "b");
}

TEST_F(ListBindingsTest, ScriptsReachTheImageLoader) {
    EXPECT_EQ(Text("UI.AsyncImageDownload.GetCodeByUrl('abc')"), "1099313834");
    lua.DoString(R"(
        loader = UI.AsyncImageDownload.Instance
        heard = 0
        local function seen(result, sprite) heard = heard + 1 end
        loader:GetImageAsync('http://127.0.0.1:1/none.png', seen)
        loader:RemoveListener('http://127.0.0.1:1/none.png', seen)
    )");
    EXPECT_EQ(Text("loader:GetCacheCount()"), "0");
    EXPECT_EQ(Text("heard"), "0");
}

}  // namespace
