#pragma once
// A request that runs on a pool thread while its owner polls it once per frame (the engine's
// web request). Every accessor is safe on the owner's thread while the worker fills it in.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HttpException.h"
#include "platform/HttpOptions.h"
#include "platform/HttpResponse.h"

namespace Orvane::Platform {

class HttpRequest {
public:
    // Starts the request; the body is kept in memory (at most options.maxBodyBytes).
    static std::unique_ptr<HttpRequest> Send(HttpOptions options);
    // Starts the request; the body is written to file as it arrives (the file is replaced).
    static std::unique_ptr<HttpRequest> SendToFile(HttpOptions options, std::filesystem::path file);

    // Aborts a request that is still running.
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    bool isDone() const;
    // Blocks for at most `limit` until the request is done; isDone() then.
    bool WaitDone(std::chrono::milliseconds limit) const;
    // After isDone: why the request failed; empty on success.
    bool HasError() const;
    std::string error() const;
    HttpError errorKind() const;

    // 0 until the response head is in; 0 for file:// answers.
    long responseCode() const;
    std::optional<std::string> GetResponseHeader(std::string_view name) const;
    HttpResponseHead GetResponseHead() const;
    std::int64_t contentLength() const;  // -1 when not announced

    std::uint64_t downloadedBytes() const;
    // Received over announced bytes; 0 while the length is unknown, 1 once done.
    float downloadProgress() const;

    // The body received so far (memory target), or from offset on.
    std::vector<std::uint8_t> data() const;
    std::vector<std::uint8_t> DataFrom(std::size_t offset) const;
    std::string text() const;

    // Ends the transfer soon (isDone with HttpError::RequestCanceled); idempotent.
    void Abort();

private:
    struct State;
    explicit HttpRequest(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    static std::unique_ptr<HttpRequest> Start(HttpOptions options, std::optional<std::filesystem::path> file);

    std::shared_ptr<State> m_state;
};

}  // namespace Orvane::Platform
