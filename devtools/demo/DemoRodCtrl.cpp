/*
 * Straightens the fishing line, hangs the caught fish on it and drives the rod's animator. Awake
 * claims the shared instance and walks the line's transforms once, so both line ends must be set
 * before the component wakes. LateUpdate then moves the collected nodes by the end point and blend
 * weight last set from outside. The bend and layer calls go straight to the animator and do
 * nothing without one.
 */
#include "devtools/demo/DemoRodCtrl.h"

#include <algorithm>

#include "devtools/demo/DemoFishFactory.h"
#include "engine/objects/FindObjects.h"
#include "engine/runtime/Debug.h"

namespace DemoGame {

using namespace OrlaxEngine;

DemoRodCtrl* DemoRodCtrl::Instance() {
    return InstanceSlot<DemoRodCtrl>::Instance();
}

void DemoRodCtrl::Awake() {
    InstanceSlot<DemoRodCtrl>::Claim(this);
    BendParamId = Animator::StringToHash("Blend");
    CollectLine();
}

void DemoRodCtrl::CollectLine() {
    RodLines.clear();
    for (Transform* node = RodLineStart; node;) {
        // Tested before the push, so the list stops at exactly kMaxLineNodes and the nodes
        // gathered so far stay in use.
        if (static_cast<int>(RodLines.size()) >= kMaxLineNodes) {
            Debug::LogError("Max Line Reach");
            return;
        }
        // Comes before the child count test, because the end node may itself be a leaf and would
        // otherwise be left out.
        if (node == RodLineEnd) {
            RodLines.push_back(node);
            return;
        }
        if (node->childCount() == 0) return;
        RodLines.push_back(node);
        node = node->GetChild(0);
    }
}

void DemoRodCtrl::LateUpdate() {
    if (RodLines.empty() || !RodLineStart) return;
    const float n = static_cast<float>(RodLines.size());
    const Vector3 S = RodLineStart->position();
    const Vector3 E = m_RodLineEndPos;
    const float w = std::clamp(m_lineBlendWeight, 0.0f, 1.0f);
    // Dividing by n (not n - 1) leaves the last node short of E: the fish hangs there.
    for (std::size_t i = 0; i < RodLines.size(); ++i) {
        Transform* node = RodLines[i];
        // Read after the parent has been moved, since a parent carries its children along; going
        // from start to end keeps later moves from disturbing nodes already placed.
        const Vector3 P = node->position();
        // With 20 nodes, S at z 0 and E at z 10 the step is 0.5, so node 0 aims at 0 and node 19
        // at 9.5.
        const Vector3 T = S + (E - S) / n * static_cast<float>(i);
        node->SetPosition(P + (T - P) * w);
    }
}

void DemoRodCtrl::AddFish(DemoFish* fish) {
    // Replacing a fish drops only the handle and destroys nothing; call ClearFish first if the old
    // one should go.
    m_Fish = fish;
    if (!fish) return;
    Transform* t = fish->transform();
    t->SetParent(RodLineEnd, false);
    t->SetLocalPosition(Vector3::zero());
    t->SetLocalEulerAngles(Vector3::zero());
    if (fish->animator) fish->animator->CrossFade("Zero", 0.1f);
}

DemoFish* DemoRodCtrl::GetFish() const {
    return m_Fish.Get();
}

void DemoRodCtrl::ClearFish() {
    if (DemoFish* fish = m_Fish.Get()) Object::Destroy(fish->zorvid());
    // Emptied here so GetFish returns null at once, whenever the destruction itself takes effect.
    m_Fish.Reset();
}

void DemoRodCtrl::SetBaitEnable(bool enable) {
    if (Zorvid* bait = Bait.Get()) bait->SetActive(enable);
}

void DemoRodCtrl::AddRodBend(float weight) {
    // The weight is a change, not a target: 0.9 plus 0.3 ends at 1, and a negative weight unbends
    // the rod.
    if (animator)
        animator->SetFloat(BendParamId, std::clamp(animator->GetFloat(BendParamId) + weight, 0.0f, 1.0f));
}

float DemoRodCtrl::GetRodBend() const {
    return animator ? animator->GetFloat(BendParamId) : 0.0f;
}

void DemoRodCtrl::ClearBend() {
    if (animator) animator->SetFloat(BendParamId, 0);
}

void DemoRodCtrl::SetLayer(const char* layer, float weight) {
    if (!animator) return;
    if (const int index = animator->GetLayerIndex(layer); index >= 0)
        animator->SetLayerWeight(index, std::clamp(weight, 0.0f, 1.0f));
}

void DemoRodCtrl::SetRodBendLayer(float weight) {
    SetLayer("bend", weight);
}
void DemoRodCtrl::SetRodLineUp(float weight) {
    SetLayer("line", weight);
}

}  // namespace DemoGame
