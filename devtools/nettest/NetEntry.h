#pragma once
// A scene component for trying the network layer in a test scene: the typed Thrift session
// connects to a test server itself, or a second script host runs "NetTest.lua".
#include <cstdint>
#include <memory>
#include <string>

#include "engine/objects/Component.h"

namespace Orvane::Network {
class HttpManager;
class ThriftSession;
}  // namespace Orvane::Network

namespace Orvane::Network::Test {

enum class SessionType { NATIVE = 0, LUA = 1 };

class NetEntry : public OrlaxEngine::Component {
public:
    NetEntry();
    ~NetEntry() override;

    std::unique_ptr<ThriftSession> typedSession;
    HttpManager* httpManager = nullptr;
    std::string Address = "127.0.0.1";
    std::int32_t Port = 9001;
    SessionType sessionType = SessionType::NATIVE;

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnApplicationQuit() override;
};

}  // namespace Orvane::Network::Test
