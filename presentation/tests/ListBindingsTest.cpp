// The scripts' side of the ranking list and the remote-picture loader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/animation/Tweens.h"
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
        // The process id in the folder name keeps test processes that run at the same time out of
        // each other's cache.
        m_dir = std::filesystem::temp_directory_path() / ("list_bindings_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        OrlaxEngine::Application::SetPersistentDataPath(m_dir.string());
        Orvane::Lua::ScriptApi::Register();
        Presentation::RegisterListBindings();
        UI::RegisterRemoteBindings();
        Orvane::Lua::LuaBinder::Bind(lua);
    }
    // The loader instance goes first, while its bindings and the temporary data path are still in
    // place. The path is restored before the folder is deleted, and the error code overload keeps
    // a failed delete from throwing out of a destructor.
    ~ListBindingsTest() override {
        UI::AsyncImageDownload::DestroyInstance();
        UI::UnregisterRemoteBindings();
        Presentation::UnregisterListBindings();
        Orvane::Lua::ScriptApi::Unregister();
        OrlaxEngine::Application::SetPersistentDataPath(m_previous);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // The value is passed through a global because DoString's own result is not used. The
    // parentheses reduce the expression to one value.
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
    // The table passed to SetRankDatas has no order of its own, so the expected "b1true,a2true"
    // shows that rows are filled by ascending rank. The "true" is the flag given to ResetContent.
    // The callback other was withdrawn before the first fill and must leave no trace, while fill
    // stays registered.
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
    // Indexes reach the scripts counted from 0, so the second row has index 1. An unknown id gives
    // rank -1 rather than nil.
    EXPECT_EQ(Text("list:GetIndexById('a')"), "1");
    EXPECT_EQ(Text("list:GetRankDatas().b"), "1");
    EXPECT_EQ(Text("list:GetRankData('zz')"), "-1");
    EXPECT_EQ(Text("list:GetItemTransformById('b').name"), "b");
}

TEST_F(ListBindingsTest, ScriptsReachTheImageLoader) {
    EXPECT_EQ(Text("UI.AsyncImageDownload.GetCodeByUrl('abc')"), "1099313834");
    // The same local function is passed to both calls, since Lua compares functions by identity
    // and another closure would not match the registered one.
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

// The scripts' move and remove providers: nil (or a failing provider) leaves the 0.5 s tween.
TEST_F(ListBindingsTest, ScriptTweenProvidersReplaceTheDefaultTweenUnlessTheyAnswerNil) {
    // moveSeconds is the tween length expected on the entering row b, removeSeconds that on the
    // leaving row a, and errors the number of error logs expected.
    struct Case {
        const char* name;
        const char* setUp;
        float moveSeconds, removeSeconds;
        int errors;
    };
    // The script's removal is a sequence of a 1 s interval and a 2 s move, hence 3 s. A provider
    // that raises an error or returns something other than a tween logs one error, and the row
    // still gets the default 0.5 s.
    const Case cases[] = {
        {"no providers", "", 0.5f, 0.5f, 0},
        {"providers answering nil",
         "list:SetGetMoveTween(function() return nil end) list:SetGetRemoveTween(function() end)", 0.5f, 0.5f,
         0},
        {"script tweens",
         R"(list:SetGetMoveTween(function(l, id, row, to) asked[#asked + 1] = 'move ' .. id
                return OrlaxEngine.Tweening.Tweens.DOAnchorPos(row, to, 2) end)
            list:SetGetRemoveTween(function(l, id, row, to) asked[#asked + 1] = 'remove ' .. id
                return OrlaxEngine.Tweening.Tweens.Sequence():AppendInterval(1)
                    :Append(OrlaxEngine.Tweening.Tweens.DOAnchorPos(row, to, 2)) end))",
         2, 3, 0},
        {"failing provider", "list:SetGetMoveTween(function() error('broken') end)", 0.5f, 0.5f, 1},
        {"provider answering a non-tween", "list:SetGetRemoveTween(function() return 7 end)", 0.5f, 0.5f, 1},
    };
    int errors = 0;
    // The listener captures the local counter by reference, so it has to be removed before this
    // function returns.
    const int listener = OrlaxEngine::Debug::AddListener([&](const OrlaxEngine::LogEntry& e) {
        if (e.type == OrlaxEngine::LogType::Error) ++errors;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors = 0;
        OrlaxEngine::Zorvid* root = OrlaxEngine::Zorvid::Create("ranking");
        root->AddComponent<OrlaxEngine::RectTransform>();
        OrlaxEngine::Zorvid* model = OrlaxEngine::Zorvid::Create("row");
        model->transform()->SetParent(root->transform(), false);
        model->AddComponent<OrlaxEngine::RectTransform>();
        root->AddComponent<OrlaxEngine::UI::RankingList>()->m_ChildHeight = 40;
        // The list has a single slot. It is first filled with a at once, and the providers are set
        // after that, so they are consulted just for the animated reset, where b enters and a
        // leaves. The table asked starts empty for each case.
        lua.DoString(std::string(R"(
            asked = {}
            list = OrlaxEngine.Zorvid.Find('ranking'):GetComponent('OrlaxEngine.UI.RankingList')
            list:SetMaxCount(1)
            list:SetRankDatas({ a = 1 })
            list:ResetContent(true)
        )") + c.setUp +
                     R"(
            list:SetRankDatas({ b = 1 })
            list:ResetContent(false)
        )");
        // Rows are named after their ids, so Find locates them. The longest tween on the row's
        // rectangle counts, and a missing row or one without tweens gives 0.
        auto seconds = [](const char* id) {
            auto* row = OrlaxEngine::Zorvid::Find(id);
            float longest = 0;
            if (row)
                for (auto& t : OrlaxEngine::Tweening::Tweens::TweensByTarget(
                         row->GetComponent<OrlaxEngine::RectTransform>()))
                    longest = std::max(longest, t->Duration());
            return longest;
        };
        EXPECT_FLOAT_EQ(seconds("b"), c.moveSeconds);
        EXPECT_FLOAT_EQ(seconds("a"), c.removeSeconds);
        EXPECT_EQ(errors, c.errors);
        // Only the script tweens last 2 s, so this picks out the case that records its calls. The
        // entering row is asked about before the leaving one.
        if (c.moveSeconds == 2) {
            EXPECT_EQ(Text("table.concat(asked, ',')"), "move b,remove a");
        }
        // The leaving row stays assigned until its own tween ends.
        OrlaxEngine::Tweening::Tweens::Step(1, 1);
        // After 1 s the default 0.5 s removal is over and the row has been released, while the 3 s
        // sequence is still running.
        EXPECT_EQ(Text("list:GetItemTransformById('a') ~= nil"), c.removeSeconds > 1 ? "True" : "False");
        // Together with the first step this makes 4 s, longer than the longest removal.
        OrlaxEngine::Tweening::Tweens::Step(3, 3);
        EXPECT_EQ(Text("list:GetItemTransformById('a') ~= nil"), "False");
        lua.DoString("list = nil collectgarbage()");
        // The next case looks up its root by the same name, so the old one must be gone at once or
        // Find could return it. The script's reference is dropped first.
        OrlaxEngine::Object::DestroyImmediate(root);
    }
    OrlaxEngine::Debug::RemoveListener(listener);
}

}  // namespace
