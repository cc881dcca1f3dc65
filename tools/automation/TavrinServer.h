#pragma once
// The automation manager's backend: the socket server, the command table and the per-frame
// step that handles framed requests on the main thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/reflection/Value.h"
#include "core/util/TavrinManager.h"
#include "engine/objects/Zorvid.h"
#include "tools/automation/CameraMoves.h"
#include "tools/automation/Dispatcher.h"
#include "tools/automation/SocketServer.h"

namespace Tools::Automation {

class TavrinServer : public TavrinManager::Backend {
public:
    static constexpr int versionCode = 6;
    // Commands that run code the client sends; refused unless the settings allow it.
    static constexpr const char* kCodeRunning[] = {"LuaConsole"};

    TavrinServer(TavrinManager& manager, ServerSettings settings);
    ~TavrinServer() override;

    void Step(TavrinManager& manager) override;

    Dispatcher& rpc() { return m_rpc; }
    int Port() const { return m_server ? m_server->Port() : 0; }
    bool Serving() const { return m_server != nullptr; }
    const std::array<int, 2>& screenSize() const { return m_screenSize; }
    const Json& debugProfilingData() const { return m_profiling; }

    // [base64 JPEG, "jpg"] of the rectangle centred on (cx, cy).
    Json Screenshot(int cx, int cy, int w, int h) const;
    // Adds one automated-fishing component to the manager's object; unset: "autofish" does nothing.
    std::function<void(OrlaxEngine::Zorvid&)> addAutoFishing;

    // Lines of the script log for the debug message hook; unset: the lines are dropped.
    std::function<void(const std::string&)> debugMessageHook;

    CameraMoves& cameraMoves() { return m_moves; }

private:
    struct MovementCheck {
        double due;  // unscaled time
        std::uint64_t queued;
        ReplyFunction reply;
    };
    void RegisterPackageCommands();
    void AnswerMovementChecks();
    void Handle(InboxMessage& message);

    TavrinManager& m_manager;
    std::unique_ptr<SocketServer> m_server;
    Dispatcher m_rpc;
    std::array<int, 2> m_screenSize{};
    Json m_profiling;
    CameraMoves m_moves;
    std::vector<MovementCheck> m_checks;
    double m_frameBudget = 0;  // seconds of requests per frame
    bool mRunning = false;
};

// Registers the game's commands (GameCommands.cpp) on a server.
void RegisterGameCommands(TavrinServer& server, TavrinManager& manager);

// A script's answer as an item count: nil 0, a flag 0 or 1, a number rounded half to even, a
// text parsed as an integer; a value outside 64 bits or of another kind throws.
std::int64_t ToCount(const Framework::Value& value);

}  // namespace Tools::Automation
