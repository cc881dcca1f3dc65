/*
 * Runs the automation commands on the main thread and sends their answers back. Step takes framed
 * messages from the socket server, Handle passes each to the dispatcher, and the reply is framed
 * and sent to the client that asked; a deferred command answers through a stored callback in a
 * later Step. The same Step then settles due movement checks, advances queued camera moves, drains
 * the script log lines into the debug hook and pumps DebugMsg. The constructor registers the
 * commands before it starts the server, and without a bound port everything but the request
 * handling still runs.
 */
#include "tools/automation/TavrinServer.h"

#include <chrono>
#include <stdexcept>

#include "engine/events/Input.h"
#include "engine/objects/Object.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Time.h"
#include "tools/automation/AutoFish.h"
#include "tools/automation/DebugMsg.h"
#include "tools/automation/Dump.h"
#include "tools/automation/Framing.h"
#include "tools/automation/LocatorPath.h"
#include "tools/automation/Screenshot.h"

namespace Tools::Automation {

using namespace OrlaxEngine;

namespace {
// Whole milliseconds, rounded down: 1.9 ms is reported as 1. The steady clock keeps a change of
// the system time out of the figures.
long long MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}
}  // namespace

TavrinServer::TavrinServer(TavrinManager& manager, ServerSettings settings) : m_manager(manager) {
    // Taken once here: Dump and Screenshot work with this size, while GetScreenSize reads the
    // current one.
    m_screenSize = {Screen::width(), Screen::height()};
    // Requests are handled in Step, so the game loop has to keep running while the window is out
    // of focus.
    Application::SetRunInBackground(true);
    Object::DontDestroyOnLoad(manager.zorvid());
    // Each key starts at 0, so GetDebugProfilingData has an entry for it before the first
    // measurement.
    for (const char* key : {"dump", "screenshot", "handleRpcRequest", "packRpcResponse", "sendRpcResponse"})
        m_profiling[key] = 0;
    RegisterPackageCommands();
    RegisterGameCommands(*this, manager);
    for (const char* masked : {"SetText", "SetTextById", "LuaConsole", "CMD"}) m_rpc.MaskTexts(masked);
    // Comes after both register calls, so the refusing handler is the last one set for the name.
    // The lambda may keep the bare pointer because the names are string literals.
    if (!settings.allowLua)
        for (const char* name : kCodeRunning)
            m_rpc.Register(name, [name](const Json&) -> Json {
                throw std::runtime_error(std::string(name) +
                                         " is refused: start the client with --automation-allow-lua to let "
                                         "local processes of this user run code in it");
            });
    // Converted to seconds to compare with the clock in Step: 4000 microseconds become 0.004.
    m_frameBudget = std::chrono::duration<double>(settings.frameBudget).count();
    mRunning = true;
    m_moves.Clear();
    addAutoFishing = [](Zorvid& manager) { manager.AddComponent<AutoFish>(); };
    debugMessageHook = &DebugMsg::DealWithMsg;
    DebugMsg::settings().gmHost = settings.gmHost;
    DebugMsg::settings().timeout = settings.gmTimeout;
    DebugMsg::WatchPurchases(true);
    // The settings are moved away here, so whatever else needs them must be read above this line.
    auto server = std::make_unique<SocketServer>(std::move(settings));
    // Kept only if a port was bound. Otherwise m_server stays null, which is what Serving, Port
    // and Step test for.
    if (server->Start() != 0) m_server = std::move(server);
}

// m_server is declared before m_rpc and m_checks and is therefore destroyed after them; stopping
// it here ends the serving while they still exist.
TavrinServer::~TavrinServer() {
    mRunning = false;
    DebugMsg::WatchPurchases(false);
    if (m_server) m_server->Stop();
}

void TavrinServer::RegisterPackageCommands() {
    // No head-mounted display is ever loaded in this client.
    m_rpc.Register("isVRSupported", [](const Json&) -> Json { return false; });
    // The second of waiting is deferred rather than spent blocking the main thread.
    m_rpc.RegisterDeferred("hasMovementFinished", [this](const Json&, ReplyFunction reply) {
        Debug::Log("Checking queue");
        // Moves still pending: the answer is null at once, with no wait.
        if (m_moves.Size() > 0) return reply(nullptr);
        // Remembers Queued() as it is now, so that AnswerMovementChecks can tell whether a move
        // was queued during the second of waiting, even one that has already finished.
        m_checks.push_back({Time::unscaledTime() + 1.0, m_moves.Queued(), std::move(reply)});
    });
    m_rpc.Register("RotateObject", [this](const Json& p) -> Json {
        if (!p.is_array() || p.size() < 5)
            throw std::invalid_argument("RotateObject needs x, y, z, camera, follower");
        // Every parameter is read before the look-up, so a wrong one fails whether or not the
        // objects exist.
        const float x = FiniteNumber(p[0]), y = FiniteNumber(p[1]), z = FiniteNumber(p[2]);
        const std::string cameraName = p[3].get<std::string>(), followerName = p[4].get<std::string>();
        // The sixth parameter is optional; without it the speed is 0.
        const float speed = p.size() > 5 ? FiniteNumber(p[5]) : 0.0f;
        Transform* camera = CameraMoves::FindAnywhere(cameraName);
        Transform* follower = CameraMoves::FindAnywhere(followerName);
        // A missing object is an ordinary false answer, whereas malformed parameters throw.
        if (!camera || !follower) return false;
        m_moves.Rotate(camera, follower, x, y, z, speed);
        return true;
    });
    // Follows the same rules as RotateObject: names and speed are read before the look-ups, an
    // absent speed is 0, and any object not found gives false.
    m_rpc.Register("ObjectLookAt", [this](const Json& p) -> Json {
        if (!p.is_array() || p.size() < 3)
            throw std::invalid_argument("ObjectLookAt needs target, camera, follower");
        const std::string targetName = p[0].get<std::string>(), cameraName = p[1].get<std::string>(),
                          followerName = p[2].get<std::string>();
        const float speed = p.size() > 3 ? FiniteNumber(p[3]) : 0.0f;
        Transform* target = CameraMoves::FindAnywhere(targetName);
        Transform* camera = CameraMoves::FindAnywhere(cameraName);
        Transform* follower = CameraMoves::FindAnywhere(followerName);
        if (!target || !camera || !follower) return false;
        m_moves.LookAt(target, camera, follower, speed);
        return true;
    });
    m_rpc.Register("GetSDKVersion", [](const Json&) -> Json { return versionCode; });
    m_rpc.RegisterWritten("Dump", [this](const Json& params) {
        if (!params.is_array()) throw std::invalid_argument("Dump needs a parameter list");
        // An empty list means visible objects only; the first parameter overrides that.
        const bool onlyVisible = params.empty() ? true : params[0].get<bool>();
        const auto start = std::chrono::steady_clock::now();
        std::string tree = WriteHierarchy(onlyVisible, m_screenSize, m_manager.zorvid());
        m_profiling["dump"] = MsSince(start);
        return tree;
    });
    m_rpc.Register("GetScreenSize", [](const Json&) -> Json {
        return Json::array({Screen::width(), Screen::height()});
    });
    // Runs inside m_rpc.Handle, before the caller stores its timings, so the request, pack and
    // send figures it returns belong to an earlier request.
    m_rpc.Register("GetDebugProfilingData", [this](const Json&) -> Json { return m_profiling; });
}

Json TavrinServer::Screenshot(int cx, int cy, int w, int h) const {
    return Json::array({CaptureJpegBase64(m_screenSize, cx, cy, w, h), "jpg"});
}

// Settles the checks whose second is over: 0 if nothing was queued since the question and nothing
// is pending, else null. A check made at 12.0 with Queued() at 7 is due at 13.0; if Queued() reads
// 8 by then, the answer is null even with no move left.
void TavrinServer::AnswerMovementChecks() {
    const double now = Time::unscaledTime();
    std::vector<MovementCheck> due;
    for (auto it = m_checks.begin(); it != m_checks.end();) {
        if (it->due <= now) {
            // Taken out of m_checks before any reply is called, so a reply that adds a check
            // cannot disturb this loop.
            due.push_back(std::move(*it));
            it = m_checks.erase(it);
        } else {
            ++it;
        }
    }
    for (MovementCheck& check : due)
        check.reply(m_moves.Queued() == check.queued && m_moves.Size() == 0 ? Json(0) : Json());
}

void TavrinServer::Handle(InboxMessage& message) {
    RequestTimings timings;
    // Copied because a deferred reply may be sent after the message is gone.
    const std::string client = message.client;
    std::optional<std::string> reply =
        m_rpc.Handle(message.text, &timings, [this, client](std::string later) {
            if (m_server) m_server->Send(client, EncodeFrame(later));
        });
    // Without an immediate reply there is nothing to send, and the profiling figures keep their
    // earlier values.
    if (!reply) return;
    m_profiling["handleRpcRequest"] = timings.handleMs;
    auto start = std::chrono::steady_clock::now();
    std::string frame = EncodeFrame(*reply);
    m_profiling["packRpcResponse"] = MsSince(start);
    start = std::chrono::steady_clock::now();
    // Needs no null test, as Step calls Handle only while m_server is set.
    m_server->Send(message.client, std::move(frame));
    m_profiling["sendRpcResponse"] = MsSince(start);
}

void TavrinServer::Step(TavrinManager& manager) {
    if (m_server) {
        // Costly requests (dumps, screenshots) must not stall the game: what does not fit in
        // this frame's time waits for the next, in order.
        const double start = Time::realtimeSinceStartupAsDouble();
        while (std::optional<InboxMessage> message = m_server->TakeNext()) {
            Handle(*message);
            // Tested after the request, so a single long one can overrun the budget. With 4 ms and
            // requests of 3 ms each, the second still starts at 3 ms and the loop ends at 6 ms.
            if (Time::realtimeSinceStartupAsDouble() - start >= m_frameBudget) break;
        }
        m_server->EndFrame();
    }
    // Stands after the requests and before Advance, so a move queued in this frame already counts
    // against a check that falls due in it.
    AnswerMovementChecks();
    if (m_moves.Size() > 0) {
        Debug::Log("command executed " + std::to_string(m_moves.Size()));
        m_moves.Advance();
    }
    while (!manager.msgQuene.empty()) {
        std::string line = std::move(manager.msgQuene.front());
        // Popped before the hook runs, and popped without a hook too, so the queue does not grow
        // when nobody listens.
        manager.msgQuene.pop_front();
        if (debugMessageHook) debugMessageHook(line);
    }
    DebugMsg::Pump();
    if (Input::GetKeyDown(KeyCode::R)) RefreshLocatorPaths(manager.zorvid());
}

}  // namespace Tools::Automation
