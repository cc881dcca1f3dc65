#pragma once
// What the fish entity and the entity controller share: main-template loads that a newer load,
// an unload or the entity's end voids, placing a template instance and reading its parts, the
// per-frame easing toward a placement, and pools of template instances per asset path.
// Main thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/physics/BoxCollider.h"
#include "gameplay/entity/EntityComponents.h"
#include "resources/IAssetRequest.h"

namespace Gameplay::Entity::detail {

// Main-template loads of one entity. Every load holds a ticket; Void makes the answer of the
// load in flight stale, so it neither places a template whose reference was given back nor
// reaches an entity that is gone.
class MoldelLoads {
public:
    using Place = std::function<void(const Framework::Asset::AssetRequestPtr&)>;

    // place runs with the request (null when the path is unknown) at once for a synchronous or
    // already finished load, else when the load ends, unless voided or the owner is gone.
    void Load(const std::string& path, bool async, OrlaxEngine::Ref<OrlaxEngine::Component> owner,
              Place place);
    void Void() {
        ++m_ticket;
        m_pending = false;
    }
    bool pending() const { return m_pending; }

private:
    std::uint64_t m_ticket = 0;
    bool m_pending = false;
};

// A placed main template: the instance under its parent at the local origin, active, and what
// its root's EntityResInfo names.
struct PlacedMoldel {
    OrlaxEngine::Zorvid* instance = nullptr;
    bool hasResInfo = false;
    OrlaxEngine::Animator* animator = nullptr;  // the named one, else the first in the hierarchy
    OrlaxEngine::BoxCollider* boxCollider = nullptr;
    EntityColliderCallback* relay = nullptr;
};
// Null instance for an absent, failed or empty request. The relay, when named, gets onClick.
PlacedMoldel PlaceMoldel(const Framework::Asset::AssetRequestPtr& request, OrlaxEngine::Transform* parent,
                         std::function<void(OrlaxEngine::Vector3)> onClick);

// Gives one reference of path back to the asset manager and empties it; nothing when empty.
void GiveBack(std::string& path);
// Destroys the object at once (when it still exists) and forgets it.
void DestroyAtOnce(OrlaxEngine::Ref<OrlaxEngine::Zorvid>& obj);
// What the root's EntityResInfo named replaces the entity's collider and relay; without one
// they stay as they were.
void TakeNamedParts(const PlacedMoldel& placed, OrlaxEngine::Ref<OrlaxEngine::BoxCollider>& boxCollider,
                    OrlaxEngine::Ref<EntityColliderCallback>& relay);

// One frame of easing: the position covers the factor of the remainder (clamped to [0, 1]) and
// lands on the target once within a squared distance of 0.001; the rotation turns by the
// spherical interpolation and lands on the target within 1 degree.
void EasePosition(OrlaxEngine::Transform& t, OrlaxEngine::Vector3 target, float factor);
void EaseRotation(OrlaxEngine::Transform& t, OrlaxEngine::Quaternion target, float factor);

// Hidden template instances per asset path, oldest first; each entry holds one reference of its
// path, given back when the entry is destroyed, also when its object died elsewhere.
class InstancePool {
public:
    // A pooled instance, else a new one of a synchronous load (kept across scene loads); null
    // when none could be had.
    OrlaxEngine::Zorvid* Take(const std::string& path);
    // Appends the instance to its path's queue as it is (no deactivation, no detaching).
    void Put(const std::string& path, OrlaxEngine::Zorvid* instance);
    // Destroys every entry of the path's queue and empties it.
    void DestroyQueue(const std::string& path);
    void DestroyAll();

    const std::map<std::string, std::deque<OrlaxEngine::Ref<OrlaxEngine::Zorvid>>, std::less<>>& queues()
        const {
        return m_queues;
    }

private:
    static void DestroyEntries(const std::string& path,
                               std::deque<OrlaxEngine::Ref<OrlaxEngine::Zorvid>>& queue);
    std::map<std::string, std::deque<OrlaxEngine::Ref<OrlaxEngine::Zorvid>>, std::less<>> m_queues;
};

// Parents the instance (none: a root object; a path naming no descendant: none) and places it.
void Attach(OrlaxEngine::Zorvid& instance, OrlaxEngine::Transform* handleTransRoot,
            const std::string& handleTransPath, OrlaxEngine::Vector3 localPosition,
            OrlaxEngine::Quaternion localRotation);

// Cross-fades to the controller state whose name hash is stateHash; warns when none has it.
void CrossFade(OrlaxEngine::Animator& animator, int stateHash, float normalizedTransitionDuration, int layer,
               float normalizedTimeOffset);

}  // namespace Gameplay::Entity::detail
