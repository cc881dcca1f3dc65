#pragma once
// The scripts' door to the asset manager (Orvane.Lua.LuaAssetHelper): loads templates, sprites,
// materials, curves and animator controllers by asset path; shares sprites among the image
// widgets that show them and unloads a sprite at the end of the first frame in which none does;
// keeps texts by integer id; hands out and takes back panel, rod, bait and fish instances
// through the panel cache and the gameplay pools; loads templates asynchronously with one
// callback list per path. Failures are logged and give null; none reaches the script as an
// error. One per process; main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/events/Delegate.h"
#include "core/util/StringHash.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Moldel.h"
#include "engine/rendering/OrvaneSpriteRendererShield.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISpriteInfo.h"
#include "engine/ui/UIText.h"
#include "resources/IAssetRequest.h"
#include "script/AnimationCurveObj.h"

namespace Orvane::Lua {

class LuaAssetHelper {
public:
    using SpriteInfo = OrlaxEngine::UI::SpriteInfo;
    // Equal when made for the same function; the template, or null after a failed load.
    using MoldelCallback = Framework::Delegate<void(const std::shared_ptr<OrlaxEngine::Moldel>&)>;

    static LuaAssetHelper& Instance();
    static std::shared_ptr<LuaAssetHelper> Shared();

    // Each successful load takes one asset reference that one UnloadAsset of the path gives back.
    std::shared_ptr<OrlaxEngine::Moldel> LoadMoldel(std::string_view path);
    std::shared_ptr<OrlaxEngine::Sprite> LoadSprite(std::string_view path);
    std::shared_ptr<OrlaxEngine::Material> LoadMaterial(std::string_view path);
    std::shared_ptr<AnimationCurveObj> LoadCurveObj(std::string_view path);
    std::shared_ptr<OrlaxEngine::RuntimeAnimatorController> LoadAnimatorController(std::string_view path);
    void UnloadAsset(std::string_view path);
    void UnloadUnusedAssets();

    // image must be an OrvaneImage; an empty path clears it.
    void SetImageSprite(OrlaxEngine::UI::Image* image, std::string_view path);
    void SetSpriteRendererSprite(OrlaxEngine::OrvaneSpriteRendererShield* renderer, std::string_view path);
    void SetImageSpriteByPathID(OrlaxEngine::UI::Image* image, int pathStrID);

    // An unregistered id logs an error and gives "".
    std::string GetLuaStrByID(int id);
    void AddLuaStrByID(int id, std::string str);
    void RemoveLuaStrByID(int id);
    void SetLabelText(OrlaxEngine::UI::Text* text, int strID);

    OrlaxEngine::Zorvid* LoadPanelMoldelPool(std::string_view path);
    void UnLoadPanelMoldelPool(std::string_view path, OrlaxEngine::Zorvid* go);
    void ClearPanelMoldelPool();
    OrlaxEngine::Zorvid* LoadFishMoldelPool(std::string_view path);
    OrlaxEngine::Zorvid* LoadBaitMoldelPool(std::string_view path);
    OrlaxEngine::Zorvid* LoadRodMoldelPool(std::string_view path);
    void UnLoadFishMoldelPool(std::string_view path, OrlaxEngine::Zorvid* go);
    void UnLoadBaitMoldelPool(std::string_view path, OrlaxEngine::Zorvid* go);
    void UnLoadRodMoldelPool(std::string_view path, OrlaxEngine::Zorvid* go);
    void ClearFishMoldelPool();
    void ClearBaitMoldelPool();
    void ClearRodMoldelPool();
    // The size is clamped to 2 ... 100.
    void ResizeFishMoldelPool(int size);
    void ResizeBaitMoldelPool(int size);
    void ResizeRodMoldelPool(int size);
    // Only a parked instance of pool 1 (rod), 2 (bait) or 3 (fish); nothing is loaded.
    OrlaxEngine::Zorvid* TryGetFromMoldelPool(int PoolType, std::string_view path);

    // The callback gets the template at once when it is loaded already, else when the load ends;
    // a failure, also one at the start, gives null. A callback already waiting for the path is
    // not added again.
    void LoadMoldelAsync(std::string_view path, const MoldelCallback& callback);
    void OnLoaded(const Framework::Asset::AssetRequestPtr& request);

    // Once per frame, after the game object's late tick: unloads every cached sprite no widget
    // shows.
    void LateTick(float deltaTime);
    void Tick(float /*deltaTime*/) {}

    const std::unordered_map<std::string, std::shared_ptr<SpriteInfo>, Framework::detail::StringHash,
                             std::equal_to<>>&
    spriteRefInfos() const {
        return _spriteRefInfos;
    }
    // Callbacks waiting for the path's asynchronous load.
    std::size_t PendingCallbacks(std::string_view path) const;

private:
    LuaAssetHelper();
    template <class T>
    std::shared_ptr<T> Load(std::string_view path, std::string_view what);
    std::shared_ptr<SpriteInfo> SpriteInfoOf(std::string_view path);
    OrlaxEngine::Zorvid* FromPoolOrNew(int poolType, std::string_view path, std::string_view failure);
    void Park(int poolType, std::string_view path, OrlaxEngine::Zorvid* go);

    std::unordered_map<std::string, std::shared_ptr<SpriteInfo>, Framework::detail::StringHash,
                       std::equal_to<>>
        _spriteRefInfos;
    static inline std::vector<std::string> _destroyList;
    std::unordered_map<int, std::string> _idToString;
    std::unordered_map<std::string, std::vector<MoldelCallback>, Framework::detail::StringHash,
                       std::equal_to<>>
        _MoldelLoadCallbackDict;
};

}  // namespace Orvane::Lua
