#pragma once
// The player's built-in resources: objects compiled into the player, found by path (without
// extension). The headless player ships none; the host registers them with Add. Also the
// engine's unload of a single asset. Main thread.
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetType.h"
#include "engine/objects/Object.h"
#include "engine/runtime/AsyncOperation.h"

namespace OrlaxEngine {

class ResourceRequest;

class Resources {
public:
    static void Add(std::string path, std::shared_ptr<Object> asset);
    static void Remove(std::string_view path);

    // The object at path when it is of the type asked for, else null.
    static std::shared_ptr<Object> Load(std::string_view path, const AssetType& type);
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(Load(path, AssetType::Of<T>()));
    }
    // Completes at the next frame of the current player.
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path, const AssetType& type);

    // Frees one loaded asset: it reads as destroyed afterwards. Templates, components, scene
    // objects and bundles are refused with an error line (they are freed by their own means).
    static void UnloadAsset(Object* asset);
};

class ResourceRequest final : public AsyncOperation {
public:
    ResourceRequest(std::string path, AssetType type) : m_path(std::move(path)), m_type(type) {}
    const std::shared_ptr<Object>& asset() const { return m_asset; }

protected:
    bool Step() override;

private:
    std::string m_path;
    AssetType m_type;
    std::shared_ptr<Object> m_asset;
};

}  // namespace OrlaxEngine
