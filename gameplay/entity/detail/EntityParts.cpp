/*
 * Turns template requests into live instances and handles them afterwards: placing, easing,
 * pooling, attaching and destroying. MoldelLoads decides whether an answer still counts and passes
 * the request to its place callback; PlaceMoldel makes an instance from such a request, and
 * TakeNamedParts moves the parts it found into the entity's own references. Asset references are
 * counted by hand, so an instance and its path belong together until GiveBack or the pool returns
 * the reference.
 */
#include "gameplay/entity/detail/EntityParts.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "core/logging/CLogger.h"
#include "engine/assets/Moldel.h"
#include "engine/runtime/Debug.h"
#include "resources/AssetManager.h"

namespace Gameplay::Entity::detail {

using Framework::Asset::AssetManager;
using Framework::Asset::AssetRequestPtr;
using OrlaxEngine::Quaternion;
using OrlaxEngine::Transform;
using OrlaxEngine::Vector3;
using OrlaxEngine::Zorvid;

void MoldelLoads::Load(const std::string& path, bool async, OrlaxEngine::Ref<OrlaxEngine::Component> owner,
                       Place place) {
    // Voiding first makes any load in flight stale, and the new ticket is read after that. If a
    // load holds ticket 4, Void moves the counter to 5, and the late answer compares 4 with 5 and
    // returns.
    Void();
    const std::uint64_t ticket = m_ticket;
    // The answer checks the owner before it touches this object, which the owner holds.
    auto answer = [this, ticket, owner, place = std::move(place)](const AssetRequestPtr& request) {
        if (!owner || ticket != m_ticket) return;
        // Cleared before place runs, so that a place which starts another Load keeps the flag that
        // load sets.
        m_pending = false;
        place(request);
    };
    AssetManager& assets = AssetManager::Instance();
    if (!async) {
        AssetRequestPtr request = assets.LoadAsset<OrlaxEngine::Moldel>(path);
        // Done unless the same path is loading asynchronously for someone else: then wait for it.
        if (request && !request->isDone()) {
            m_pending = true;
            request->AddOnFinished(Framework::Asset::AssetRequestCallback(answer));
            return;
        }
        answer(request);
        return;
    }
    m_pending = true;
    // The answer may run inside the call and start a newer load through place. The ticket then
    // differs from this copy, and a false result must not clear the newer load's flag.
    const std::uint64_t before = m_ticket;
    if (!assets.LoadAssetAsync<OrlaxEngine::Moldel>(path, Framework::Asset::AssetRequestCallback(answer)) &&
        before == m_ticket)
        m_pending = false;  // unknown path: no answer comes
}

PlacedMoldel PlaceMoldel(const AssetRequestPtr& request, Transform* parent,
                         std::function<void(Vector3)> onClick) {
    PlacedMoldel placed;
    if (!request || request->hasError()) return placed;
    auto moldel = request->GetAsset<OrlaxEngine::Moldel>();
    if (!moldel) return placed;
    Zorvid* instance = moldel->Instantiate();
    if (!instance) return placed;
    instance->transform()->SetParent(parent, false);
    instance->transform()->SetLocalPosition(Vector3::zero());
    instance->transform()->SetLocalRotation(Quaternion::identity());
    instance->SetActive(true);
    placed.instance = instance;
    if (auto* info = instance->GetComponent<EntityResInfo>()) {
        placed.hasResInfo = true;
        placed.animator = info->animator.Get();
        placed.boxCollider = info->boxcollider.Get();
        placed.relay = info->ColliderCallback.Get();
        if (placed.relay && onClick) placed.relay->OnColliderCallBack.Add(std::move(onClick));
    }
    if (!placed.animator) placed.animator = instance->GetComponentInChildren<OrlaxEngine::Animator>(true);
    return placed;
}

void GiveBack(std::string& path) {
    if (path.empty()) return;
    AssetManager::Instance().UnloadAsset(path);
    path.clear();
}

void DestroyAtOnce(OrlaxEngine::Ref<Zorvid>& obj) {
    if (Zorvid* z = obj.Get()) OrlaxEngine::Object::DestroyImmediate(z);
    obj.Reset();
}

void TakeNamedParts(const PlacedMoldel& placed, OrlaxEngine::Ref<OrlaxEngine::BoxCollider>& boxCollider,
                    OrlaxEngine::Ref<EntityColliderCallback>& relay) {
    // The test is on the component, not on its fields: an EntityResInfo that names no collider
    // still replaces the old one with null.
    if (!placed.hasResInfo) return;
    boxCollider = placed.boxCollider;
    relay = placed.relay;
}

void EasePosition(Transform& t, Vector3 target, float factor) {
    const float f = std::clamp(factor, 0.0f, 1.0f);
    const Vector3 p = t.position();
    t.SetPosition(p + (target - p) * f);
    // Easing alone would leave a remainder. With a factor of 0.5, 0.1 units become 0.05 (squared
    // 0.0025, no snap), then 0.025 (squared 0.000625), which lands on the target.
    if ((t.position() - target).sqrMagnitude() < 0.001f) t.SetPosition(target);
}

void EaseRotation(Transform& t, Quaternion target, float factor) {
    t.SetRotation(Quaternion::Slerp(t.rotation(), target, factor));
    // A quaternion and its negative are the same rotation, hence the absolute value; the cap at 1
    // keeps rounding from pushing acos out of its domain.
    const float d = std::min(std::fabs(Quaternion::Dot(t.rotation(), target)), 1.0f);
    // The angle between the rotations is twice the arc cosine, in degrees. A d of 0.99997 is about
    // 0.89 degrees and snaps, 0.9999 is about 1.6 degrees and does not.
    if (d > 0.999999f || 2.0f * std::acos(d) * 57.29578f < 1.0f) t.SetRotation(target);
}

// The caller receives one reference of path along with the instance, from the pooled entry or from
// the fresh load. Just the front entry is tried: if its object is gone, the call goes on to load
// even when live entries wait behind it.
Zorvid* InstancePool::Take(const std::string& path) {
    if (path.empty()) return nullptr;
    auto& queue = m_queues[path];
    if (!queue.empty()) {
        OrlaxEngine::Ref<Zorvid> entry = queue.front();
        queue.pop_front();
        if (Zorvid* alive = entry.Get()) return alive;
        // Destroyed elsewhere: its reference is still ours to give back.
        AssetManager::Instance().UnloadAsset(path);
    }
    AssetRequestPtr request = AssetManager::Instance().LoadAsset<OrlaxEngine::Moldel>(path);
    if (!request) return nullptr;
    if (request->hasError()) {
        Framework::Log::CLogger::LogError(request->error());
        return nullptr;
    }
    auto moldel = request->GetAsset<OrlaxEngine::Moldel>();
    Zorvid* instance = moldel ? moldel->Instantiate() : nullptr;
    if (!instance) {
        AssetManager::Instance().UnloadAsset(path);
        return nullptr;
    }
    OrlaxEngine::Object::DontDestroyOnLoad(instance);
    return instance;
}

void InstancePool::Put(const std::string& path, Zorvid* instance) {
    if (path.empty()) return;
    m_queues[path].push_back(instance);
}

void InstancePool::DestroyEntries(const std::string& path, std::deque<OrlaxEngine::Ref<Zorvid>>& queue) {
    // Taken out first: a destroyed instance's own scripts may call back into the pool.
    std::deque<OrlaxEngine::Ref<Zorvid>> entries;
    entries.swap(queue);
    for (auto& entry : entries) {
        if (Zorvid* z = entry.Get()) OrlaxEngine::Object::DestroyImmediate(z);
        AssetManager::Instance().UnloadAsset(path);
    }
}

void InstancePool::DestroyQueue(const std::string& path) {
    if (auto it = m_queues.find(path); it != m_queues.end()) DestroyEntries(path, it->second);
}

void InstancePool::DestroyAll() {
    // Moving the map out keeps this loop valid if a destroyed instance's scripts call Put; what
    // they add lands in the emptied member and stays pooled.
    auto queues = std::move(m_queues);
    m_queues.clear();
    for (auto& [path, queue] : queues) DestroyEntries(path, queue);
}

void Attach(Zorvid& instance, Transform* handleTransRoot, const std::string& handleTransPath,
            Vector3 localPosition, Quaternion localRotation) {
    Transform* parent = nullptr;
    if (handleTransRoot)
        parent = handleTransPath.empty() ? handleTransRoot : handleTransRoot->Find(handleTransPath);
    instance.transform()->SetParent(parent, false);
    instance.transform()->SetLocalPosition(localPosition);
    instance.transform()->SetLocalRotation(localRotation);
}

void CrossFade(OrlaxEngine::Animator& animator, int stateHash, float normalizedTransitionDuration, int layer,
               float normalizedTimeOffset) {
    if (const auto& controller = animator.runtimeAnimatorController) {
        // The cross-fade below takes a state name, so the hash is resolved by hashing the
        // controller's names; the first match wins. An animator with no controller ends in the
        // warning too.
        for (const std::string& state : controller->states) {
            if (OrlaxEngine::Animator::StringToHash(state) != stateHash) continue;
            animator.CrossFade(state, normalizedTransitionDuration, layer, normalizedTimeOffset);
            return;
        }
    }
    OrlaxEngine::Debug::LogWarning("Animator.CrossFade: State could not be found");
}

}  // namespace Gameplay::Entity::detail
