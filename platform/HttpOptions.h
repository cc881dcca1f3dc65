#pragma once
// What one HTTP request asks for. Used by every form of the client: blocking (HttpClient),
// pulled (HttpStream), polled (HttpRequest) and asynchronous (HttpAsync).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Orvane::Platform {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpCookie {
    std::string name;
    std::string value;
};

enum class HttpMethod { Get, Post };

struct HttpOptions {
    // http://, https://, ftp:// or file:///. Redirects are followed to http and https only.
    std::string url;
    HttpMethod method = HttpMethod::Get;
    std::string body;         // POST body, sent as given
    std::string contentType;  // POST content type
    std::string userAgent;    // no User-Agent header when empty
    std::vector<HttpCookie> cookies;
    HttpHeaders headers;  // extra request headers
    // Asks for the bytes from this offset to the end ("Range: bytes=N-"); negative: whole body.
    std::int64_t rangeFrom = -1;
    bool keepAlive = true;
    bool followRedirects = true;
    // An HTTP status of 400 or above fails the request (HttpError::ProtocolError).
    bool failOnHttpError = true;

    // Zero means no limit for each of these.
    std::chrono::milliseconds timeout{0};          // the whole request, body included
    std::chrono::milliseconds connectTimeout{0};   // until the connection is up
    std::chrono::milliseconds responseTimeout{0};  // until the response head is in
    std::chrono::milliseconds readTimeout{0};      // longest wait for the next body bytes

    // How many body bytes one receive may take (and hand on at once); 0 for libcurl's own.
    std::size_t receiveBufferBytes = 0;

    // Bodies kept in memory (HttpClient, HttpRequest, HttpStream::ReadToEnd) stop here with
    // HttpError::MessageLengthLimitExceeded.
    std::size_t maxBodyBytes = std::size_t{256} << 20;

    static HttpOptions Get(std::string url) {
        HttpOptions o;
        o.url = std::move(url);
        return o;
    }
    static HttpOptions Post(std::string url, std::string body, std::string contentType) {
        HttpOptions o;
        o.url = std::move(url);
        o.method = HttpMethod::Post;
        o.body = std::move(body);
        o.contentType = std::move(contentType);
        return o;
    }
};

}  // namespace Orvane::Platform
