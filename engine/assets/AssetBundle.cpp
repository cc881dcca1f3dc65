/*
 * Opens a bundle file, checks its header and index, and then serves entries by name. The index
 * stays in memory while entry data is read from disk on request and checked against its own
 * checksum, so damage there shows up at the read and not when the index is checked. Loading also
 * parses the scene entries and registers them by name. Unload takes those scenes back and marks
 * the bundle dead, after which lookups find nothing.
 */
#include "engine/assets/AssetBundle.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/assets/Moldel.h"
#include "engine/detail/BundleFormat.h"
#include "engine/detail/Crc32.h"
#include "engine/detail/EngineComponents.h"
#include "engine/objects/SceneManager.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"

namespace OrlaxEngine {

namespace bundle = detail::bundle;

// Returns null on failure, after logging. A crc of 0 skips the comparison; otherwise it must equal
// the checksum of the index, which itself holds the checksum of each entry. Scenes are registered
// last, because that needs a shared pointer and an index that has passed its checks.
std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, std::uint32_t crc,
                                                       std::uint64_t offset) {
    std::shared_ptr<AssetBundle> b(new AssetBundle());
    std::string error;
    if (b->Open(path, offset, error) && crc != 0 && crc != b->m_indexCrc) error = "CRC mismatch";
    if (!error.empty()) {
        Debug::LogError("Unable to open asset bundle '" + path + "' at offset " + std::to_string(offset) +
                        ": " + error);
        return nullptr;
    }
    b->SetName(std::filesystem::path(path).filename().string());
    RegisterScenes(b);
    return b;
}

void AssetBundle::RegisterScenes(const std::shared_ptr<AssetBundle>& bundle) {
    for (const Entry& e : bundle->m_entries) {
        const std::string_view ext = ".scene";
        if (e.name.size() <= ext.size() || !e.name.ends_with(ext)) continue;
        auto text = bundle->LoadText(e.name);
        if (!text) continue;  // damaged; already reported
        std::string error;
        auto scene = SceneRecord::Parse(*text, error);
        if (!scene) {
            Debug::LogError("Asset bundle '" + bundle->m_path + "': entry '" + e.name +
                            "' is malformed: " + error);
            continue;
        }
        // An entry levels/intro.scene whose record has no name is registered as intro.
        std::string name = scene->name;
        if (name.empty()) name = std::filesystem::path(e.name).stem().string();
        // The first registration keeps the name, so unloading this bundle never takes away a
        // scene another bundle or the game registered.
        if (SceneManager::IsSceneRegistered(name)) {
            Debug::LogError("Asset bundle '" + bundle->m_path + "': entry '" + e.name + "': scene '" + name +
                            "' is already registered, entry ignored");
            continue;
        }
        // The weak reference keeps a registered scene from holding its bundle in memory. The lock
        // keeps the bundle alive while the scene builds, and a bundle that is gone or unloaded
        // gives a null scope.
        SceneManager::RegisterScene(name, [scene, from = std::weak_ptr<AssetBundle>(bundle)](Scene s) {
            auto held = from.lock();
            detail::SceneBundleScope assets(held && held->IsAlive() ? held.get() : nullptr);
            scene->Build(s);
        });
        bundle->m_sceneNames.push_back(std::move(name));
    }
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path,
                                                                         std::uint32_t crc,
                                                                         std::uint64_t offset) {
    auto request = std::make_shared<AssetBundleCreateRequest>(path, crc, offset);
    Player::Current().AddOperation(request);
    return request;
}

// The whole load, scene parsing included, runs in this one call. A failed load also finishes the
// request, with a null bundle.
bool AssetBundleCreateRequest::Step() {
    m_bundle = AssetBundle::LoadFromFile(m_path, m_crc, m_offset);
    return true;
}

// Fills in error and returns false at the first problem. Members are set only once all the checks
// have passed, so a failed call leaves the object as it was.
bool AssetBundle::Open(const std::string& path, std::uint64_t offset, std::string& error) {
    std::error_code ec;
    const std::uint64_t fileSize = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "file not found";
        return false;
    }
    // The first test guards the subtraction, which is unsigned and would wrap for an offset past
    // the end.
    if (offset > fileSize || fileSize - offset < bundle::kHeaderSize) {
        error = "truncated header";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    char header[bundle::kHeaderSize];
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in.read(header, sizeof header)) {
        error = "unreadable header";
        return false;
    }
    if (!std::equal(header, header + 8, bundle::kMagic)) {
        error = "not an asset bundle";
        return false;
    }
    const auto version = static_cast<std::uint32_t>(bundle::GetLE(header + 8, 4));
    const auto count = bundle::GetLE(header + 12, 4);
    const auto indexSize = bundle::GetLE(header + 16, 4);
    const auto indexCrc = static_cast<std::uint32_t>(bundle::GetLE(header + 20, 4));
    const auto dataSize = bundle::GetLE(header + 24, 8);
    const std::uint64_t available = fileSize - offset - bundle::kHeaderSize;
    if (version != bundle::kVersion) {
        error = "unsupported version " + std::to_string(version);
        return false;
    }
    // Each size is compared with what is left, so sums cannot overflow: with 1000 bytes available
    // and an index of 200, a dataSize of 801 fails. Bounding count by the index size keeps the
    // reserve below from asking for more records than the index could hold.
    if (indexSize > bundle::kMaxIndexSize || indexSize > available || dataSize > available - indexSize ||
        count > indexSize / bundle::kMinRecordSize) {
        error = "sizes exceed the file";
        return false;
    }
    std::string index(static_cast<std::size_t>(indexSize), '\0');
    if (!in.read(index.data(), static_cast<std::streamsize>(index.size()))) {
        error = "unreadable index";
        return false;
    }
    if (detail::Crc32(index.data(), index.size()) != indexCrc) {
        error = "index checksum mismatch";
        return false;
    }
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    std::size_t pos = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (index.size() - pos < 2) break;
        std::size_t len = static_cast<std::size_t>(bundle::GetLE(index.data() + pos, 2));
        // A record is 2 bytes of length, the name, then 20 bytes of offset, size and checksum, so
        // a 5-byte name takes 27. Leaving the loop early is caught afterwards by the count test.
        if (len == 0 || len > bundle::kMaxNameLength || index.size() - pos - 2 < len + 20) break;
        Entry e;
        e.name.assign(index.data() + pos + 2, len);
        // Lookups fold the requested name, so a stored name that is not in folded form could never
        // be found.
        if (bundle::FoldName(e.name) != e.name) {
            error = "entry name '" + e.name + "' is not lower case";
            return false;
        }
        const char* p = index.data() + pos + 2 + len;
        e.offset = bundle::GetLE(p, 8);
        e.size = bundle::GetLE(p + 8, 8);
        e.crc = static_cast<std::uint32_t>(bundle::GetLE(p + 16, 4));
        if (e.offset > dataSize || e.size > dataSize - e.offset) {
            error = "entry '" + e.name + "' lies outside the data";
            return false;
        }
        entries.push_back(std::move(e));
        pos += 2 + len + 20;
    }
    if (entries.size() != count || pos != index.size()) {
        error = "malformed index";
        return false;
    }
    // FindEntry uses a binary search and needs strictly rising names, in this same string order.
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (!(entries[i - 1].name < entries[i].name)) {
            error = "index not sorted or names repeated";
            return false;
        }
    m_path = path;
    m_offset = offset;
    m_dataStart = offset + bundle::kHeaderSize + indexSize;
    m_indexCrc = indexCrc;
    m_entries = std::move(entries);
    return true;
}

// The pointer leads into m_entries and is void once Unload clears them.
const AssetBundle::Entry* AssetBundle::FindEntry(std::string_view name) const {
    std::string key = bundle::FoldName(name);
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), key,
                               [](const Entry& e, const std::string& k) { return e.name < k; });
    return it != m_entries.end() && it->name == key ? &*it : nullptr;
}

bool AssetBundle::Contains(std::string_view name) const {
    return IsAlive() && FindEntry(name) != nullptr;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    if (!IsAlive()) return names;
    names.reserve(m_entries.size());
    for (auto& e : m_entries) names.push_back(e.name);
    return names;
}

// The caller's buffer must hold e.size bytes, and may be partly overwritten when this fails. The
// file is opened anew for each read, so it must stay in place while the bundle is used.
bool AssetBundle::ReadEntry(const Entry& e, char* out) const {
    std::ifstream in(m_path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(m_dataStart + e.offset));
    if (!in.read(out, static_cast<std::streamsize>(e.size))) return false;
    return detail::Crc32(out, static_cast<std::size_t>(e.size)) == e.crc;
}

// An unloaded bundle or an unknown name gives nullopt silently; only a damaged entry is logged.
std::optional<std::vector<std::uint8_t>> AssetBundle::LoadBytes(std::string_view name) const {
    if (!IsAlive()) return std::nullopt;
    const Entry* e = FindEntry(name);
    if (!e) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(e->size));
    if (!ReadEntry(*e, reinterpret_cast<char*>(bytes.data()))) {
        Debug::LogError("Asset bundle '" + m_path + "': entry '" + e->name + "' is damaged");
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::string> AssetBundle::LoadText(std::string_view name) const {
    if (!IsAlive()) return std::nullopt;
    const Entry* e = FindEntry(name);
    if (!e) return std::nullopt;
    std::string text(static_cast<std::size_t>(e->size), '\0');
    if (!ReadEntry(*e, text.data())) {
        Debug::LogError("Asset bundle '" + m_path + "': entry '" + e->name + "' is damaged");
        return std::nullopt;
    }
    return text;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    for (const std::string& name : m_sceneNames) SceneManager::UnregisterScene(name);
    m_sceneNames.clear();
    // Entries are handed out as copies, so nothing loaded from the bundle refers back to it.
    m_entries.clear();
    // Moved out first, so that code run by the destruction below does not meet or change the list
    // being walked.
    auto loaded = std::move(m_loaded);
    m_loaded.clear();
    // With false the loaded objects are not destroyed here; the bundle just forgets them.
    if (unloadAllLoadedObjects)
        for (auto& [name, objects] : loaded)
            for (auto& o : objects) Object::DestroyImmediate(o.get());
    MarkDestroyed();
}

}  // namespace OrlaxEngine
