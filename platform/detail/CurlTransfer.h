#pragma once
#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/HttpException.h"
#include "platform/HttpOptions.h"
#include "platform/HttpResponse.h"
#include "platform/detail/CurlGlobal.h"

namespace Orvane::Platform::detail {

// The failure for a body of held bytes that more bytes would take past cap; none otherwise.
std::optional<HttpException> OverBodyLimit(std::size_t held, std::size_t more, std::size_t cap);

// One request driven on the calling thread through a private multi handle, so that a wait can
// be bounded, woken by an abort from another thread, and resumed by whoever pulls the body.
// Not thread-safe apart from the abort token.
class CurlTransfer {
public:
    // Takes the body bytes as they arrive; returning a failure stops the transfer with it.
    using Sink = std::function<std::optional<HttpException>(const char* data, std::size_t size)>;

    // Throws HttpException (InvalidUrl, InvalidRequest) for a request that cannot be sent.
    // With a shared multi handle the transfer joins it (and its connection cache) instead of
    // owning one: whoever drives that handle calls OnDone and CheckLimits, never Pump. A reused
    // easy handle (one given up by ReleaseEasy) is taken over in any case: freed on a failure.
    CurlTransfer(const HttpOptions& options, std::shared_ptr<AbortToken> token, Sink sink,
                 CURLM* sharedMulti = nullptr, CURL* reuse = nullptr);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // Moves the transfer on: does the work that is ready and, when nothing arrived, waits up to
    // maxWait for the network. Returns at once once finished.
    void Pump(std::chrono::milliseconds maxWait);

    bool HeadReady() const { return m_headReady; }
    const HttpResponseHead& Head() const { return m_head; }
    bool Finished() const { return m_finished; }
    // Set when the transfer finished with a failure.
    const std::optional<HttpException>& Failure() const { return m_failure; }
    std::uint64_t BytesReceived() const { return m_received; }

    // The read time-out counts from now: the consumer has been busy, not the network.
    void ResetIdleClock();

    // Gives the easy handle up for another transfer; this one is finished with it.
    CURL* ReleaseEasy();
    // The shared handle reported this transfer's end.
    void OnDone(CURLcode code);
    // Ends the transfer when it was aborted or a time-out has passed.
    void CheckLimits();

private:
    using Clock = std::chrono::steady_clock;

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    void EndOfHeaderBlock();
    void SetHead();
    void CollectDone();
    void Finish(std::optional<HttpException> failure);
    HttpException MapCurlError(CURLcode code) const;

    HttpOptions m_options;
    std::shared_ptr<AbortToken> m_token;
    Sink m_sink;
    CURL* m_easy = nullptr;
    CURLM* m_multi = nullptr;
    bool m_ownsMulti = true;
    curl_slist* m_headers = nullptr;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};

    HttpResponseHead m_head;
    HttpHeaders m_blockHeaders;
    std::string m_blockStatusLine;
    bool m_headReady = false;
    bool m_finished = false;
    bool m_progressed = false;
    std::optional<HttpException> m_failure;
    std::optional<HttpException> m_stopReason;  // why a callback stopped the transfer
    std::uint64_t m_received = 0;
    Clock::time_point m_started;
    Clock::time_point m_idleSince;
};

}  // namespace Orvane::Platform::detail
