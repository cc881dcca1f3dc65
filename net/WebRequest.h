#pragma once
// One GET on the HTTP layer whose completion a routine awaits frame by frame:
//
//     auto request = WebRequest::Get(url);
//     co_yield request->SendWebRequest();
//     if (request->result() == WebRequest::Result::Success) ...
//
// The transfer runs on the HTTP layer's threads; everything a caller reads is set when the
// operation is seen done on the main thread. Dropping the last reference aborts a transfer in flight.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/runtime/AsyncOperation.h"
#include "platform/HttpAsync.h"

namespace OrlaxEngine {
class Texture2D;
}

namespace Orvane::Network {

class WebRequest {
public:
    enum class Result {
        InProgress = 0,
        Success = 1,
        ConnectionError = 2,
        ProtocolError = 3,
        DataProcessingError = 4
    };
    enum class Handler { Buffer, Texture };

    static std::shared_ptr<WebRequest> Get(std::string url);
    // A body decoded as a texture (PNG or JPEG) once it is in.
    static std::shared_ptr<WebRequest> GetTexture(std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Starts the transfer once; the operation is done when the answer is in (or failed).
    std::shared_ptr<OrlaxEngine::AsyncOperation> SendWebRequest();
    void Abort();

    const std::string& url() const { return m_url; }
    bool isDone() const { return m_done; }
    Result result() const { return m_result; }
    long responseCode() const { return m_status; }
    const std::string& error() const { return m_error; }
    const std::vector<std::uint8_t>& data() const { return m_body; }
    std::string text() const { return std::string(m_body.begin(), m_body.end()); }
    // The decoded picture of a texture request that succeeded; null otherwise.
    const std::shared_ptr<OrlaxEngine::Texture2D>& texture() const { return m_texture; }

    std::chrono::milliseconds timeout{30000};

private:
    struct Shared;
    class Operation;
    class Receiver;
    WebRequest(std::string url, Handler handler);
    bool Finish();  // main thread: true once the transfer ended

    std::string m_url;
    Handler m_handler;
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<OrlaxEngine::AsyncOperation> m_operation;
    Platform::HttpAsync::Handle m_transfer;
    bool m_done = false;
    Result m_result = Result::InProgress;
    long m_status = 0;
    std::string m_error;
    std::vector<std::uint8_t> m_body;
    std::shared_ptr<OrlaxEngine::Texture2D> m_texture;
};

}  // namespace Orvane::Network
