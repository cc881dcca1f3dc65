/*
 * Runs visual effects from play to stop: a play takes a parked player of the same path or makes a
 * new one, places and enables it, and files it under its ID. Stopping fires the player's stop
 * event and parks it in the queue of its path, or releases it if its load failed. m_players owns
 * the players, while the live map and the parked queues hold plain pointers, so a player must have
 * left both before Release destroys it. A separate list orders the played paths by recency and
 * decides whose parked players go first.
 */
#include "presentation/effects/SfxManager.h"

#include <algorithm>

#include "engine/objects/Zorvid.h"
#include "presentation/audio/AudioAssets.h"

namespace Framework::Sfx {

using namespace OrlaxEngine;

SfxManager::SfxManager() {
    Zorvid* root = Zorvid::Create("SfxManager");
    Object::DontDestroyOnLoad(root);
    rootTrans = root->transform();
    s_current = this;
}

SfxManager::~SfxManager() {
    // A newer manager may have taken the slot already, so it is cleared just when it still points
    // here.
    if (s_current == this) s_current = nullptr;
}

std::size_t SfxManager::parkedCount(const std::string& resPath) const {
    auto it = m_sfxCacheDict.find(resPath);
    return it == m_sfxCacheDict.end() ? 0 : it->second.size();
}

// Takes the player that has been parked longest. A plain play accepts a line player too, while a
// line play that draws a plain one gets null and makes its own.
SfxPlayer* SfxManager::PopSfxFromCache(const std::string& resPath, bool lineOnly) {
    auto it = m_sfxCacheDict.find(resPath);
    if (it == m_sfxCacheDict.end() || it->second.empty()) return nullptr;
    SfxPlayer* sfx = it->second.front();
    it->second.pop_front();
    if (lineOnly && !dynamic_cast<LineSfxPlayer*>(sfx)) {
        // Of no use to a line play: released rather than left holding its instance and load.
        Release(sfx);
        return nullptr;
    }
    return sfx;
}

// True means the player was dealt with, parked or released, not that it can be found in the cache.
bool SfxManager::PushSfxToCache(SfxPlayer* sfx) {
    if (!sfx) return false;
    if (sfx->loadFailed()) {
        // Nothing to reuse; the next play of the path tries the load again.
        Release(sfx);
        return true;
    }
    auto& queue = m_sfxCacheDict[sfx->resPath];
    sfx->SetEnabled(false);
    // The parent is dropped before the pose is reset: with a parent still set, the setters would
    // compute the world pose from it instead of from the origin.
    sfx->SetParent(nullptr);
    sfx->SetLocalPosition(Vector3::zero());
    sfx->SetLocalEulerAngles(Vector3::zero());
    sfx->lifeTime = 0;
    queue.push_back(sfx);
    return true;
}

void SfxManager::Release(SfxPlayer* sfx) {
    // The effect's template load counted one reference; it goes back with the instance.
    const bool loaded = sfx->m_loadState != 0;
    // ReleaseRes sets m_loadState back to 0, which is why the flag was read first. The erase comes
    // last because it destroys the player whose resPath is still in use.
    sfx->ReleaseRes();
    if (loaded) Framework::Audio::IAudioAssets::Current().UnloadAsset(sfx->resPath);
    m_players.erase(sfx);
}

SfxPlayer* SfxManager::Enter(std::unique_ptr<SfxPlayer> sfx) {
    SfxPlayer* p = sfx.get();
    m_players.emplace(p, std::move(sfx));
    return p;
}

void SfxManager::Touch(const std::string& resPath) {
    if (!ENABLE_LRU) return;
    auto it = std::find(m_sfxLRU.begin(), m_sfxLRU.end(), resPath);
    if (it != m_sfxLRU.end())
        m_sfxLRU.splice(m_sfxLRU.begin(), m_sfxLRU, it);
    else
        m_sfxLRU.push_front(resPath);
    // A path is listed once, so with a capacity of 50 the 51st distinct path pushes out the one
    // played longest ago. Its parked players are released; its live effects go on.
    if (static_cast<int>(m_sfxLRU.size()) > LRU_CAPACITY) ReleaseColdestSfxCache();
}

void SfxManager::Place(SfxPlayer* sfx, float TTL, const std::string& parentBone,
                       const std::string& targetBone, Transform* parentTrans, Transform* targetTrans,
                       Vector3 vPos) {
    sfx->TTL = TTL;
    sfx->parentBone = parentBone;
    sfx->targetBone = targetBone;
    // The parent must be set before the position, because SetLocalPosition computes the world
    // position from the parent it finds.
    sfx->SetParent(parentTrans);
    sfx->SetTarget(targetTrans);
    sfx->SetLocalPosition(vPos);
}

SfxPlayer* SfxManager::PlaySfx(const std::string& resPath, const std::string& parentBone,
                               const std::string& targetBone, Transform* parentTrans, Transform* targetTrans,
                               e_SfxRotationType rotType, e_SfxLinkType linkType, float TTL, Vector3 vPos,
                               Vector3 vRot, const std::string& layerName) {
    SfxPlayer* sfx = PopSfxFromCache(resPath, false);
    if (!sfx) sfx = Enter(std::make_unique<SfxPlayer>(NextSfxID(), resPath));
    Place(sfx, TTL, parentBone, targetBone, parentTrans, targetTrans, vPos);
    if (rotType == e_SfxRotationType::World)
        sfx->SetWorldEulerAngles(vRot);
    else
        sfx->SetLocalEulerAngles(vRot);
    // Set before SetEnabled, whose SyncTransform reads the link type to place an instance that
    // already exists.
    sfx->linkType = linkType;
    sfx->SetLayerName(layerName);
    sfx->SetEnabled(true);
    sfx->SetSpeed(1);
    sfx->LoadRes();
    // A reused player keeps the ID it was made with, so the same ID can stand for a later play.
    m_sfxMap[sfx->ID] = sfx;
    Touch(resPath);
    return sfx;
}

SfxPlayer* SfxManager::PlayLineSfx(const std::string& resPath, float TTL, const std::string& parentBone,
                                   const std::string& targetBone, Transform* parentTrans,
                                   Transform* targetTrans, Vector3 vPos, const std::string& layerName) {
    SfxPlayer* sfx = PopSfxFromCache(resPath, true);
    if (!sfx) {
        sfx = Enter(std::make_unique<LineSfxPlayer>(NextSfxID(), resPath));
        // A player from the cache has asked for its template before, so just a new one does so
        // here.
        sfx->LoadRes();
    }
    Place(sfx, TTL, parentBone, targetBone, parentTrans, targetTrans, vPos);
    sfx->SetLayerName(layerName);
    sfx->SetEnabled(true);
    m_sfxMap[sfx->ID] = sfx;
    Touch(resPath);
    return sfx;
}

void SfxManager::StopAndPark(SfxPlayer* sfx) {
    sfx->Stop();
    PushSfxToCache(sfx);
}

void SfxManager::StopSfx(int ID) {
    auto it = m_sfxMap.find(ID);
    if (it == m_sfxMap.end()) return;
    SfxPlayer* sfx = it->second;
    // Out of the map before the stop event fires, so a listener that stops the same ID again finds
    // nothing.
    m_sfxMap.erase(it);
    StopAndPark(sfx);
}

void SfxManager::StopAllSfx() {
    // The map is emptied first so that stop listeners can play or stop effects without disturbing
    // this loop. The leftovers are destroyed afterwards, since parking can register new ones.
    auto live = std::exchange(m_sfxMap, {});
    for (auto& [id, sfx] : live) StopAndPark(sfx);
    for (auto& r : m_autoDestroyObjects)
        if (Component* c = r.Get()) Object::Destroy(c->zorvid());
    m_autoDestroyObjects.clear();
}

void SfxManager::AttachSfx(int ID, Transform* newParent, bool keepWorldPos, bool keepWorldRot) {
    SfxPlayer* sfx = GetSfx(ID);
    if (!sfx) return;
    // Read before the parent changes; the world setters then turn this pose into an offset from
    // the new parent. Without the flags the old local offset is kept.
    const Vector3 pos = sfx->worldPosition();
    const Quaternion rot = sfx->worldRotation();
    sfx->SetParent(newParent);
    if (newParent && keepWorldPos) sfx->SetWorldPosition(pos);
    if (newParent && keepWorldRot) sfx->SetWorldRotation(rot);
}

SfxPlayer* SfxManager::GetSfx(int ID) const {
    auto it = m_sfxMap.find(ID);
    return it == m_sfxMap.end() ? nullptr : it->second;
}

void SfxManager::Tick(float deltaTime, float timeScale) {
    if (m_sfxMap.empty()) return;
    m_expiredSfxIDLst.clear();
    for (auto& [id, sfx] : m_sfxMap) {
        const bool keep = sfx->LateTick(deltaTime, timeScale);
        if (!keep || sfx->isExpire()) m_expiredSfxIDLst.push_back(id);
    }
    // Stopping erases map entries, which would invalidate the iterator of the loop above, so the
    // IDs are gathered first.
    for (int id : m_expiredSfxIDLst) StopSfx(id);
}

void SfxManager::RegisterAutoDestroyObject(Component* component) {
    for (auto& r : m_autoDestroyObjects) {
        // Reusing an emptied slot keeps the list from growing with every leftover registered.
        if (!r) {
            r = component;
            return;
        }
    }
    m_autoDestroyObjects.emplace_back(component);
}

void SfxManager::ReleaseColdestSfxCache() {
    if (m_sfxLRU.empty()) return;
    // A copy, because ReleaseCache can remove the list node while the name is still needed for the
    // comparison below.
    const std::string coldest = m_sfxLRU.back();
    ReleaseCache(coldest);
    if (!m_sfxLRU.empty() && m_sfxLRU.back() == coldest) m_sfxLRU.pop_back();
}

void SfxManager::ReleaseCache(const std::string& resPath) {
    if (auto it = m_sfxCacheDict.find(resPath); it != m_sfxCacheDict.end()) {
        auto queue = std::move(it->second);
        m_sfxCacheDict.erase(it);
        for (SfxPlayer* sfx : queue) Release(sfx);
    }
    if (ENABLE_LRU) m_sfxLRU.remove(resPath);
}

void SfxManager::ReleaseAllCache() {
    auto all = std::exchange(m_sfxCacheDict, {});
    for (auto& [path, queue] : all)
        for (SfxPlayer* sfx : queue) Release(sfx);
}

void SfxManager::Dispose() {
    std::vector<int> ids;
    for (auto& [id, sfx] : m_sfxMap) ids.push_back(id);
    // Stopping parks the players, so the cache is released after this loop and not before.
    for (int id : ids) StopSfx(id);
    ReleaseAllCache();
    if (Transform* root = rootTrans.Get()) Object::Destroy(root->zorvid());
    rootTrans.Reset();
    Singleton::Dispose();
}

}  // namespace Framework::Sfx
