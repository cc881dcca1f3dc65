#include "sdk/device/TranslateUtil.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "core/events/GameEventManager.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "platform/HttpRequest.h"
#include "platform/HttpUrl.h"

namespace ThirdSDK {

using OrlaxEngine::Debug;
using OrlaxEngine::SystemLanguage;

namespace {

constexpr const char* kUserAgent =
    "Mozilla/5.0 (Windows NT 6.1; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/58.0.3029.110 "
    "Safari/537.36";

// The engine's language list has no entry for these; their numbers are the platform's.
constexpr int kDutch = 9, kFinnish = 13, kGreek = 16, kHungarian = 18;

// Concatenates the first element of each segment; none for an answer of another shape.
std::optional<std::string> TranslatedText(const std::string& body) {
    const auto j = nlohmann::json::parse(body, nullptr, false);
    if (!j.is_array() || j.empty() || !j[0].is_array()) return std::nullopt;
    std::string text;
    for (const auto& segment : j[0]) {
        if (!segment.is_array() || segment.empty()) continue;
        const auto& part = segment[0];
        if (part.is_string())
            text += part.get<std::string>();
        else if (!part.is_null())
            text += part.dump();
    }
    return text;
}

// The request in flight is released on a failure so the queue goes on.
void Release(const std::shared_ptr<TranslateInfo>& info) {
    if (TranslateUtil::Current == info) TranslateUtil::Current = nullptr;
}

}  // namespace

int TranslateUtil::TranslateProcess(const std::string& sourceText, const std::string& targetLang) {
    auto info = std::make_shared<TranslateInfo>();
    info->id = ++TranslateID;
    info->sourceText = sourceText;
    info->targetLang = targetLang == "auto" ? GetLocalLang() : targetLang;
    translateTask.push_back(info);
    return info->id;
}

void TranslateUtil::SetEnable(bool enable) {
    isEnable = enable;
}

void TranslateUtil::Reset() {
    Current = nullptr;
    TranslateID = 0;
    translateTask.clear();
}

std::string TranslateUtil::GetLocalLang() {
    const auto language = OrlaxEngine::Application::systemLanguage();
    switch (static_cast<int>(language)) {
        case kDutch:
            return "nl";
        case kFinnish:
            return "fi";
        case kGreek:
            return "el";
        case kHungarian:
            return "hu";
        default:
            break;
    }
    switch (language) {
        case SystemLanguage::French:
            return "fr";
        case SystemLanguage::German:
            return "de";
        case SystemLanguage::Indonesian:
            return "id";
        case SystemLanguage::Japanese:
            return "ja";
        case SystemLanguage::Korean:
            return "ko";
        case SystemLanguage::Portuguese:
            return "pt";
        case SystemLanguage::Russian:
            return "ru";
        case SystemLanguage::Spanish:
            return "es";
        case SystemLanguage::Thai:
            return "th";
        case SystemLanguage::Vietnamese:
            return "vi";
        case SystemLanguage::ChineseSimplified:
            return "zh";
        case SystemLanguage::ChineseTraditional:
            return "zh-TW";
        default:
            return "en";
    }
}

void TranslateUtil::Awake() {
    Instance = this;
    OrlaxEngine::Object::DontDestroyOnLoad(zorvid());
}

void TranslateUtil::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void TranslateUtil::Update() {
    if (!isEnable || translateTask.empty() || Current) return;
    Current = translateTask.front();
    translateTask.pop_front();
    StartCoroutine(Request(Current));
}

OrlaxEngine::Routine TranslateUtil::Request(std::shared_ptr<TranslateInfo> info) {
    using Orvane::Platform::HttpUrl;
    auto options =
        Orvane::Platform::HttpOptions::Get(Endpoint + "/translate_a/single?client=gtx&sl=auto&tl=" +
                                           HttpUrl::EscapeDataString(info->targetLang) +
                                           "&dt=t&q=" + HttpUrl::EscapeDataString(info->sourceText));
    options.userAgent = kUserAgent;
    options.timeout = std::chrono::seconds(5);
    std::unique_ptr<Orvane::Platform::HttpRequest> request;
    std::string error;
    try {
        request = Orvane::Platform::HttpRequest::Send(std::move(options));
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (request) {
        co_yield OrlaxEngine::WaitUntil{[&request] { return request->isDone(); }};
        if (request->HasError()) error = request->error();
    }
    std::optional<std::string> text;
    if (error.empty()) {
        text = TranslatedText(request->text());
        if (!text) error = "the answer is not a translation";
    }
    request.reset();
    if (!text) {
        Debug::Log("======  webRequest :" + error);
        Release(info);
        co_return;
    }
    Debug::Log("=====>> Translate OK");
    if (Current != info) co_return;  // reset meanwhile: the answer belongs to no request now
    Debug::Log("=====>>  ret : " + *text);
    info->translateText = *text;
    GameEventManager::Instance().SendEvent("GOOGLE_TRANSLATE_TEXT", {info->id, *text});
    Current = nullptr;
}

}  // namespace ThirdSDK
