#pragma once
// A long-lived transfer worker: one thread and one libcurl multi handle run many GETs at once
// over reused connections, a few at a time, started in the order they were queued. A fetch's
// callbacks run on the worker thread and must not block; they are how the owner learns
// anything, so an owner that needs the result shares state with them under its own lock.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "platform/HttpException.h"
#include "platform/HttpOptions.h"
#include "platform/HttpResponse.h"

namespace Orvane::Platform {

namespace detail {
class AbortToken;
}

class HttpFetcher {
public:
    static constexpr std::size_t kDefaultInFlight = 6;

    struct Callbacks {
        // The head of the final response, before the first body byte (for an empty body, at
        // its end). A failure returned stops the fetch with it.
        std::function<std::optional<HttpException>(const HttpResponseHead&)> onHead;
        std::function<std::optional<HttpException>(const char* data, std::size_t size)> onBody;
        // Exactly once, last: nullopt when the body ended normally.
        std::function<void(std::optional<HttpException>)> onEnd;
    };

    // Stops one fetch from any thread: one still queued never starts, one running ends soon;
    // either way its onEnd reports RequestCanceled (unless it had already ended).
    class Ticket {
    public:
        Ticket(std::shared_ptr<detail::AbortToken> token, std::shared_ptr<std::atomic<bool>> scan)
            : m_token(std::move(token)), m_scan(std::move(scan)) {}
        void Abort();

    private:
        std::shared_ptr<detail::AbortToken> m_token;
        std::shared_ptr<std::atomic<bool>> m_scan;
    };

    // The process's worker, started on first use.
    static HttpFetcher& Shared();

    explicit HttpFetcher(std::size_t maxInFlight = kDefaultInFlight);
    // Every fetch still queued or running ends (RequestCanceled) before this returns.
    ~HttpFetcher();
    HttpFetcher(const HttpFetcher&) = delete;
    HttpFetcher& operator=(const HttpFetcher&) = delete;

    // Queues a GET behind the fetches queued earlier. A request that cannot be sent ends
    // through onEnd with its failure, on the worker.
    std::shared_ptr<Ticket> Fetch(HttpOptions options, Callbacks callbacks);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Orvane::Platform
