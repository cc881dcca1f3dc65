#pragma once
// Text translations against the web translation endpoint, one at a time in queue order; each
// result is posted as "GOOGLE_TRANSLATE_TEXT" (id, text). The component drives the queue once
// per frame; the queue and the ids are process-wide. Main thread.
#include <deque>
#include <memory>
#include <string>

#include "engine/objects/Component.h"
#include "engine/runtime/Routine.h"

namespace ThirdSDK {

struct TranslateInfo {
    int id = 0;
    std::string targetLang;
    std::string sourceText;
    std::string translateText;  // empty until the result arrives
};

class TranslateUtil : public OrlaxEngine::Component {
public:
    static inline bool isEnable = true;
    static inline TranslateUtil* Instance = nullptr;
    static inline int TranslateID = 0;  // the last id handed out
    static inline std::shared_ptr<TranslateInfo> Current;
    static inline std::deque<std::shared_ptr<TranslateInfo>> translateTask;
    // Scheme and host of the translation endpoint.
    static inline std::string Endpoint = "https://translate.googleapis.com";

    // Queues a request and returns its id (from 1 after a Reset). "auto" is the device language.
    static int TranslateProcess(const std::string& sourceText, const std::string& targetLang);
    static void SetEnable(bool enable);
    // Forgets the queue and the request in flight; a late answer to that request is dropped.
    static void Reset();
    static std::string GetLocalLang();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    OrlaxEngine::Routine Request(std::shared_ptr<TranslateInfo> info);
};

}  // namespace ThirdSDK
