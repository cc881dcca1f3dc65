#include "net/LuaThriftReceiver.h"

#include "net/detail/ReceivedBody.h"

namespace Orvane::Network::LuaThrift {

bool LuaThriftReceiver::OnReceive(std::int32_t msgID, std::int32_t msgBodyLength, Buffer::IBufferReadOperator& reader,
                                  bool bCompress) {
    Body body = RecycledBody();
    detail::ReadBody(msgID, msgBodyLength, reader, bCompress, body);
    Stage(msgID, std::move(body));
    return true;
}

}  // namespace Orvane::Network::LuaThrift
