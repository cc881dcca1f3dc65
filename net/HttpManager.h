#pragma once
// The client's plain HTTP requests: blocking GET and form POST, an asynchronous GET streamed to
// a callback object, a text download stepped once per frame, and the requests of the login and
// payment flow. Asynchronous login results reach the scripts as game events.
#include <cstdint>
#include <exception>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/reflection/Value.h"
#include "core/util/Singleton.h"
#include "engine/runtime/Routine.h"
#include "platform/HttpOptions.h"
#include "platform/HttpStream.h"

namespace Orvane::Network {

// Receives one asynchronous GET on a pool thread: OnEndGetResponse, OnPrepare, OnProcess per
// piece of at most HttpManager::BUFFER_SIZE bytes, then OnComplate; or OnError.
class IHttpDownloadCallback {
public:
    virtual ~IHttpDownloadCallback() = default;
    virtual void OnPrepare(std::int64_t length, const std::shared_ptr<std::fstream>& continueFileStream,
                           const Framework::Value& param) = 0;
    // May read the body; what it reads does not reach OnProcess.
    virtual void OnEndGetResponse(Platform::HttpStream& response) = 0;
    virtual void OnProcess(Framework::ByteArray buffer, const Framework::Value& param) = 0;
    virtual void OnComplate(const Framework::Value& param) = 0;
    virtual void OnError(const Framework::Value& param, const std::exception& e) = 0;
};

// The records below fill from a JSON object by key; missing keys and values of another type keep
// the initial value. Text that is not a JSON object throws Orvane::ArgumentException.
struct QueryLoginServerRetInfo {
    std::optional<std::string> ip;
    std::optional<std::string> port;
    static QueryLoginServerRetInfo CreateFromJSON(std::string_view json);
};

struct RegisterSDKRetInfo {
    bool success = false;
    std::optional<std::string> accountId;
    std::optional<std::string> sessionId;
    std::optional<std::string> accountName;
    std::int64_t _timestamp = 0;
    static RegisterSDKRetInfo CreateFromJSON(std::string_view json);
};

struct QuerySDKPayMerchantRetInfo {
    static QuerySDKPayMerchantRetInfo CreateFromJSON(std::string_view json);
};

// Sends "CALLBACK_QUARY_LOGIN_SERVER" with (true, info or null) or (false, null, message).
class QueryLoginServerCallback : public IHttpDownloadCallback {
public:
    std::optional<QueryLoginServerRetInfo> info;

    void OnPrepare(std::int64_t, const std::shared_ptr<std::fstream>&, const Framework::Value&) override {}
    void OnEndGetResponse(Platform::HttpStream& response) override;
    void OnProcess(Framework::ByteArray, const Framework::Value&) override {}
    void OnComplate(const Framework::Value&) override {}
    void OnError(const Framework::Value& param, const std::exception& e) override;
};

// Sends "CALLBACK_AUTO_REGISTER_SDK" with (true, info or null) or (false, null, message).
class AutoRegisterSDKCallback : public IHttpDownloadCallback {
public:
    std::optional<RegisterSDKRetInfo> info;

    void OnPrepare(std::int64_t, const std::shared_ptr<std::fstream>&, const Framework::Value&) override {}
    void OnEndGetResponse(Platform::HttpStream& response) override;
    void OnProcess(Framework::ByteArray, const Framework::Value&) override {}
    void OnComplate(const Framework::Value&) override {}
    void OnError(const Framework::Value& param, const std::exception& e) override;
};

class HttpManager : public Framework::Utils::NonOrlax::Singleton<HttpManager> {
    friend class Framework::Utils::NonOrlax::Singleton<HttpManager>;

public:
    static constexpr std::size_t BUFFER_SIZE = 65536;
    // Both login requests and the payment settlement wait at most this long.
    static constexpr std::int32_t LOGIN_TIMEOUT_MS = 10000;
    // Blocking calls given no positive time-out wait at most this long.
    static constexpr std::int32_t DEFAULT_TIMEOUT_MS = 30000;
    static constexpr std::string_view CALLBACK_QUARY_LOGIN_SERVER = "CALLBACK_QUARY_LOGIN_SERVER";
    static constexpr std::string_view CALLBACK_AUTO_REGISTER_SDK = "CALLBACK_AUTO_REGISTER_SDK";

    // Blocking GET of the body as UTF-8 text. True when the body was read; false with errMsg
    // set (and returnData empty) when the request failed. An empty url throws
    // ArgumentNullException ("url"), an address that is not one throws Framework::FormatException.
    static bool HttpGet(std::string_view url, std::string_view userAgent,
                        const std::vector<Platform::HttpCookie>& cookies, std::int32_t Timeout,
                        std::string& errMsg, std::string& returnData);
    // Blocking form POST ("application/x-www-form-urlencoded"). True with returnData set when
    // the response was read; false with errMsg set and returnData untouched otherwise.
    static bool HttpPost(std::string_view Url, std::string_view postDataStr, bool KeepAlive,
                         std::int32_t Timeout, std::string& errMsg, std::string& returnData);

    // Asynchronous GET. With a continue stream, the stream is moved to its end and the server is
    // asked for the bytes from that length on. Errors before the request starts reach
    // callback->OnError on the calling thread; all later calls come from a pool thread.
    void BeginDownload(const std::string& url, std::shared_ptr<IHttpDownloadCallback> callback,
                       Framework::Value param);
    void BeginDownload(const std::string& url, std::shared_ptr<IHttpDownloadCallback> callback,
                       std::shared_ptr<std::fstream> continueFileStream, Framework::Value param);

    // strUrl + ("?" or "&") + "r=" + a random non-negative int32. Any thread.
    static std::string AppendRandomStringToUrl(std::string_view strUrl);

    // Stepped once per frame: ret->value_0 becomes true and ret->value_1 the text when the
    // download of strUrl (with a random query) succeeds within iTimeout ms; value_0 stays false
    // on any failure. Ret is any holder with value_0 (bool) and value_1 (string) fields.
    template <class Ret>
    static OrlaxEngine::Routine AsyncDownloadUTF8FileByUrl(std::string strUrl, std::int32_t iTimeout,
                                                           std::shared_ptr<Ret> ret) {
        return DownloadUTF8(std::move(strUrl), iTimeout, [ret](bool ok, std::string* text) {
            ret->value_0 = ok;
            if (text) ret->value_1 = std::move(*text);
        });
    }

    // Blocking, at most LOGIN_TIMEOUT_MS. None when the answer is empty or the request failed;
    // an invalid url throws Framework::FormatException, an answer that is not JSON ArgumentException.
    std::optional<QueryLoginServerRetInfo> QueryLoginServer(const std::string& url,
                                                            const std::string& platformUid);
    void QueryLoginServerAsync(const std::string& url, const std::string& platformUid);
    std::optional<RegisterSDKRetInfo> AutoRegisterSDKLogin(const std::string& url,
                                                           const std::string& accountName,
                                                           const std::string& password);
    void AutoRegisterSDKLoginAsync(const std::string& url, const std::string& accountName,
                                   const std::string& password);
    // Sends the settlement in the background (its answer is not used) and returns none at once.
    std::optional<QuerySDKPayMerchantRetInfo> QuerySKDPayMerchant(const std::string& ip,
                                                                  const std::string& port,
                                                                  const std::string& orderId);

private:
    HttpManager() = default;

    static OrlaxEngine::Routine DownloadUTF8(std::string strUrl, std::int32_t iTimeout,
                                             std::function<void(bool, std::string*)> set);
    static std::string LoginServerUrl(const std::string& url, const std::string& platformUid);
    static std::string RegisterUrl(const std::string& url, const std::string& accountName,
                                   const std::string& password);

    static inline std::mutex s_randLock;
    static inline std::mt19937 m_rand{std::random_device{}()};
};

}  // namespace Orvane::Network
