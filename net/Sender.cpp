#include "net/Sender.h"

#include "engine/runtime/Debug.h"
#include "net/BufferExceptions.h"
#include "net/SendBuffer.h"
#include "net/Session.h"

namespace Orvane::Network {

namespace {
constexpr std::int32_t kHeaderLength = Session::MSG_ID_LENGTH + Session::MSG_BODYLENGTH_LENGTH;
}

void Sender::Init(Session& session, SendBuffer& sendBuffer) {
    m_Session = &session;
    m_SendBuffer = &sendBuffer;
    m_BufferWriteOperator = &sendBuffer.BufferWriteOperator();
}

void Sender::ProcessCustomData(CustomDataProcessor processor) {
    m_CustomDataProcessor = std::move(processor);
}

void Sender::WriteAndSend(std::int32_t id) {
    if (m_Session == nullptr || !m_Session->IsConnected()) {
        throw SessionDisconnectException();
    }
    try {
        Frame(id);
        m_Session->Send();
    } catch (const std::exception& error) {
        m_Session->Disconnect();
        OrlaxEngine::Debug::LogException(error);
        throw;
    } catch (...) {
        m_Session->Disconnect();
        throw;
    }
}

void Sender::Frame(std::int32_t id) {
    SendBuffer& ring = *m_SendBuffer;
    Buffer::IBufferWriteOperator& writer = *m_BufferWriteOperator;
    const std::int32_t start = ring.UnwrittenPosition();
    const std::int32_t free = ring.UnwrittenCount();
    // The header areas are checked only against the capacity, so without room for a whole header
    // a custom writer could run over bytes that are still waiting to be sent.
    if (free < kHeaderLength) {
        throw Buffer::BufferOutOfRangeException();
    }
    writer.SetArea(start, free);
    writer.Write(id);
    if (m_CustomDataProcessor) {
        writer.SetArea(start + 4, 6);
        m_CustomDataProcessor(writer);
    } else {
        writer.WriteBlank(3);
        writer.SeekDelta(3);
        writer.Write(m_Session->GetLastMsgReceiveID());
        writer.WriteBlank(2);
        writer.SeekDelta(2);
    }
    writer.SetArea(start + kHeaderLength, free - kHeaderLength);
    const std::int32_t bodyLength = OnWriteBody(writer);
    if (bodyLength < 0) {
        throw InvalidBodyException();
    }
    if (bodyLength > free - kHeaderLength) {
        throw Buffer::BufferOutOfRangeException();
    }
    writer.SetArea(start, free);
    writer.SeekDelta(10);
    writer.Write(bodyLength);
    // Only now does the frame become visible to the sending side.
    ring.IncreaseWritten(bodyLength + kHeaderLength);
}

}  // namespace Orvane::Network
