#include "gameplay/rod/RodController.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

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
    // Both parts are the identity (zeros of either sign): the common line that neither turns nor
    // scales, where a vector mostly comes out of the sums as it went in.
    bool plain = false;

    // Takes the world matrix's linear part and its inverse; returns the translation. Out of line,
    // as the rest of the slow way, so the node loop keeps its sums in registers.
    [[gnu::noinline]] Vector3 Set(const OrlaxEngine::Matrix4x4& world) {
        const OrlaxEngine::Matrix4x4 inverse = world.inverse();
        plain = true;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                L[r][c] = world.m[r][c];
                inv[r][c] = inverse.m[r][c];
                const float unit = r == c ? 1.0f : 0.0f;
                plain = plain && L[r][c] == unit && inv[r][c] == unit;
            }
        return {world.m[0][3], world.m[1][3], world.m[2][3]};
    }
    // Below a node that turns or scales: the pose of that node, given its parent's translation.
    [[gnu::noinline]] Vector3 Descend(Vector3 t, const Transform& node, Vector3 local) {
        OrlaxEngine::Matrix4x4 m;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m.m[r][c] = L[r][c];
        m.m[0][3] = t.x;
        m.m[1][3] = t.y;
        m.m[2][3] = t.z;
        return Set(m * OrlaxEngine::Matrix4x4::TRS(local, node.localRotation(), node.localScale()));
    }

    // The world matrix's linear part applied to v, before the translation is added.
    Vector3 Linear(Vector3 v) const {
        if (__builtin_expect(plain && Unchanged(v), 1)) return v;
        return Sums(L, v);
    }
    Vector3 InverseLinear(Vector3 v) const {
        if (__builtin_expect(plain && Unchanged(v), 1)) return v;
        return Sums(inv, v);
    }

    [[gnu::noinline]] static Vector3 Sums(const float (&m)[3][3], Vector3 v) {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    // Under the identity, 1·x + 0·y + 0·z is x itself unless a term is infinite or NaN (0·∞) or x
    // is −0 (a +0 term makes it +0). Tested on the bits, so the sums are skipped only where they
    // give the same bits; the branch, nearly always taken, keeps them off the node chain.
    static bool Unchanged(Vector3 v) {
        auto plainBits = [](float f) {
            const std::uint32_t b = std::bit_cast<std::uint32_t>(f);
            return ((b & 0x7f800000u) != 0x7f800000u) & (b != 0x80000000u);
        };
        return plainBits(v.x) & plainBits(v.y) & plainBits(v.z);
    }
};

// The node neither turns nor scales. Its bits are compared first: the float comparison, which
// also takes −0 for 0, is the slow way to the same answer.
bool KeepsPose(const Transform& node) {
    const OrlaxEngine::Quaternion r = node.localRotation();
    const Vector3 s = node.localScale();
    auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    constexpr std::uint32_t one = 0x3f800000u;
    const std::uint32_t off = bits(r.x) | bits(r.y) | bits(r.z) | (bits(r.w) ^ one) | (bits(s.x) ^ one) |
                              (bits(s.y) ^ one) | (bits(s.z) ^ one);
    if (__builtin_expect(off == 0, 1)) return true;
    return r == OrlaxEngine::Quaternion::identity() && s == Vector3::one();
}

struct LineNode {
    Transform* node;
    Transform* parent;
    Vector3 local;
    Vector3 aim;  // where the line would put it
    float share;  // of the way its trailing point moves towards it
    bool keepsPose;
    bool plain;  // below its parent the node neither turns, scales nor takes the slow sums
};

// One node moved towards its aim: the new world position; t becomes the node's own world
// translation.
[[gnu::noinline]] Vector3 MoveNode(const LineNode& n, float b, CarriedPose& pose, Vector3& t) {
    const Vector3 P = n.parent ? pose.Linear(n.local) + t : n.local;
    const Vector3 V = P + (n.aim - P) * b;
    const Vector3 moved = n.parent ? pose.InverseLinear(V - t) : V;
    n.node->SetLocalPosition(moved);
    t = n.keepsPose ? pose.Linear(moved) + t : pose.Descend(t, *n.node, moved);
    return V;
}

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
    const int N = std::min(static_cast<int>(m_rodLines.size()), kMaxLineNodes);
    const float b = Mathf::Clamp01(m_lineBlendWeight);
    const float dt = OrlaxEngine::Time::deltaTime();
    // What does not pass from node to node (the nodes, their links and local values, the aims, the
    // trailing shares) is gathered first, so the node loop is left with the sums that do.
    LineNode nodes[kMaxLineNodes];
    for (int i = 0; i < N; ++i) {
        LineNode& n = nodes[i];
        n.node = m_rodLines[i].Get();
        n.parent = n.node ? n.node->parent() : nullptr;
        n.local = n.node ? n.node->localPosition() : Vector3();
        n.keepsPose = n.node && KeepsPose(*n.node);
        n.plain = n.parent && n.keepsPose && CarriedPose::Unchanged(n.local);
        const float along = static_cast<float>(i) / static_cast<float>(N);
        n.aim = S + (E - S) * along;
        const float w = (i == 0 || i == N - 1) ? 0.0f : GetPhysicLineWeight(along);
        n.share = UsePhysic ? Mathf::Clamp01(LineTension + (1 - w) + dt * PhysicSpeed) : 1.0f;
    }
    // Each node is the parent of the next, so the parent's pose is carried down the chain instead
    // of walking every node's ancestors again. Line nodes seldom turn or scale: below such a node
    // only the translation changes, so a matrix is inverted only where a node turns or scales.
    Transform* previous = nullptr;
    CarriedPose pose;
    Vector3 t;  // the parent's world translation, out of the pose so it stays in registers
    for (int i = 0; i < N; ++i) {
        const LineNode& n = nodes[i];
        if (!n.node) {
            previous = nullptr;
            continue;
        }
        if (!previous || n.parent != previous)
            t = pose.Set(n.node == start
                             ? startParentWorld
                             : (n.parent ? n.parent->localToWorldMatrix() : Matrix4x4::identity()));
        previous = n.node;
        Vector3 V;
        bool done = false;
        // The same sums as MoveNode's where the pose leaves every vector as it is.
        if (__builtin_expect(n.plain && pose.plain, 1)) {
            const Vector3 P = n.local + t;
            V = P + (n.aim - P) * b;
            const Vector3 d = V - t;
            if (__builtin_expect(CarriedPose::Unchanged(d), 1)) {
                n.node->SetLocalPosition(d);
                t = d + t;
                done = true;
            }
        }
        if (!done) V = MoveNode(n, b, pose, t);
        if (!line) continue;
        if (!UsePhysic) {
            line->SetPosition(i, V);
            continue;
        }
        const Vector3 Q = line->GetPosition(i);
        line->SetPosition(i, Q + (V - Q) * n.share);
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
