/*
 * Starts and drives either the typed session or the script host, as sessionType says, while
 * NetworkManager is ticked in both modes. Set sessionType before Start, because Init runs only
 * there.
 */
#include "devtools/nettest/NetEntry.h"

#include "devtools/nettest/TestLuaScriptMgr.h"
#include "net/HttpManager.h"
#include "net/NetworkManager.h"
#include "net/ThriftSession.h"

namespace Orvane::Network::Test {

NetEntry::NetEntry() : typedSession(std::make_unique<ThriftSession>()) {}

// Defined here because destroying the unique_ptr needs the complete ThriftSession, which the
// header only declares.
NetEntry::~NetEntry() = default;

void NetEntry::Start() {
    httpManager = &HttpManager::Instance();
    if (sessionType == SessionType::LUA) {
        TestLuaScriptMgr::Instance().Init();
    } else {
        typedSession->Connect(Address, Port, {});
    }
}

void NetEntry::Update() {
    if (sessionType == SessionType::LUA) TestLuaScriptMgr::Instance().Tick();
    NetworkManager::Tick();
}

void NetEntry::LateUpdate() {
    if (sessionType == SessionType::LUA) TestLuaScriptMgr::Instance().LateTick();
}

void NetEntry::OnApplicationQuit() {
    NetworkManager::OnApplicationQuit();
}

}  // namespace Orvane::Network::Test
