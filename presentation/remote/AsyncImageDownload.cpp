/*
 * Loads pictures by address and answers the waiting callbacks with a sprite or a failure code.
 * GetImageAsync queues the caller, then answers from memory, joins a load in flight or starts one:
 * LocalLoad when a cache file exists, else Download, which LocalLoad also falls back to. On
 * success both run Store and then Complete, in that order, because Complete takes the sprite from
 * the memory table. The tables are keyed by a 32-bit hash that two addresses may share, so the
 * full address is compared before a waiter is given a sprite.
 */
#include "presentation/remote/AsyncImageDownload.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "engine/assets/Assets.h"
#include "engine/objects/Object.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Texture.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"
#include "engine/ui/Font.h"
#include "net/WebRequest.h"
#include "presentation/remote/PngText.h"
#include "presentation/remote/RemotePicture.h"

namespace UI {

using OrlaxEngine::Debug;
using Orvane::Network::WebRequest;
namespace fs = std::filesystem;

namespace {

// The address is kept inside each cache file (a PNG text chunk), so a file whose hash another
// address shares is never shown for the wrong one.
using detail::kUrlKeyword;
using detail::TextOf;
using detail::WithText;

std::string FileUrl(const std::string& file) {
    return (file.starts_with('/') ? "file://" : "file:///") + file;
}

}  // namespace

AsyncImageDownload& AsyncImageDownload::Instance() {
    if (!_instance) {
        OrlaxEngine::Zorvid* go = OrlaxEngine::Zorvid::Create(OBJECT_NAME);
        OrlaxEngine::Object::DontDestroyOnLoad(go);
        _instance = go->AddComponent<AsyncImageDownload>();
        _instance->Init();
    }
    return *_instance;
}

void AsyncImageDownload::DestroyInstance() {
    if (!_instance) return;
    AsyncImageDownload* instance = _instance;
    // Cleared before the destroy, so Instance makes a fresh loader even if called while this one
    // goes down.
    _instance = nullptr;
    OrlaxEngine::Object::DestroyImmediate(instance->zorvid());
}

void AsyncImageDownload::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

// Returns true even when the folder can't be made; pictures are then still kept in memory.
bool AsyncImageDownload::Init() {
    std::error_code ec;
    fs::create_directories(path(), ec);
    if (ec) Debug::LogWarning("cannot make the image cache folder " + path() + ": " + ec.message());
    return true;
}

std::string AsyncImageDownload::path() {
    return OrlaxEngine::Application::persistentDataPath() + "/ImageCache/";
}

std::string AsyncImageDownload::CacheFile(std::int32_t code) {
    return path() + std::to_string(code) + ".png";
}

// The result names the cache files, so a change here would orphan those already on disk. Units at
// even places feed h1, those at odd places h2, and a zero unit ends the hash. For the single
// letter a (97), h1 is (5381 * 33) ^ 97 = 177604 and h2 stays 5381.
std::int32_t AsyncImageDownload::GetCodeByUrl(std::string_view url) {
    std::vector<std::uint16_t> units;
    for (char32_t c : OrlaxEngine::Font::Decode(url)) {
        if (c >= 0x10000) {
            // For example, U+1F600 splits into 0xD83D and 0xDE00.
            units.push_back(static_cast<std::uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(c));
        }
    }
    std::uint32_t h1 = 5381, h2 = 5381;
    for (std::size_t i = 0; i < units.size() && units[i] != 0; i += 2) {
        h1 = (h1 * 33u) ^ units[i];
        if (i + 1 >= units.size() || units[i + 1] == 0) break;
        h2 = (h2 * 33u) ^ units[i + 1];
    }
    return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

const AsyncImageDownload::Loaded* AsyncImageDownload::Find(std::int32_t code) const {
    auto it = m_dicHeadSpr.find(code);
    return it == m_dicHeadSpr.end() ? nullptr : &it->second;
}

AsyncImageDownload::Sprite AsyncImageDownload::GetImageFromCache(std::int32_t code) const {
    const Loaded* loaded = Find(code);
    return loaded ? loaded->sprite : nullptr;
}

AsyncImageDownload::Sprite AsyncImageDownload::GetImageFromCache(const std::string& url) const {
    const Loaded* loaded = Find(GetCodeByUrl(url));
    return loaded && loaded->url == url ? loaded->sprite : nullptr;
}

void AsyncImageDownload::GetImageAsync(const std::string& url, Callback callback, const void* tag) {
    const std::int32_t code = GetCodeByUrl(url);
    // Queued before the lookup, so that a memory hit is answered by Complete just like a finished
    // load.
    m_requestDict[code].push_back({url, std::move(callback), tag});
    if (const Loaded* loaded = Find(code); loaded && loaded->url == url) {
        m_recent.remove(code);
        m_recent.push_front(code);
        Complete(code, url, 1);
        return;
    }
    if (m_coDict.contains(code)) return;  // the load in flight (or the next one) answers it
    Start(code, url);
}

void AsyncImageDownload::Start(std::int32_t code, const std::string& url) {
    InFlight& flight = m_coDict[code];
    // Complete compares this address before it removes the entry, so a load for another address
    // with the same hash stays listed.
    flight.url = url;
    std::error_code ec;
    // Only the file's existence is tested here; LocalLoad checks whose picture it holds.
    const bool cached = fs::is_regular_file(CacheFile(code), ec);
    flight.routine = StartCoroutine(cached ? LocalLoad(url, code) : Download(url, code));
}

void AsyncImageDownload::RemoveListener(const std::string& url, const void* tag) {
    RemoveListener(GetCodeByUrl(url), tag);
}

// Matches on the tag alone, so a null tag removes the waiters that were added without one. The
// load itself goes on and can still fill the caches.
void AsyncImageDownload::RemoveListener(std::int32_t code, const void* tag) {
    auto it = m_requestDict.find(code);
    if (it == m_requestDict.end()) return;
    std::erase_if(it->second, [tag](const Waiter& w) { return w.tag == tag; });
}

// Replaces an entry of another address with the same hash, and takes the code out of m_recent
// first so that it is listed once.
void AsyncImageDownload::Store(std::int32_t code, const std::string& url, Sprite sprite) {
    m_dicHeadSpr[code] = {url, std::move(sprite)};
    m_recent.remove(code);
    m_recent.push_front(code);
    // At least one entry stays even with a capacity of 0, because Complete still has to find the
    // sprite just stored.
    while (m_recent.size() > std::max<std::size_t>(memoryCapacity, 1)) {
        m_dicHeadSpr.erase(m_recent.back());
        m_recent.pop_back();
    }
}

namespace {

AsyncImageDownload::Sprite SpriteOf(OrlaxEngine::DecodedImage&& image) {
    auto texture = std::make_shared<OrlaxEngine::Texture2D>(2, 2);
    // The rect below must be taken after Adopt, since the texture is created at 2 by 2.
    texture->Adopt(std::move(image));
    return OrlaxEngine::Sprite::Create(
        texture,
        OrlaxEngine::Rect(0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)),
        {0, 0});
}

}  // namespace

OrlaxEngine::Routine AsyncImageDownload::Download(std::string url, std::int32_t code) {
    auto request = WebRequest::Get(url);
    co_yield request->SendWebRequest();
    if (request->result() != WebRequest::Result::Success) {
        Complete(code, url, static_cast<int>(request->result()));
        co_return;
    }
    const auto picture = RemotePicture::Decode(request->data(), RemotePicture::Encode::Png);
    request.reset();
    co_yield picture->Ready();
    if (!picture->ok) {
        Complete(code, url, static_cast<int>(WebRequest::Result::DataProcessingError));
        co_return;
    }
    // A failed write only costs the next process a download.
    const std::vector<std::uint8_t> png = WithText(std::move(picture->png), kUrlKeyword, url);
    const std::string file = CacheFile(code);
    // Written under a temporary name and renamed when complete, so that Start doesn't find a
    // half-written file under the final name.
    const std::string temp = file + ".part";
    bool written = false;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        out.close();
        written = static_cast<bool>(out);
    }
    std::error_code ec;
    if (written) fs::rename(temp, file, ec);
    if (!written || ec) {
        Debug::LogWarning("cannot write the image cache file " + file);
        if (written) fs::remove(temp, ec);
    }
    Store(code, url, SpriteOf(std::move(picture->image)));
    Complete(code, url, 1);
}

OrlaxEngine::Routine AsyncImageDownload::LocalLoad(std::string url, std::int32_t code) {
    const std::string file = CacheFile(code);
    auto request = WebRequest::Get(FileUrl(file));
    co_yield request->SendWebRequest();
    std::shared_ptr<RemotePicture> picture;
    // A stamp for another address fails here before any decoding and leaves picture null.
    if (request->result() == WebRequest::Result::Success && TextOf(request->data(), kUrlKeyword) == url) {
        picture = RemotePicture::Decode(request->data(), RemotePicture::Encode::None);
        request.reset();
        co_yield picture->Ready();
    }
    if (!picture || !picture->ok) {
        // Damaged, unreadable or another address's: fetch it again in place of the file.
        std::error_code ec;
        fs::remove(file, ec);
        // The entry in m_coDict keeps its address and gets a new routine, so requests made
        // meanwhile still join this load.
        m_coDict[code].routine = StartCoroutine(Download(url, code));
        co_return;
    }
    Store(code, url, SpriteOf(std::move(picture->image)));
    Complete(code, url, 1);
}

// Answers the waiters of this address, then turns to those left under the same hash. A sprite goes
// out only with result 1 and a memory entry for the same address.
void AsyncImageDownload::Complete(std::int32_t code, const std::string& url, int result) {
    if (auto flight = m_coDict.find(code); flight != m_coDict.end() && flight->second.url == url)
        m_coDict.erase(flight);
    const Loaded* loaded = Find(code);
    const Sprite sprite = result == 1 && loaded && loaded->url == url ? loaded->sprite : nullptr;
    // Waiters are moved out before the callbacks run, since a callback may call GetImageAsync or
    // RemoveListener and change the list.
    std::vector<Waiter> heard;
    if (auto it = m_requestDict.find(code); it != m_requestDict.end()) {
        auto& waiters = it->second;
        for (auto w = waiters.begin(); w != waiters.end();) {
            if (w->url == url) {
                heard.push_back(std::move(*w));
                w = waiters.erase(w);
            } else {
                ++w;
            }
        }
    }
    for (const Waiter& w : heard)
        if (w.callback) w.callback(result, sprite);
    // Waiters of another address with the same hash get their own load next.
    if (auto it = m_requestDict.find(code);
        it != m_requestDict.end() && !it->second.empty() && !m_coDict.contains(code)) {
        // A copy, because the nested Complete erases the waiter that holds this string.
        const std::string next = it->second.front().url;
        if (const Loaded* other = Find(code); other && other->url == next)
            Complete(code, next, 1);
        else
            Start(code, next);
    }
}

// Empties the disk cache only; sprites in memory stay, so GetImageAsync still answers from them.
void AsyncImageDownload::ClearCache() {
    std::error_code ec;
    if (!fs::exists(path(), ec)) return;
    fs::remove_all(path(), ec);
    fs::create_directories(path(), ec);
}

// Counts the files directly in the folder, whatever their extension; a missing folder gives 0.
int AsyncImageDownload::GetCacheCount() const {
    std::error_code ec;
    if (!fs::is_directory(path(), ec)) return 0;
    int n = 0;
    for (const auto& entry : fs::directory_iterator(path(), ec))
        if (entry.is_regular_file(ec)) ++n;
    return n;
}

}  // namespace UI
