#pragma once
// Small scene components the scripts use to place things: a trapezoid cast area with one drifting
// fish marker, an interface element pinned over a world point, a one-shot glide to a target,
// switchable fishing-scene backgrounds and objects registered under a tag. Main thread only.
#include <map>
#include <string>
#include <vector>

#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/ui/UIRectTransform.h"

namespace Gameplay {

// Positions are local, on the plane y = 0, with +z away from the near edge.
class ElseBattleRect : public OrlaxEngine::Component {
public:
    float NearMinX = -10, NearMaxX = 10;
    float FarMinX = -20, FarMaxX = 20;
    float FarValue = 20;
    float CastDistValue = 18;
    float FishingDistValue = 1;
    OrlaxEngine::Vector3 FishNodePos;

    void SetRandomCastPos();
    void SetFishNode(float angle, float speed);
    // The forward axis turned by angle degrees about the up axis.
    static OrlaxEngine::Vector3 GetDashDir(float angle);
    OrlaxEngine::Vector3 GetFishWorldPos() const;
    OrlaxEngine::Vector3 GetFishDir() const;
    float GetFishDirAngle() const { return m_fishDirAngle; }
    float GetFishSpeed() const { return m_fishSpeed; }
    void ClearFishSpeed() { m_fishSpeed = 0; }
    bool IsInFishingDist() const { return FishNodePos.z < FishingDistValue; }

protected:
    void Update() override;
    // Scene view: the area's edges in yellow, the marker as a green wire sphere.
    void OnDrawGizmos() override;

private:
    // The row's x bounds at relative depth t.
    float LeftAt(float t) const { return NearMinX + (FarMinX - NearMinX) * t; }
    float RightAt(float t) const { return NearMaxX + (FarMaxX - NearMaxX) * t; }
    void ClampIntoArea();

    float m_fishDirAngle = 0;
    OrlaxEngine::Vector3 m_fishDir;
    float m_fishSpeed = 0;
};

class HUDLocator : public OrlaxEngine::Component {
public:
    // How far outside the viewport a point may lie and still be shown.
    static inline float ViewPointSafeDeltaX = 0.2f;
    static inline float ViewPointSafeDeltaY = 0.2f;
    // Shared by every locator; the main camera when not set.
    static inline OrlaxEngine::Ref<OrlaxEngine::Camera> CullingCamera;

    OrlaxEngine::RectTransform* RectTrans = nullptr;
    bool isSyncPos = false;
    OrlaxEngine::Vector3 worldPos;

    // False without a camera, for a point outside the viewport margins or behind the camera, or
    // without a finite screen point; screenpos is then not to be used.
    static bool WorldPosToScreenPos(OrlaxEngine::Vector3 worldPos, OrlaxEngine::Vector3& screenpos);

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
};

class TargetMove : public OrlaxEngine::Component {
public:
    // Ignored once a glide has started. The destroy delay is in progress units, like the glide.
    void StartMove(OrlaxEngine::Vector3 targetPos, float Speed, float DelayDestory, bool autoDestroy);

protected:
    void LateUpdate() override;

private:
    bool IsStart = false;
    OrlaxEngine::Vector3 m_TargetPos, m_StartPos;
    float m_time = 0;
    float m_speed = 0;
    bool m_autoDestroy = true;
    float m_delayDestroy = 0;
};

class FishSceneBG : public OrlaxEngine::Component {
public:
    std::vector<OrlaxEngine::Ref<OrlaxEngine::Zorvid>> BGList;
    std::map<std::string, OrlaxEngine::Ref<OrlaxEngine::Zorvid>> BGDict;
    // The most recently created one; kept when it goes away.
    static inline OrlaxEngine::Ref<FishSceneBG> Instance;

    void SetSceneBG(const std::string& name);
    void DisableAllBG();

protected:
    void Awake() override;
};

class StaticTagNode : public OrlaxEngine::Component {
public:
    std::string Tag;
    // The latest registration of a tag wins; a destroyed object reads as absent.
    static inline std::map<std::string, OrlaxEngine::Ref<OrlaxEngine::Zorvid>> TagDict;

    static OrlaxEngine::Zorvid* GetZorvidByTag(const std::string& tag);

protected:
    void Awake() override { Register(); }
    void OnEnable() override { Register(); }

private:
    void Register();
};

}  // namespace Gameplay
