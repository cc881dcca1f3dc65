#pragma once
// The Lua host started over minimal script bundles with the script API registered, and helpers
// to run script text and read what it left behind.
#include <string>

#include "core/reflection/Value.h"
#include "script/binding/LuaTable.h"
#include "scriptapi/ScriptApi.h"
#include "testing/script/LuaHostFixture.h"

namespace scriptapi {

// Main.lua defines the ten numbered entry functions and nothing else.
inline constexpr const char* kMainLua = "for i = 0, 9 do _G['Main' .. i] = function() end end\n";

class ScriptApiTest : public luatest::LuaHostTest {
public:
    ScriptApiTest() {
        Orvane::Lua::ScriptApi::Register();
        WriteScripts(kMainLua);
    }
    ~ScriptApiTest() override { Orvane::Lua::ScriptApi::Unregister(); }

    void SetUp() override {
        ASSERT_TRUE(Start()->done);
        log.Clear();
    }

    void Run(const std::string& chunk) { State().DoString(chunk); }
    // The value of an expression.
    Framework::Value Eval(const std::string& expression) {
        Run("__result = (" + expression + ")");
        return Global("__result");
    }
    Framework::Value Global(const char* name) { return State().GetTable("_G")->GetValue(name); }
    std::string Text(const std::string& expression) { return Eval(expression).ToString(); }
};

}  // namespace scriptapi
