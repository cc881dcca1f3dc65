#pragma once
// The process-wide loader of pictures that are not in the installed resources (avatars,
// banners): sprites kept in memory (a bounded table), PNG files cached in the data folder under
// the hash of their address, and any number of callers waiting for one address. Main thread.
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects/Component.h"
#include "engine/runtime/Routine.h"

namespace OrlaxEngine {
class Sprite;
}

namespace UI {

class AsyncImageDownload : public OrlaxEngine::Component {
public:
    using Sprite = std::shared_ptr<OrlaxEngine::Sprite>;
    using Callback = std::function<void(int result, const Sprite& sprite)>;
    // Tells whether a waiting callback is the one a caller withdraws (the scripts compare functions).
    using CallbackMatch = std::function<bool(const Callback&, const void* tag)>;

    static constexpr const char* OBJECT_NAME = "AsyncImageDownload";
    // Sprites kept in memory; the least recently asked for goes first.
    std::size_t memoryCapacity = 256;

    static AsyncImageDownload& Instance();
    static AsyncImageDownload& GetInstance() { return Instance(); }
    // Forgets the instance (its object is destroyed); tests and shutdown.
    static void DestroyInstance();

    bool Init();
    // The data folder + "/ImageCache/".
    static std::string path();
    // 32-bit hash of the address's UTF-16 units: the key of memory entries and cache files.
    static std::int32_t GetCodeByUrl(std::string_view url);

    // The callback runs once, possibly before the call returns: (1, sprite) or (2..4, none).
    // tag identifies the callback for RemoveListener (the scripts pass their function).
    void GetImageAsync(const std::string& url, Callback callback, const void* tag = nullptr);
    void RemoveListener(const std::string& url, const void* tag);
    void RemoveListener(std::int32_t code, const void* tag);
    // The in-memory sprite only (the disk cache is not read); by url it must be that address's.
    Sprite GetImageFromCache(std::int32_t code) const;
    Sprite GetImageFromCache(const std::string& url) const;
    void ClearCache();
    int GetCacheCount() const;

    static std::string CacheFile(std::int32_t code);

protected:
    void OnDestroy() override;

private:
    struct Waiter {
        std::string url;
        Callback callback;
        const void* tag;
    };
    struct Loaded {
        std::string url;
        Sprite sprite;
    };
    struct InFlight {
        std::string url;
        OrlaxEngine::Coroutine routine;
    };

    void Start(std::int32_t code, const std::string& url);
    OrlaxEngine::Routine Download(std::string url, std::int32_t code);
    OrlaxEngine::Routine LocalLoad(std::string url, std::int32_t code);
    void Store(std::int32_t code, const std::string& url, Sprite sprite);
    void Complete(std::int32_t code, const std::string& url, int result);
    const Loaded* Find(std::int32_t code) const;

    std::map<std::int32_t, Loaded> m_dicHeadSpr;
    std::list<std::int32_t> m_recent;  // most recent first
    std::map<std::int32_t, std::vector<Waiter>> m_requestDict;
    std::map<std::int32_t, InFlight> m_coDict;

    static inline AsyncImageDownload* _instance = nullptr;
};

}  // namespace UI
