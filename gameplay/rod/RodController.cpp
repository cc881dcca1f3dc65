#include "gameplay/rod/RodController.h"

#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/events/Input.h"
#include "engine/maths/Mathf.h"
#include "engine/maths/Matrix4x4.h"
#include "engine/maths/Random.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Gizmos.h"
#include "engine/rendering/Material.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Time.h"

namespace Gameplay {

using OrlaxEngine::Mathf;
using OrlaxEngine::Transform;
using OrlaxEngine::Vector3;

namespace {

constexpr const char* kLineMaterial = "InhouseAsset/LineMaterial";
constexpr const char* kTint = "_TintColor_MainTex";

// The built-in line material; the headless player ships no built-ins, so the first rod adds it.
std::shared_ptr<OrlaxEngine::Material> LineMaterial() {
    if (auto m = OrlaxEngine::Resources::Load<OrlaxEngine::Material>(kLineMaterial)) return m;
    auto m = std::make_shared<OrlaxEngine::Material>("LineMaterial");
    m->SetColor("_Color", OrlaxEngine::Color::white());
    m->SetColor(kTint, OrlaxEngine::Color::white());
    OrlaxEngine::Resources::Add(kLineMaterial, m);
    return m;
}

}  // namespace

void RodController::InitRod() {
    BendParamId = OrlaxEngine::Animator::StringToHash("Blend");
    if (!RodAnimator) {
        RodAnimator = GetComponent<OrlaxEngine::Animator>();
        if (!RodAnimator) OrlaxEngine::Debug::LogError("Rod Animator is Null");
    }

    m_rodLines.clear();
    m_rodLines.reserve(kMaxLineNodes);
    AppendLineNode(RodLineStart.Get());
    m_RodLineEndPos = Vector3::zero();

    if (!RodLineRenderer) RodLineRenderer = zorvid()->AddComponent<OrlaxEngine::LineRenderer>();
    RodLineRenderer->startWidth = 0.01f;
    RodLineRenderer->endWidth = 0.01f;
    RodLineRenderer->SetPositionCount(static_cast<int>(m_rodLines.size()));
    RodLineRenderer->SetSharedMaterial(LineMaterial());

    // A repeated name (or a repeated InitRod) keeps the bone first entered.
    for (const auto& bone : handBones)
        if (Transform* t = bone.Get()) handBoneDict.try_emplace(t->zorvid()->name(), bone);

    if (!transformLookAt) {
        OrlaxEngine::Zorvid* lookAt = OrlaxEngine::Zorvid::Create("RodLookat");
        transformLookAt = lookAt->transform();
        OrlaxEngine::Object::DontDestroyOnLoad(lookAt);
    }

    lookatcs = OrlaxEngine::ConstraintSource{};
    lookatcs.sourceTransform = transformLookAt;
    lookatcs.weight = 1;
    for (const auto& c : LookAtConstrains) {
        OrlaxEngine::LookAtConstraint* constraint = c.Get();
        if (!constraint) continue;
        int existing = -1;
        for (int i = 0; i < constraint->sourceCount(); ++i)
            if (constraint->GetSource(i).sourceTransform == lookatcs.sourceTransform) existing = i;
        if (existing >= 0)
            constraint->SetSource(existing, lookatcs);
        else
            constraint->AddSource(lookatcs);
    }
    m_isInit = true;
}

void RodController::AppendLineNode(Transform* node) {
    while (node) {
        if (static_cast<int>(m_rodLines.size()) >= kMaxLineNodes) {
            OrlaxEngine::Debug::LogError("Max Line Reach");
            return;
        }
        if (RodLineEnd == node) {
            m_rodLines.emplace_back(node);
            return;
        }
        if (node->childCount() == 0) return;
        m_rodLines.emplace_back(node);
        node = node->GetChild(0);
    }
}

void RodController::TickReelStateValue() {
    const float step = Mathf::Clamp01(OrlaxEngine::Time::deltaTime() * ReelStateSpeed);
    m_currentReelStateValue += (TargetReelStateValue - m_currentReelStateValue) * step;
    if (OrlaxEngine::Animator* animator = RodAnimator.Get())
        animator->SetFloat(BendParamId, m_currentReelStateValue);
}

void RodController::Update() {
    if (OrlaxEngine::Input::GetKeyDown(OrlaxEngine::KeyCode::S)) Shake();
    if (m_isInit) TickReelStateValue();
}

void RodController::LateUpdate() {
    if (!m_isInit) return;
    LateTickShake();
    LateTickLine();
}

void RodController::LateTickShake() {
    if (temp_shake_intensity <= 0) return;
    if (Transform* t = transformShake.Get()) {
        const float a = temp_shake_intensity;
        const float r1 = OrlaxEngine::Random::Range(-a, a);
        const float r2 = OrlaxEngine::Random::Range(-a, a);
        const float r3 = OrlaxEngine::Random::Range(-a, a);
        t->SetLocalEulerAngles({0.1f * r1, 0.1f * r2, r3});
    }
    temp_shake_intensity -= shake_decay;
}

float RodController::GetPhysicLineWeight(float x) {
    return 1 - 2 * std::fabs(x - 0.5f);
}

namespace {

// A parent's world pose, carried down the line: the rotation and scale part of its world matrix
// and the inverse of that part (the caller keeps the translation). Going down, the sums are the
// engine's matrix sums term for term; going back, the offset from the parent is turned by the
// inverse part, which under a parent that neither turns nor scales is exactly the engine's
// inverse and elsewhere may differ from it in the last bit.
struct CarriedPose {
    float L[3][3] = {};
    float inv[3][3] = {};

    // Takes the world matrix's linear part and its inverse; returns the translation.
    Vector3 Set(const OrlaxEngine::Matrix4x4& world) {
        const OrlaxEngine::Matrix4x4 inverse = world.inverse();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                L[r][c] = world.m[r][c];
                inv[r][c] = inverse.m[r][c];
            }
        return {world.m[0][3], world.m[1][3], world.m[2][3]};
    }
    // The world matrix's linear part applied to v, before the translation is added.
    Vector3 Linear(Vector3 v) const {
        return {L[0][0] * v.x + L[0][1] * v.y + L[0][2] * v.z, L[1][0] * v.x + L[1][1] * v.y + L[1][2] * v.z,
                L[2][0] * v.x + L[2][1] * v.y + L[2][2] * v.z};
    }
    Vector3 InverseLinear(Vector3 v) const {
        return {inv[0][0] * v.x + inv[0][1] * v.y + inv[0][2] * v.z,
                inv[1][0] * v.x + inv[1][1] * v.y + inv[1][2] * v.z,
                inv[2][0] * v.x + inv[2][1] * v.y + inv[2][2] * v.z};
    }
    OrlaxEngine::Matrix4x4 Matrix(Vector3 t) const {
        OrlaxEngine::Matrix4x4 m;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m.m[r][c] = L[r][c];
        m.m[0][3] = t.x;
        m.m[1][3] = t.y;
        m.m[2][3] = t.z;
        return m;
    }
};

}  // namespace

void RodController::LateTickLine() {
    Transform* start = RodLineStart.Get();
    if (!start) return;
    using OrlaxEngine::Matrix4x4;
    OrlaxEngine::LineRenderer* line = RodLineRenderer.Get();
    Transform* startParent = start->parent();
    const Matrix4x4 startParentWorld =
        startParent ? startParent->localToWorldMatrix() : Matrix4x4::identity();
    const Vector3 S =
        startParent ? startParentWorld.MultiplyPoint3x4(start->localPosition()) : start->localPosition();
    const Vector3 E = m_RodLineEndPos;
    const int N = static_cast<int>(m_rodLines.size());
    const float b = Mathf::Clamp01(m_lineBlendWeight);
    const float dt = OrlaxEngine::Time::deltaTime();
    // Each node is the parent of the next, so the parent's pose is carried down the chain instead
    // of walking every node's ancestors again. Line nodes seldom turn or scale: below such a node
    // only the translation changes, so a matrix is inverted only where a node turns or scales.
    Transform* previous = nullptr;
    CarriedPose pose;
    Vector3 t;  // the parent's world translation, out of the pose so it stays in registers
    for (int i = 0; i < N; ++i) {
        Transform* node = m_rodLines[i].Get();
        if (!node) {
            previous = nullptr;
            continue;
        }
        Transform* parent = node->parent();
        if (!previous || parent != previous)
            t = pose.Set(node == start ? startParentWorld
                                       : (parent ? parent->localToWorldMatrix() : Matrix4x4::identity()));
        const Vector3 local = node->localPosition();
        const Vector3 P = parent ? pose.Linear(local) + t : local;
        const float along = static_cast<float>(i) / static_cast<float>(N);
        const Vector3 T = S + (E - S) * along;
        const Vector3 V = P + (T - P) * b;
        const Vector3 moved = parent ? pose.InverseLinear(V - t) : V;
        node->SetLocalPosition(moved);
        previous = node;
        if (node->localRotation() == OrlaxEngine::Quaternion::identity() &&
            node->localScale() == Vector3::one())
            t = pose.Linear(moved) + t;
        else
            t = pose.Set(pose.Matrix(t) * Matrix4x4::TRS(moved, node->localRotation(), node->localScale()));
        if (!line) continue;
        if (!UsePhysic) {
            line->SetPosition(i, V);
            continue;
        }
        const Vector3 Q = line->GetPosition(i);
        const float w = (i == 0 || i == N - 1) ? 0.0f : GetPhysicLineWeight(along);
        const float k = Mathf::Clamp01(LineTension + (1 - w) + dt * PhysicSpeed);
        line->SetPosition(i, Q + (V - Q) * k);
    }
}

void RodController::setLineEndPos(Vector3 pos) {
    m_RodLineEndPos = pos;
    // Before InitRod a template without its own target has none yet; InitRod makes it.
    if (Transform* t = transformLookAt.Get()) t->SetPosition(pos);
}

void RodController::SetLineColor(OrlaxEngine::Color color) {
    if (!RodLineRenderer) return;
    if (auto m = RodLineRenderer->sharedMaterial()) m->SetColor(kTint, color);
}

void RodController::SetLineAlpha(float alpha) {
    if (!RodLineRenderer) return;
    auto m = RodLineRenderer->sharedMaterial();
    if (!m) return;
    // The tint keeps the colour SetLineColor gave it; only a material without one starts from its
    // main colour.
    OrlaxEngine::Color c = m->HasProperty(kTint) ? m->GetColor(kTint) : m->color();
    c.a = Mathf::Clamp01(alpha);
    m->SetColor(kTint, c);
}

void RodController::SetLineRendererEnable(bool enable) {
    if (RodLineRenderer) RodLineRenderer->SetEnabled(enable);
}

void RodController::SetLineTensionValue(float v) {
    LineTension = Mathf::Clamp01(v);
}

void RodController::SetLineTension(bool isTight) {
    const float step = OrlaxEngine::Time::deltaTime() * LineTensionSpeed;
    LineTension = Mathf::Clamp01(isTight ? LineTension + step : LineTension - step);
}

void RodController::SetLookAtEnable(bool enable) {
    for (const auto& c : LookAtConstrains)
        if (auto* constraint = c.Get()) constraint->constraintActive = enable;
}

void RodController::AddRodLookAtWeight(float addWeight) {
    CurrentLookAtWeight = Mathf::Clamp01(CurrentLookAtWeight + addWeight);
    UpdateLookAtWeight();
}

void RodController::SetRodLookAtWeight(float Weight) {
    CurrentLookAtWeight = Mathf::Clamp01(Weight);
    UpdateLookAtWeight();
}

void RodController::UpdateLookAtWeight() {
    for (std::size_t j = 0; j < LookAtConstrains.size(); ++j) {
        auto* constraint = LookAtConstrains[j].Get();
        if (!constraint) continue;
        // A constraint past the factor list takes the overall weight whole, as the last default.
        const float factor = j < LookAtConstraintWeight.size() ? LookAtConstraintWeight[j] : 1.0f;
        constraint->weight = CurrentLookAtWeight * factor;
    }
}

void RodController::OnDrawGizmos() {
    Transform* start = RodLineStart.Get();
    if (!start) return;
    using OrlaxEngine::Gizmos;
    Gizmos::SetColor({0, 1, 1, 1});
    Gizmos::DrawWireSphere(start->position(), 0.5f);
    Gizmos::DrawWireSphere(m_RodLineEndPos, 0.5f);
    Gizmos::SetColor(OrlaxEngine::Color::blue());
    Gizmos::DrawLine(start->position(), m_RodLineEndPos);
}

void RodController::OnDestroy() {
    if (Transform* t = transformLookAt.Get()) OrlaxEngine::Object::Destroy(t->zorvid());
}

}  // namespace Gameplay
