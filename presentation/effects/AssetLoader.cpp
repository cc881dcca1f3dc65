/*
 * These functions forward to the one AssetManager instance and are what ManagerLoader calls for
 * every tag. Keeping them out of the template means its header needs only the request interface,
 * not the manager itself. Each load should be matched by one unload.
 */
#include "presentation/effects/AssetLoader.h"

#include "resources/AssetManager.h"

namespace Framework::Presentation::detail {

Framework::Asset::AssetRequestPtr ManagerLoad(std::string_view path, const OrlaxEngine::AssetType& type) {
    return Framework::Asset::AssetManager::Instance().LoadAsset(path, type, false);
}

Framework::Asset::AssetRequestPtr ManagerLoadAsync(
    std::string_view path, const OrlaxEngine::AssetType& type,
    std::function<void(const Framework::Asset::AssetRequestPtr&)> callback) {
    return Framework::Asset::AssetManager::Instance().LoadAssetAsync(
        path, type, Framework::Asset::AssetRequestCallback(std::move(callback)), false);
}

void ManagerUnload(std::string_view path) {
    Framework::Asset::AssetManager::Instance().UnloadAsset(path);
}

}  // namespace Framework::Presentation::detail
