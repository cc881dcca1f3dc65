#pragma once
#include "core/util/Singleton.h"
#include "net/LuaThriftReceiver.h"
#include "net/LuaThriftSender.h"
#include "net/NetworkManager.h"
#include "net/TCPSession.h"
#include "net/ThriftReceiver.h"
#include "net/ThriftSender.h"

namespace Orvane::Network {

// The game's session to its server, made on first use. Frames go to ThriftReceiver, which
// accepts none unless ids are put on its white list, and then to LuaThriftReceiver, which hands
// id and body to the scripts; the scripts send through LuaThriftSender.
class OrvaneSession : private detail::NetworkManagerFirst,
                      public TCPSession,
                      public Framework::Utils::NonOrlax::Singleton<OrvaneSession> {
public:
    Thrift::ThriftSender& ThriftSender() { return *m_ThriftSender; }
    LuaThrift::LuaThriftSender& LuaThriftSender() { return *m_LuaThriftSender; }
    Thrift::ThriftReceiver& ThriftReceiver() { return *m_ThriftReceiver; }
    LuaThrift::LuaThriftReceiver& LuaThriftReceiver() { return *m_LuaThriftReceiver; }

    int ListenConnected(Callback callback) { return AddOnConnected(std::move(callback)); }
    int ListenDisconnected(Callback callback) { return AddOnDisconnected(std::move(callback)); }
    int ListenTimeOut(Callback callback) { return AddOnTimeOut(std::move(callback)); }

private:
    friend class Framework::Utils::NonOrlax::Singleton<OrvaneSession>;
    OrvaneSession();

    Thrift::ThriftSender* m_ThriftSender;
    LuaThrift::LuaThriftSender* m_LuaThriftSender;
    Thrift::ThriftReceiver* m_ThriftReceiver;
    LuaThrift::LuaThriftReceiver* m_LuaThriftReceiver;
};

}  // namespace Orvane::Network
