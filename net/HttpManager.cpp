#include "net/HttpManager.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <exception>
#include <nlohmann/json.hpp>

#include "core/events/GameEventManager.h"
#include "core/logging/CLogger.h"
#include "core/reflection/Format.h"
#include "net/PlatformExceptions.h"
#include "platform/HttpAsync.h"
#include "platform/HttpClient.h"
#include "platform/HttpUrl.h"

namespace Orvane::Network {

using Framework::Log::CLogger;
using Platform::HttpUrl;

namespace {

constexpr std::string_view kInvalidUri = "Invalid URI: The format of the URI could not be determined.";

std::chrono::milliseconds Bounded(std::int32_t timeoutMs) {
    return std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : HttpManager::DEFAULT_TIMEOUT_MS);
}

nlohmann::json ParseObject(std::string_view text) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw ArgumentException("JSON parse error: Invalid value.");
    return j;
}

void ReadString(const nlohmann::json& j, const char* key, std::optional<std::string>& out) {
    if (auto it = j.find(key); it != j.end() && it->is_string()) out = it->get<std::string>();
}

// Local wall-clock time in 100-nanosecond units since 0001-01-01, as the payment server
// expects its order stamps.
std::int64_t LocalTicks() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    constexpr std::int64_t kUnixEpochTicks = 621355968000000000;
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100;
    return kUnixEpochTicks + sinceEpoch + static_cast<std::int64_t>(local.tm_gmtoff) * 10000000;
}

// The record parsed from the whole body; none for an empty body.
template <class Info>
std::optional<Info> ReadAnswer(Platform::HttpStream& response) {
    const std::string text = response.ReadToEnd();
    if (text.empty()) return std::nullopt;
    return Info::CreateFromJSON(text);
}

template <class Info>
void SendLoginAnswer(std::string_view name, const std::optional<Info>& info) {
    GameEventManager::Instance().SendEvent(
        name,
        Framework::ValueArray{Framework::Value(true), info ? Framework::ToValue(*info) : Framework::Value()});
}

// Blocking login request: none when the answer is empty or the request failed.
template <class Info>
std::optional<Info> BlockingLogin(const std::string& url, const std::string& requestUrl) {
    if (!HttpUrl::IsValidRequestUrl(url)) throw Framework::FormatException(std::string(kInvalidUri));
    std::string errMsg, text;
    HttpManager::HttpGet(requestUrl, "", {}, HttpManager::LOGIN_TIMEOUT_MS, errMsg, text);
    if (text.empty()) return std::nullopt;
    return Info::CreateFromJSON(text);
}

bool FinishBlocking(Platform::HttpResponse response, std::string& errMsg, std::string& returnData) {
    if (!response.ok()) {
        errMsg = std::move(response.errorMessage);
        return false;
    }
    returnData = std::move(response.body);
    return true;
}

void SendLoginFailure(std::string_view name, const std::exception& e) {
    CLogger::LogError(e.what());
    GameEventManager::Instance().SendEvent(name,
                                           Framework::ValueArray{Framework::Value(false), Framework::Value(),
                                                                 Framework::Value(std::string(e.what()))});
}

// One asynchronous GET of BeginDownload: passes the pool's calls on to the caller's callback.
class RequestState : public Platform::IHttpAsyncHandler {
public:
    RequestState(std::shared_ptr<IHttpDownloadCallback> callback,
                 std::shared_ptr<std::fstream> continueFileStream, Framework::Value param)
        : m_downloadCallback(std::move(callback)),
          m_continueFileStream(std::move(continueFileStream)),
          m_param(std::move(param)) {}

    void OnResponse(Platform::HttpStream& response) override {
        m_downloadCallback->OnEndGetResponse(response);
        m_downloadCallback->OnPrepare(response.Head().contentLength, m_continueFileStream, m_param);
    }
    void OnData(std::vector<std::uint8_t> piece) override {
        m_downloadCallback->OnProcess(std::move(piece), m_param);
    }
    void OnComplete() override { m_downloadCallback->OnComplate(m_param); }
    void OnError(const std::exception& error) override { m_downloadCallback->OnError(m_param, error); }

private:
    std::shared_ptr<IHttpDownloadCallback> m_downloadCallback;
    std::shared_ptr<std::fstream> m_continueFileStream;
    Framework::Value m_param;
};

// Outcome of one text download; Done is written last, after the other fields.
struct CDownloadState {
    std::exception_ptr Ex;
    bool Cancel = false;
    std::atomic<bool> Done{false};
    Framework::ByteArray Result;
};

// A web client whose every request waits at most m_iTimeout ms for the answer and for each
// further piece of it. Dropping the client cancels its download.
class CWebClient {
public:
    explicit CWebClient(std::int32_t timeoutMs) : m_iTimeout(timeoutMs) {}
    ~CWebClient() { m_handle.Abort(); }
    CWebClient(const CWebClient&) = delete;
    CWebClient& operator=(const CWebClient&) = delete;

    // Completes on a pool thread.
    void DownloadDataAsync(const std::string& url, std::shared_ptr<CDownloadState> state) {
        Platform::HttpOptions options = Platform::HttpOptions::Get(url);
        options.responseTimeout = options.readTimeout = Bounded(m_iTimeout);
        try {
            m_handle = Platform::HttpAsync::Send(std::move(options), std::make_shared<Collector>(state));
        } catch (...) {
            state->Ex = std::current_exception();
            state->Done.store(true, std::memory_order_release);
        }
    }

private:
    class Collector : public Platform::IHttpAsyncHandler {
    public:
        explicit Collector(std::shared_ptr<CDownloadState> state) : m_state(std::move(state)) {}
        void OnResponse(Platform::HttpStream&) override {}
        void OnData(std::vector<std::uint8_t> piece) override {
            m_bytes.insert(m_bytes.end(), piece.begin(), piece.end());
        }
        void OnComplete() override {
            m_state->Result = std::move(m_bytes);
            m_state->Done.store(true, std::memory_order_release);
        }
        void OnError(const std::exception& error) override {
            auto* http = dynamic_cast<const Platform::HttpException*>(&error);
            if (http && http->Error() == Platform::HttpError::RequestCanceled)
                m_state->Cancel = true;
            else
                m_state->Ex = std::make_exception_ptr(std::runtime_error(error.what()));
            m_state->Done.store(true, std::memory_order_release);
        }

    private:
        std::shared_ptr<CDownloadState> m_state;
        Framework::ByteArray m_bytes;
    };

    std::int32_t m_iTimeout;
    Platform::HttpAsync::Handle m_handle;
};

}  // namespace

QueryLoginServerRetInfo QueryLoginServerRetInfo::CreateFromJSON(std::string_view json) {
    const nlohmann::json j = ParseObject(json);
    QueryLoginServerRetInfo info;
    ReadString(j, "ip", info.ip);
    ReadString(j, "port", info.port);
    return info;
}

RegisterSDKRetInfo RegisterSDKRetInfo::CreateFromJSON(std::string_view json) {
    const nlohmann::json j = ParseObject(json);
    RegisterSDKRetInfo info;
    if (auto it = j.find("success"); it != j.end() && it->is_boolean()) info.success = it->get<bool>();
    ReadString(j, "accountId", info.accountId);
    ReadString(j, "sessionId", info.sessionId);
    ReadString(j, "accountName", info.accountName);
    if (auto it = j.find("_timestamp"); it != j.end()) {
        if (it->is_number_integer() && !(it->is_number_unsigned() && it->get<std::uint64_t>() > INT64_MAX))
            info._timestamp = it->get<std::int64_t>();
    }
    return info;
}

QuerySDKPayMerchantRetInfo QuerySDKPayMerchantRetInfo::CreateFromJSON(std::string_view json) {
    ParseObject(json);
    return {};
}

void QueryLoginServerCallback::OnEndGetResponse(Platform::HttpStream& response) {
    info = ReadAnswer<QueryLoginServerRetInfo>(response);
    if (info) {
        CLogger::Log("==QueryLoginServerRetInfo IP      is :" + info->ip.value_or(""));
        CLogger::Log("==QueryLoginServerRetInfo Port    is :" + info->port.value_or(""));
    }
    SendLoginAnswer(HttpManager::CALLBACK_QUARY_LOGIN_SERVER, info);
}

void QueryLoginServerCallback::OnError(const Framework::Value&, const std::exception& e) {
    SendLoginFailure(HttpManager::CALLBACK_QUARY_LOGIN_SERVER, e);
}

void AutoRegisterSDKCallback::OnEndGetResponse(Platform::HttpStream& response) {
    info = ReadAnswer<RegisterSDKRetInfo>(response);
    if (info) {
        CLogger::Log("==RegisterSDKRetInfo account is :" + info->accountId.value_or(""));
        CLogger::Log("==RegisterSDKRetInfo Name    is :" + info->accountName.value_or(""));
    }
    SendLoginAnswer(HttpManager::CALLBACK_AUTO_REGISTER_SDK, info);
}

void AutoRegisterSDKCallback::OnError(const Framework::Value&, const std::exception& e) {
    SendLoginFailure(HttpManager::CALLBACK_AUTO_REGISTER_SDK, e);
}

bool HttpManager::HttpGet(std::string_view url, std::string_view userAgent,
                          const std::vector<Platform::HttpCookie>& cookies, std::int32_t Timeout,
                          std::string& errMsg, std::string& returnData) {
    if (url.empty()) throw ArgumentNullException("url");
    if (!HttpUrl::IsValidRequestUrl(url)) throw Framework::FormatException(std::string(kInvalidUri));
    errMsg.clear();
    returnData.clear();
    Platform::HttpOptions options = Platform::HttpOptions::Get(std::string(url));
    options.userAgent = std::string(userAgent);
    options.cookies = cookies;
    options.timeout = Bounded(Timeout);
    return FinishBlocking(Platform::HttpClient::Send(options), errMsg, returnData);
}

bool HttpManager::HttpPost(std::string_view Url, std::string_view postDataStr, bool KeepAlive,
                           std::int32_t Timeout, std::string& errMsg, std::string& returnData) {
    if (Url.empty()) throw ArgumentNullException("Url");
    if (!HttpUrl::IsValidRequestUrl(Url)) throw Framework::FormatException(std::string(kInvalidUri));
    errMsg.clear();
    Platform::HttpOptions options = Platform::HttpOptions::Post(std::string(Url), std::string(postDataStr),
                                                                "application/x-www-form-urlencoded");
    options.keepAlive = KeepAlive;
    options.timeout = Bounded(Timeout);
    return FinishBlocking(Platform::HttpClient::Send(options), errMsg, returnData);
}

void HttpManager::BeginDownload(const std::string& url, std::shared_ptr<IHttpDownloadCallback> callback,
                                Framework::Value param) {
    BeginDownload(url, std::move(callback), nullptr, std::move(param));
}

void HttpManager::BeginDownload(const std::string& url, std::shared_ptr<IHttpDownloadCallback> callback,
                                std::shared_ptr<std::fstream> continueFileStream, Framework::Value param) {
    if (!callback) throw ArgumentNullException("callback");
    try {
        Platform::HttpOptions options = Platform::HttpOptions::Get(url);
        options.responseTimeout = std::chrono::milliseconds(10000);
        options.readTimeout = std::chrono::milliseconds(10000);
        CLogger::Log("begin send [get] rul:" + HttpUrl::MaskQueryParameter(url, "password"));
        if (continueFileStream) {
            // Continue after the bytes already held: write position and range start both at the end.
            continueFileStream->seekg(0, std::ios::end);
            const std::streamoff length = continueFileStream->tellg();
            if (!*continueFileStream || length < 0)
                throw std::runtime_error("Cannot seek the continue stream");
            continueFileStream->seekp(length);
            options.rangeFrom = length;
        }
        Platform::HttpAsync::Send(
            std::move(options),
            std::make_shared<RequestState>(callback, std::move(continueFileStream), param), BUFFER_SIZE);
    } catch (const std::exception& e) {
        callback->OnError(param, e);
    }
}

std::string HttpManager::AppendRandomStringToUrl(std::string_view strUrl) {
    std::int32_t r;
    {
        std::lock_guard lock(s_randLock);
        r = std::uniform_int_distribution<std::int32_t>(0, INT32_MAX - 1)(m_rand);
    }
    const char* sep = strUrl.find('?') == std::string_view::npos ? "?" : "&";
    return std::string(strUrl) + sep + "r=" + std::to_string(r);
}

OrlaxEngine::Routine HttpManager::DownloadUTF8(std::string strUrl, std::int32_t iTimeout,
                                               std::function<void(bool, std::string*)> set) {
    set(false, nullptr);
    auto state = std::make_shared<CDownloadState>();
    CWebClient client(iTimeout);
    client.DownloadDataAsync(AppendRandomStringToUrl(strUrl), state);
    while (!state->Done.load(std::memory_order_acquire)) co_yield nullptr;
    if (state->Cancel || state->Ex) co_return;
    std::string text(state->Result.begin(), state->Result.end());
    set(true, &text);
}

std::string HttpManager::LoginServerUrl(const std::string& url, const std::string& platformUid) {
    return url + "?platformUid=" + HttpUrl::EscapeDataString(platformUid);
}

std::string HttpManager::RegisterUrl(const std::string& url, const std::string& accountName,
                                     const std::string& password) {
    return url + "?accountName=" + HttpUrl::EscapeDataString(accountName) +
           "&password=" + HttpUrl::EscapeDataString(password);
}

std::optional<QueryLoginServerRetInfo> HttpManager::QueryLoginServer(const std::string& url,
                                                                     const std::string& platformUid) {
    return BlockingLogin<QueryLoginServerRetInfo>(url, LoginServerUrl(url, platformUid));
}

void HttpManager::QueryLoginServerAsync(const std::string& url, const std::string& platformUid) {
    BeginDownload(LoginServerUrl(url, platformUid), std::make_shared<QueryLoginServerCallback>(),
                  Framework::Value());
}

std::optional<RegisterSDKRetInfo> HttpManager::AutoRegisterSDKLogin(const std::string& url,
                                                                    const std::string& accountName,
                                                                    const std::string& password) {
    return BlockingLogin<RegisterSDKRetInfo>(url, RegisterUrl(url, accountName, password));
}

void HttpManager::AutoRegisterSDKLoginAsync(const std::string& url, const std::string& accountName,
                                            const std::string& password) {
    BeginDownload(RegisterUrl(url, accountName, password), std::make_shared<AutoRegisterSDKCallback>(),
                  Framework::Value());
}

std::optional<QuerySDKPayMerchantRetInfo> HttpManager::QuerySKDPayMerchant(const std::string& ip,
                                                                           const std::string& port,
                                                                           const std::string& orderId) {
    const std::string url = "http://" + ip + ":" + port +
                            "/pellmorGmPayment?orderId=" + HttpUrl::EscapeDataString(orderId) +
                            "&platformOrder=" + std::to_string(LocalTicks()) + "&rs=true";
    if (!HttpUrl::IsValidRequestUrl(url)) throw Framework::FormatException(std::string(kInvalidUri));
    // Nothing reads the answer, so the main thread need not wait for it.
    class Ignore : public Platform::IHttpAsyncHandler {
        void OnResponse(Platform::HttpStream&) override {}
        void OnData(std::vector<std::uint8_t>) override {}
        void OnComplete() override {}
        void OnError(const std::exception&) override {}
    };
    Platform::HttpOptions options = Platform::HttpOptions::Get(url);
    options.timeout = std::chrono::milliseconds(LOGIN_TIMEOUT_MS);
    Platform::HttpAsync::Send(std::move(options), std::make_shared<Ignore>());
    return std::nullopt;
}

}  // namespace Orvane::Network
