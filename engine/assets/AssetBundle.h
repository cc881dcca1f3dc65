#pragma once
// Our asset-bundle container: named entries of bytes, opened from a byte offset inside a
// file. Opening reads and checks the header and index; entry bytes are read on demand and
// checked against their CRC. See docs/asset-bundle-format.md.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetType.h"
#include "engine/objects/Object.h"
#include "engine/runtime/AsyncOperation.h"

namespace OrlaxEngine {

class AssetBundleCreateRequest;
class AssetBundleRequest;

class AssetBundle : public Object {
public:
    // Null (and an error on the console) when the file is missing or the bundle is damaged.
    // A non-zero crc must equal the bundle's crc().
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path, std::uint32_t crc = 0,
                                                     std::uint64_t offset = 0);
    // Completes at the next frame of the current player.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path,
                                                                       std::uint32_t crc = 0,
                                                                       std::uint64_t offset = 0);

    const std::string& path() const { return m_path; }
    std::uint64_t offset() const { return m_offset; }
    std::uint32_t crc() const { return m_indexCrc; }  // covers the index, hence every entry's CRC

    bool Contains(std::string_view name) const;
    std::vector<std::string> GetAllAssetNames() const;  // lower case, in stored order
    // The entry's bytes; nullopt (and an error) when absent, unreadable or damaged.
    std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view name) const;
    std::optional<std::string> LoadText(std::string_view name) const;
    // The typed asset of an entry (engine/assets/Assets.h, docs/asset-records.md): the first object the
    // entry holds that is of the type asked for; later loads give the same objects. Null when the
    // entry is absent or holds no such type, and with an error line when it is damaged or malformed.
    std::shared_ptr<Object> LoadAsset(std::string_view name, const AssetType& type);
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view name) {
        return std::static_pointer_cast<T>(LoadAsset(name, AssetType::Of<T>()));
    }
    // Completes at the next frame of the current player.
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name, const AssetType& type);
    // Names of the scenes this bundle's ".scene" entries registered when it was opened; Unload
    // removes them from the scene manager.
    const std::vector<std::string>& sceneNames() const { return m_sceneNames; }
    // Closes the bundle; afterwards it reads as destroyed and loads fail. With
    // unloadAllLoadedObjects the assets loaded from it are destroyed too.
    void Unload(bool unloadAllLoadedObjects);

    struct Entry {
        std::string name;
        std::uint64_t offset;
        std::uint64_t size;
        std::uint32_t crc;
    };
    // The index in stored order; an entry's bytes begin at dataStart() + offset in the file.
    const std::vector<Entry>& entries() const { return m_entries; }
    std::uint64_t dataStart() const { return m_dataStart; }

private:
    AssetBundle() = default;
    bool Open(const std::string& path, std::uint64_t offset, std::string& error);
    const Entry* FindEntry(std::string_view name) const;
    bool ReadEntry(const Entry& e, char* out) const;
    static void RegisterScenes(const std::shared_ptr<AssetBundle>& bundle);

    std::string m_path;
    std::uint64_t m_offset = 0;
    std::uint64_t m_dataStart = 0;  // absolute file position of the data region
    std::uint32_t m_indexCrc = 0;
    std::vector<Entry> m_entries;  // sorted by name
    // Decoded entries by lower-case name.
    std::unordered_map<std::string, std::vector<std::shared_ptr<Object>>> m_loaded;
    std::vector<std::string> m_sceneNames;
};

class AssetBundleCreateRequest final : public AsyncOperation {
public:
    AssetBundleCreateRequest(std::string path, std::uint32_t crc, std::uint64_t offset)
        : m_path(std::move(path)), m_crc(crc), m_offset(offset) {}
    // Null until done, and after a failed open.
    const std::shared_ptr<AssetBundle>& assetBundle() const { return m_bundle; }

protected:
    bool Step() override;

private:
    std::string m_path;
    std::uint32_t m_crc;
    std::uint64_t m_offset;
    std::shared_ptr<AssetBundle> m_bundle;
};

class AssetBundleRequest final : public AsyncOperation {
public:
    AssetBundleRequest(AssetBundle* bundle, std::string name, AssetType type);
    // Null until done, and when the bundle holds no such asset or was unloaded meanwhile.
    const std::shared_ptr<Object>& asset() const { return m_asset; }

protected:
    bool Step() override;

private:
    std::shared_ptr<detail::Life> m_bundleLife;
    AssetBundle* m_bundle;
    std::string m_name;
    AssetType m_type;
    std::shared_ptr<Object> m_asset;
};

}  // namespace OrlaxEngine
