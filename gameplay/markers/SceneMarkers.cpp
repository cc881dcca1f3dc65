/*
 * Places and moves simple scene objects for the scripts, each component keeping its own small
 * state. The cast area moves its marker in local space, then forces it back inside the trapezoid,
 * and converts to world space when asked. The locator projects a world point through a shared
 * camera after the frame's updates, and the glide moves its object in that same late step.
 * Backgrounds and tagged objects are found by name in maps that are filled as the components wake.
 */
#include "gameplay/markers/SceneMarkers.h"

#include <algorithm>
#include <cmath>

#include "core/logging/CLogger.h"
#include "engine/maths/Mathf.h"
#include "engine/maths/Random.h"
#include "engine/objects/Transform.h"
#include "engine/rendering/Gizmos.h"
#include "engine/runtime/Time.h"
#include "scriptapi/Util.h"

namespace Gameplay {

using OrlaxEngine::Mathf;
using OrlaxEngine::Vector3;

// ---- ElseBattleRect ----

void ElseBattleRect::SetRandomCastPos() {
    // Depth is drawn first because the row's width depends on it. With the defaults z = 19 gives t
    // = 0.95, so x lies between -19.5 and 19.5. FarValue must be above 0, as it is the divisor.
    const float z = OrlaxEngine::Random::Range(CastDistValue, FarValue);
    const float t = Mathf::Clamp01(z / FarValue);
    const float x = OrlaxEngine::Random::Range(LeftAt(t), RightAt(t));
    FishNodePos = {x, 0, z};
}

void ElseBattleRect::SetFishNode(float angle, float speed) {
    m_fishDirAngle = angle;
    m_fishDir = GetDashDir(angle);
    m_fishSpeed = speed;
}

// Yields a unit vector: 0 degrees points away from the near edge, 90 towards +x and 180 back to
// the near edge.
Vector3 ElseBattleRect::GetDashDir(float angle) {
    const float a = angle * Mathf::Deg2Rad;
    return {std::sin(a), 0, std::cos(a)};
}

Vector3 ElseBattleRect::GetFishWorldPos() const {
    return transform()->TransformPoint(FishNodePos);
}

Vector3 ElseBattleRect::GetFishDir() const {
    return transform()->TransformDirection(m_fishDir);
}

void ElseBattleRect::Update() {
    // A speed of 0 or less leaves the marker in place; the clamp still runs, because scripts can
    // write the position and the area's bounds directly.
    if (m_fishSpeed > 0) FishNodePos += m_fishDir * (m_fishSpeed * OrlaxEngine::Time::deltaTime());
    ClampIntoArea();
}

void ElseBattleRect::OnDrawGizmos() {
    using OrlaxEngine::Gizmos;
    const OrlaxEngine::Transform* t = transform();
    const Vector3 nearLeft = t->TransformPoint({NearMinX, 0, 0});
    const Vector3 nearRight = t->TransformPoint({NearMaxX, 0, 0});
    const Vector3 farLeft = t->TransformPoint({FarMinX, 0, FarValue});
    const Vector3 farRight = t->TransformPoint({FarMaxX, 0, FarValue});
    Gizmos::SetColor(OrlaxEngine::Color::yellow());
    Gizmos::DrawLine(nearLeft, nearRight);
    Gizmos::DrawLine(nearRight, farRight);
    Gizmos::DrawLine(farRight, farLeft);
    Gizmos::DrawLine(farLeft, nearLeft);
    Gizmos::SetColor(OrlaxEngine::Color::green());
    Gizmos::DrawWireSphere(GetFishWorldPos(), 2);
}

// Depth is clamped before the sides, since the bounds come from it. With the defaults (18, 0, 10)
// has t = 0.5 and bounds of -15 and 15, so x becomes 15. A marker that drifts into a side thus
// slides along it.
void ElseBattleRect::ClampIntoArea() {
    Vector3& p = FishNodePos;
    p.z = std::clamp(p.z, 0.0f, FarValue);
    const float t = Mathf::Clamp01(p.z / FarValue);
    const float left = LeftAt(t);
    const float right = RightAt(t);
    if (p.x > right)
        p.x = right;
    else if (p.x < left)
        p.x = left;
    p.y = 0;
}

// ---- HUDLocator ----

bool HUDLocator::WorldPosToScreenPos(Vector3 worldPos, Vector3& screenpos) {
    screenpos = Vector3::zero();
    OrlaxEngine::Camera* cam = CullingCamera.Get();
    if (!cam) return false;
    const Vector3 v = cam->WorldToViewportPoint(worldPos);
    // The viewport runs from 0 to 1, so with a margin of 0.2 values from -0.2 to 1.2 pass. The
    // margin keeps an element from vanishing while part of it may still be in view.
    if (v.x > 1 + ViewPointSafeDeltaX || v.x < -ViewPointSafeDeltaX || v.y > 1 + ViewPointSafeDeltaY ||
        v.y < -ViewPointSafeDeltaY)
        return false;
    const auto [ok, pos] = Orvane::Lua::Util::WorldPosToScreenPos(cam, worldPos);
    screenpos = pos;
    return ok;
}

void HUDLocator::Awake() {
    RectTrans = GetComponent<OrlaxEngine::RectTransform>();
}

void HUDLocator::Update() {
    // Looks again whenever the shared camera reads as absent, so a destroyed one is replaced by
    // the current main camera.
    if (!CullingCamera) CullingCamera = OrlaxEngine::Camera::main();
}

void HUDLocator::LateUpdate() {
    if (!isSyncPos || !CullingCamera || !RectTrans) return;
    Vector3 screen;
    // When the projection fails the element keeps its last position; it is not hidden.
    if (WorldPosToScreenPos(worldPos, screen)) RectTrans->SetAnchoredPosition3D(screen);
}

// ---- TargetMove ----

void TargetMove::StartMove(Vector3 targetPos, float Speed, float DelayDestory, bool autoDestroy) {
    // The flag is not cleared after arrival, so a component glides once in its life.
    if (IsStart) return;
    m_TargetPos = targetPos;
    m_StartPos = transform()->position();
    m_time = 0;
    m_delayDestroy = DelayDestory;
    m_speed = Speed;
    m_autoDestroy = autoDestroy;
    IsStart = true;
}

void TargetMove::LateUpdate() {
    if (!IsStart) return;
    // Speed is progress per second, not distance: at 2 the glide takes half a second however far
    // the target is.
    m_time += OrlaxEngine::Time::deltaTime() * m_speed;
    transform()->SetPosition(m_StartPos + (m_TargetPos - m_StartPos) * Mathf::Clamp01(m_time));
    // Progress keeps growing past 1 while the position is clamped. With speed 2 and a delay of 1
    // the object goes once progress exceeds 2, about half a second after arriving.
    if (m_autoDestroy && m_time > m_delayDestroy + 1) OrlaxEngine::Object::Destroy(zorvid());
}

// ---- FishSceneBG ----

void FishSceneBG::Awake() {
    Instance = this;
    for (const auto& bg : BGList) {
        OrlaxEngine::Zorvid* z = bg.Get();
        if (!z) continue;
        // A repeated name keeps the first background and the rest of the list still registers.
        if (!BGDict.emplace(z->name(), bg).second)
            Framework::Log::CLogger::LogError("FishSceneBG duplicate background name : " + z->name());
    }
}

void FishSceneBG::SetSceneBG(const std::string& name) {
    auto it = BGDict.find(name);
    // Checked before anything is switched off, so an unknown name leaves the current background
    // showing.
    if (it == BGDict.end()) return;
    DisableAllBG();
    if (OrlaxEngine::Zorvid* z = it->second.Get()) z->SetActive(true);
}

// Works through the map, so a list entry refused for a repeated name is not switched here.
void FishSceneBG::DisableAllBG() {
    for (auto& [name, bg] : BGDict)
        if (OrlaxEngine::Zorvid* z = bg.Get()) z->SetActive(false);
}

// ---- StaticTagNode ----

OrlaxEngine::Zorvid* StaticTagNode::GetZorvidByTag(const std::string& tag) {
    // Uses find, as the index operator would add an empty entry for each unknown tag.
    auto it = TagDict.find(tag);
    return it == TagDict.end() ? nullptr : it->second.Get();
}

void StaticTagNode::Register() {
    if (Tag.empty()) {
        Framework::Log::CLogger::LogError("StaticTagNode without a Tag : " + zorvid()->name());
        return;
    }
    // emplace keeps an existing entry, so the old one must go first for the newest object to win.
    // Enabling an object again therefore takes the tag back from another that claimed it
    // meanwhile.
    TagDict.erase(Tag);
    TagDict.emplace(Tag, zorvid());
}

}  // namespace Gameplay
