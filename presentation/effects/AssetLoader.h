#pragma once
// How presentation classes load and release their assets: counted loads of the asset manager.
// Each user has its own seam (the tag), so a test installs a loader for one of them only.
// Main thread only.
#include <functional>
#include <string_view>

#include "engine/assets/AssetType.h"
#include "resources/IAssetRequest.h"

namespace Framework::Presentation {

namespace detail {
Framework::Asset::AssetRequestPtr ManagerLoad(std::string_view path, const OrlaxEngine::AssetType& type);
Framework::Asset::AssetRequestPtr ManagerLoadAsync(
    std::string_view path, const OrlaxEngine::AssetType& type,
    std::function<void(const Framework::Asset::AssetRequestPtr&)> callback);
void ManagerUnload(std::string_view path);
}  // namespace detail

template <class Tag>
class IAssetLoader {
public:
    using Callback = std::function<void(const Framework::Asset::AssetRequestPtr&)>;
    virtual ~IAssetLoader() = default;
    // Finished on return; null when the path is unknown. Counts one reference.
    virtual Framework::Asset::AssetRequestPtr LoadAsset(std::string_view path,
                                                        const OrlaxEngine::AssetType& type) = 0;
    // Calls back once when finished (possibly inside the call); null and no callback when the
    // path is unknown. Counts one reference.
    virtual Framework::Asset::AssetRequestPtr LoadAssetAsync(std::string_view path,
                                                             const OrlaxEngine::AssetType& type,
                                                             Callback callback) = 0;
    virtual void UnloadAsset(std::string_view path) = 0;

    // The asset manager unless a test installed another loader.
    static IAssetLoader& Current();
    static void SetCurrent(IAssetLoader* assets) noexcept { s_current = assets; }

private:
    static inline IAssetLoader* s_current = nullptr;
};

namespace detail {
template <class Tag>
class ManagerLoader final : public IAssetLoader<Tag> {
public:
    Framework::Asset::AssetRequestPtr LoadAsset(std::string_view path,
                                                const OrlaxEngine::AssetType& type) override {
        return ManagerLoad(path, type);
    }
    Framework::Asset::AssetRequestPtr LoadAssetAsync(std::string_view path,
                                                     const OrlaxEngine::AssetType& type,
                                                     typename IAssetLoader<Tag>::Callback callback) override {
        return ManagerLoadAsync(path, type, std::move(callback));
    }
    void UnloadAsset(std::string_view path) override { ManagerUnload(path); }
};
}  // namespace detail

template <class Tag>
IAssetLoader<Tag>& IAssetLoader<Tag>::Current() {
    static detail::ManagerLoader<Tag> manager;
    return s_current ? *s_current : manager;
}

}  // namespace Framework::Presentation
