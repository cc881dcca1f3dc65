/*
 * Both ways of loading add a resource reference for the path before they ask the loader, so the
 * count already stands when a callback runs inside the call. A load that ends without a clip is
 * meant to go through ClipArrived, which gives that one reference back. Without a current
 * AudioManager the counting is skipped and the load still goes ahead.
 */
#include "presentation/detail/ClipRequests.h"

#include "engine/runtime/Debug.h"
#include "presentation/audio/AudioAssets.h"
#include "presentation/audio/AudioManager.h"

namespace Framework::Audio::detail {

namespace {
void Count(const std::string& path) {
    if (AudioManager* manager = AudioManager::Current()) manager->AddResRef(path);
}
}  // namespace

void RequestClipAsync(const std::string& path, const std::shared_ptr<char>& life, const unsigned* current,
                      ClipHandler done) {
    Count(path);
    auto request =
        IAudioAssets::Current().LoadAssetAsync(path, OrlaxEngine::AssetType::Of<OrlaxEngine::AudioClip>(),
                                               [life = std::weak_ptr<char>(life), current, serial = *current,
                                                done](const Framework::Asset::AssetRequestPtr& r) {
                                                   // The life check has to come first, because current
                                                   // may point into an owner that is already gone. A
                                                   // request made at serial 3 is dropped if the counter
                                                   // reads 4 when it finishes.
                                                   if (life.expired() || *current != serial || !r) return;
                                                   done(r->path(), r->GetAsset<OrlaxEngine::AudioClip>());
                                               });
    // A null request never calls back, so the failure is reported here, before this function
    // returns.
    if (!request) done(path, nullptr);
}

std::shared_ptr<OrlaxEngine::AudioClip> LoadClip(const std::string& path) {
    Count(path);
    auto request =
        IAudioAssets::Current().LoadAsset(path, OrlaxEngine::AssetType::Of<OrlaxEngine::AudioClip>());
    return request ? request->GetAsset<OrlaxEngine::AudioClip>() : nullptr;
}

bool ClipArrived(const std::string& path, const std::shared_ptr<OrlaxEngine::AudioClip>& clip) {
    if (clip) return true;
    if (AudioManager* manager = AudioManager::Current()) manager->ReduceResRef(path);
    OrlaxEngine::Debug::LogError("Load Audio Failed : " + path);
    return false;
}

}  // namespace Framework::Audio::detail
