#pragma once
// Plays visual effects: templates loaded by path, placed relative to a parent, kept alive for a
// time-to-live and parked per path for reuse once stopped. The paths that keep parked effects
// are bounded by a most-recently-played list; detached leftovers are registered so that they
// can be destroyed together. The game object ticks it in its late phase. Main thread only.
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/util/Singleton.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "presentation/effects/SfxPlayer.h"

namespace Framework::Sfx {

class SfxManager : public Framework::Utils::NonOrlax::Singleton<SfxManager> {
public:
    static constexpr int LRU_CAPACITY = 50;
    static inline bool ENABLE_LRU = true;

    ~SfxManager() override;
    // The manager while one exists, without making one.
    static SfxManager* Current() noexcept { return s_current; }

    SfxPlayer* PlaySfx(const std::string& resPath, const std::string& parentBone,
                       const std::string& targetBone, OrlaxEngine::Transform* parentTrans,
                       OrlaxEngine::Transform* targetTrans, e_SfxRotationType rotType, e_SfxLinkType linkType,
                       float TTL, OrlaxEngine::Vector3 vPos, OrlaxEngine::Vector3 vRot,
                       const std::string& layerName);
    SfxPlayer* PlayLineSfx(const std::string& resPath, float TTL, const std::string& parentBone,
                           const std::string& targetBone, OrlaxEngine::Transform* parentTrans,
                           OrlaxEngine::Transform* targetTrans, OrlaxEngine::Vector3 vPos,
                           const std::string& layerName);
    void StopSfx(int ID);
    void StopAllSfx();
    void AttachSfx(int ID, OrlaxEngine::Transform* newParent, bool keepWorldPos, bool keepWorldRot);
    SfxPlayer* GetSfx(int ID) const;
    // Advances every live effect; stops the ones whose object is gone or whose time is up.
    void Tick(float deltaTime, float timeScale);
    void RegisterAutoDestroyObject(OrlaxEngine::Component* component);
    void ReleaseAllCache();
    int NextSfxID() { return ++m_iNextSfxID; }
    void Dispose() override;

    OrlaxEngine::Ref<OrlaxEngine::Transform> rootTrans;

    // For tests and tools.
    std::size_t liveCount() const { return m_sfxMap.size(); }
    std::size_t parkedCount(const std::string& resPath) const;
    const std::list<std::string>& lru() const { return m_sfxLRU; }
    std::size_t autoDestroyCount() const { return m_autoDestroyObjects.size(); }

private:
    friend class Framework::Utils::NonOrlax::Singleton<SfxManager>;
    SfxManager();

    SfxPlayer* PopSfxFromCache(const std::string& resPath, bool lineOnly);
    bool PushSfxToCache(SfxPlayer* sfx);
    void ReleaseColdestSfxCache();
    void ReleaseCache(const std::string& resPath);
    void Release(SfxPlayer* sfx);
    SfxPlayer* Enter(std::unique_ptr<SfxPlayer> sfx);
    void Touch(const std::string& resPath);
    void StopAndPark(SfxPlayer* sfx);
    void Place(SfxPlayer* sfx, float TTL, const std::string& parentBone, const std::string& targetBone,
               OrlaxEngine::Transform* parentTrans, OrlaxEngine::Transform* targetTrans,
               OrlaxEngine::Vector3 vPos);

    std::vector<int> m_expiredSfxIDLst;
    std::map<int, SfxPlayer*> m_sfxMap;
    std::unordered_map<std::string, std::deque<SfxPlayer*>> m_sfxCacheDict;
    std::list<std::string> m_sfxLRU;
    std::vector<OrlaxEngine::Ref<OrlaxEngine::Component>> m_autoDestroyObjects;
    // Every effect this manager made: players are never destroyed while it lives.
    std::unordered_map<SfxPlayer*, std::unique_ptr<SfxPlayer>> m_players;
    int m_iNextSfxID = 0;
    static inline SfxManager* s_current = nullptr;
};

}  // namespace Framework::Sfx
