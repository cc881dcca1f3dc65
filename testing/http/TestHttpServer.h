#pragma once
// An HTTP server for tests: in-process, on a loopback address (127.0.0.1 unless told) at a free
// port, serving in-memory files, folders and scripted routes, with byte ranges and injectable
// faults. It records every request so tests can check what the client sent.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvane::Testing {

using TestHeaders = std::vector<std::pair<std::string, std::string>>;

enum class HttpFault {
    None,
    StallBeforeHead,  // no status line until the stall is released
    Stall,            // the head and atByte body bytes, then nothing until released
    WrongBody,        // the right length with other bytes
    NoContentLength,  // the body ends when the connection closes
    NoLastModified,
    IgnoreRange,      // 200 and the whole body, also for a Range request
    HtmlContentType,  // "text/html"
    NotFound,         // 404
    CloseMidBody,     // announces the whole length, sends atByte bytes, closes
    HoldOpen,         // the whole body without a length, then no end until released
    Endless,          // the body without a length, then more bytes until the client goes
};

struct HttpFaultRule {
    HttpFault kind = HttpFault::None;
    std::int64_t atByte = -1;  // Stall, CloseMidBody: body bytes sent first; -1 for half
    int times = -1;            // how many requests it spoils; -1 for all
    int after = 0;             // requests served untouched before it applies
};

struct RecordedRequest {
    std::string method;
    std::string path;    // decoded, without the query
    std::string target;  // as sent: path and raw query
    TestHeaders headers;
    std::string body;

    std::optional<std::string> Header(std::string_view name) const;  // any case
    std::string Query() const;                                       // raw, without "?"
};

struct TestResponse {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
    TestHeaders headers;
};

struct TestFileOptions {
    std::string contentType = "application/octet-stream";
    std::string lastModified = "Wed, 21 Oct 2015 07:28:00 GMT";
};

struct TestServerOptions {
    // Off: one request per connection, so nothing lingers in keep-alive when the server stops.
    bool keepAlive = false;
    // The loopback address to listen on (Linux answers the whole of 127.0.0.0/8 locally).
    std::string host = "127.0.0.1";
};

class TestHttpServer {
public:
    // Listening when the constructor returns.
    explicit TestHttpServer(TestServerOptions options = {});
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int Port() const;
    std::string BaseUrl() const;                   // "http://<host>:<port>"
    std::string Url(std::string_view path) const;  // BaseUrl() + path

    // GET of path answers content (with ranges); replaces an earlier file of that path.
    void AddFile(std::string path, std::string content, TestFileOptions options = {});
    void RemoveFile(std::string_view path);
    // GET of urlPrefix + relative path answers the file below folder (Last-Modified from its
    // time stamp). Paths with ".." are refused.
    void ServeFolder(std::string urlPrefix, std::filesystem::path folder);
    // A scripted answer for method ("GET", "POST") and path; takes precedence over files.
    void Route(std::string method, std::string path,
               std::function<TestResponse(const RecordedRequest&)> handler);

    void SetFault(std::string path, HttpFaultRule fault);
    void ClearFaults();
    // Lets the stalls held now go on; later requests stall again while the fault lasts.
    void ReleaseStalls();
    // Answers being held by a stall right now.
    std::size_t ActiveStalls() const;

    std::size_t RequestCount(std::string_view path) const;
    std::vector<RecordedRequest> Requests(std::string_view path) const;
    std::optional<RecordedRequest> LastRequest(std::string_view path) const;
    void ClearRequests();

    // A loopback port nobody listens on (connections are refused).
    static int RefusedPort();
    // True on the threads that serve requests (of any server), so that a measurement of the
    // client can leave the server's own work out.
    static bool OnServerThread();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Orvane::Testing
