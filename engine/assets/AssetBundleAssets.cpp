/*
 * Turns bundle entries into live objects: the first load of an entry decodes it into m_loaded, and
 * later loads pick from that list. An entry is decoded whole, so asking a PNG entry for its
 * texture also stores its sprite. A failed read or decode stores nothing, so the next load tries
 * the entry again. The asynchronous form queues a request with the current player, and its single
 * step runs the same LoadAsset.
 */
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Moldel.h"
#include "engine/detail/AssetDecoder.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"

namespace OrlaxEngine {

std::shared_ptr<Object> AssetBundle::LoadAsset(std::string_view name, const AssetType& type) {
    if (!IsAlive()) return nullptr;
    const Entry* e = FindEntry(name);
    if (!e) return nullptr;
    auto it = m_loaded.find(e->name);
    if (it == m_loaded.end()) {
        auto bytes = LoadText(e->name);
        if (!bytes) return nullptr;  // damaged; already reported
        std::string error;
        auto objects = detail::DecodeAsset(e->name, std::move(*bytes), error);
        if (objects.empty()) {
            Debug::LogError("Asset bundle '" + m_path + "': entry '" + e->name + "' is malformed: " + error);
            return nullptr;
        }
        // A plain pointer does not keep the bundle alive, so the bundle's life token goes with it,
        // the same pair an AssetBundleRequest holds.
        for (auto& o : objects)
            if (auto* moldel = dynamic_cast<Moldel*>(o.get())) {
                moldel->m_bundleLife = LifeToken();
                moldel->m_bundle = this;
            }
        it = m_loaded.emplace(e->name, std::move(objects)).first;
    }
    // Stored order decides between several matches; destroyed objects are passed over.
    for (auto& o : it->second)
        if (type.Matches(o.get()) && o->IsAlive()) return o;
    return nullptr;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name,
                                                                const AssetType& type) {
    auto request = std::make_shared<AssetBundleRequest>(this, std::string(name), type);
    Player::Current().AddOperation(request);
    return request;
}

AssetBundleRequest::AssetBundleRequest(AssetBundle* bundle, std::string name, AssetType type)
    : m_bundleLife(bundle ? bundle->LifeToken() : nullptr),
      m_bundle(bundle),
      m_name(std::move(name)),
      m_type(type) {}

bool AssetBundleRequest::Step() {
    // The life token outlives the bundle, so a bundle unloaded or freed meanwhile reads as gone.
    if (m_bundleLife && m_bundleLife->alive.load(std::memory_order_relaxed))
        m_asset = m_bundle->LoadAsset(m_name, m_type);
    return true;
}

}  // namespace OrlaxEngine
