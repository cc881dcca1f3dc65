/*
 * Runs the script host inside a test, frame by frame, on a clock that Frame advances. A test
 * writes its scripts with WriteScripts, then calls Start, which launches the start chain as a
 * coroutine and steps the player until it ends. Scripts report through Probe.Note into journal,
 * progress calls land in bar, and Logged searches the captured log. The host, the bindings and the
 * data path are reached through static calls and outlive a test, so the destructor undoes the
 * setup.
 */
#pragma once
// A player on a manual clock, a fresh persistent data folder, script bundles written into it,
// and a component that runs the host's start chain.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetBundleBuilder.h"
#include "engine/objects/Component.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "engine/runtime/Time.h"
#include "script/LuaScriptMgr.h"
#include "script/binding/LuaBinder.h"
#include "script/binding/StaticLibBuilder.h"

namespace luatest {

using Entries = std::map<std::string, std::string>;

inline std::string GameEntry(const std::string& path) {
    return "assets/_luabuild/lua/x64/lua/" + path + ".bytes";
}
inline std::string SarvikEntry(const std::string& path) {
    return "assets/_luabuild/sarvik/x64/sarvik/lua/" + path + ".bytes";
}

// A file that can't be opened reads as an empty string, not as an error.
inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The binding layer's own start-up script, as the binding bundle carries it.
inline std::string SarvikScript() {
    return ReadText(std::filesystem::path(ORVANE_SOURCE_DIR) / "script/binding/lua/sarvik.lua");
}

// Runs the host's start chain and marks its end.
class Starter : public OrlaxEngine::Component {
public:
    // Stays false while the chain is suspended, and also if it throws, as the line after co_await
    // is then not reached.
    bool done = false;
    OrlaxEngine::Routine Run() {
        co_await Orvane::Lua::LuaScriptMgr::Instance().CoInit();
        done = true;
    }
};

class LuaHostTest : public ::testing::Test {
public:
    LuaHostTest() {
        OrlaxEngine::Debug::SetEcho(false);
        m_previous = OrlaxEngine::Application::persistentDataPath();
        // The process id and the counter keep tests apart, as in lua_host_tests_4711_0/Data. The
        // destructor removes the parent, which takes Data with it.
        dir = std::filesystem::temp_directory_path() /
              ("lua_host_tests_" + std::to_string(::getpid()) + "_" + std::to_string(s_count++)) / "Data";
        std::filesystem::create_directories(dir / "bundles");
        OrlaxEngine::Application::SetPersistentDataPath(dir.string());
        // Scripts note what they see, with the frame number.
        m_probe = Orvane::Lua::LuaBinder::Add([this](Orvane::Lua::LuaState& s) {
            Orvane::Lua::StaticLibBuilder(s, "Probe").Function("Note", [this](std::string text) {
                journal.push_back(std::to_string(OrlaxEngine::Time::frameCount()) + ":" + text);
            });
        });
    }
    ~LuaHostTest() override {
        // This body runs before the members are destroyed, so the host goes while player, clock
        // and journal still exist. Removing the probe keeps states bound later from getting a
        // callback into a dead fixture.
        Orvane::Lua::LuaScriptMgr::DestroyInstance();
        Orvane::Lua::LuaBinder::Remove(m_probe);
        OrlaxEngine::Application::SetPersistentDataPath(m_previous);
        std::error_code ec;
        std::filesystem::remove_all(dir.parent_path(), ec);
    }

    void WriteBundle(const std::string& name, const Entries& entries) {
        OrlaxEngine::AssetBundleBuilder b;
        for (const auto& [entry, bytes] : entries) EXPECT_TRUE(b.Add(entry, bytes)) << entry;
        ASSERT_TRUE(b.WriteFile((dir / "bundles" / (name + ".bundle")).string(), 32));
    }
    // The two bundles: game scripts (Main.lua given) and the binding scripts with sarvik.lua.
    void WriteScripts(const std::string& mainLua, Entries game = {}, Entries sarvik = {}) {
        // emplace keeps an existing key, so a game map that already has GameEntry("main") wins
        // over mainLua, and a given sarvik entry wins over the file.
        game.emplace(GameEntry("main"), mainLua);
        sarvik.emplace(SarvikEntry("sarvik"), SarvikScript());
        WriteBundle("b_lua", game);
        WriteBundle("b_sarvik", sarvik);
    }

    void Frame(double seconds = 0.02) {
        // Time moves first so that the step sees it. At the default, 40 frames cover 0.8 seconds.
        clock->Advance(seconds);
        player.Step();
    }
    // Starts the chain and runs frames until it ends or maxFrames have passed.
    Starter* Start(int maxFrames = 40) {
        Orvane::Lua::LuaScriptMgr::Instance().SetFakeProgress([this](float b, float e, float d) {
            bar.push_back({b, e, d});
        });
        // Taken before the chain starts, so journal entries can be measured against it: with
        // startFrame 3, "5:ready" was noted two frames later.
        startFrame = OrlaxEngine::Time::frameCount();
        auto* starter = OrlaxEngine::Zorvid::Create("starter")->AddComponent<Starter>();
        starter->StartCoroutine(starter->Run());
        for (int i = 0; i < maxFrames && !starter->done; ++i) Frame();
        return starter;
    }
    Orvane::Lua::LuaState& State() { return *Orvane::Lua::LuaScriptMgr::GetMainState(); }
    bool Logged(std::string_view part) const {
        for (const auto& line : log.Lines())
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path dir;
    std::vector<std::string> journal;
    std::vector<std::array<float, 3>> bar;
    int startFrame = 0;
    OrlaxEngine::LogCapture log;
    // Must stay declared before player, whose initializer uses it, as members are built in
    // declaration order.
    std::shared_ptr<OrlaxEngine::ManualClock> clock = std::make_shared<OrlaxEngine::ManualClock>();
    OrlaxEngine::Player player{clock};

private:
    static inline int s_count = 0;
    std::string m_previous;
    int m_probe = 0;
};

}  // namespace luatest
