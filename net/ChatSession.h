#pragma once
#include "core/util/Singleton.h"
#include "net/NetworkManager.h"
#include "net/TCPSession.h"

namespace Orvane::Network {

// A chat server session, made on first use, with the typed chat glue (ChatThriftSender,
// ChatThriftReceiver).
class ChatSession : private detail::NetworkManagerFirst,
                    public TCPSession,
                    public Framework::Utils::NonOrlax::Singleton<ChatSession> {
public:
    int ListenConnected(Callback callback) { return AddOnConnected(std::move(callback)); }
    int ListenDisconnected(Callback callback) { return AddOnDisconnected(std::move(callback)); }

private:
    friend class Framework::Utils::NonOrlax::Singleton<ChatSession>;
    ChatSession();
};

}  // namespace Orvane::Network
