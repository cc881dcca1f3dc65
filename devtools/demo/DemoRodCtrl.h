#pragma once
// The demo's rod: its animation controller, the bait, and the line, a chain of first children
// from RodLineStart to RodLineEnd that is pulled toward a straight line to the line's end point
// after every frame's updates. The caught fish hangs from RodLineEnd.
#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"

namespace DemoGame {

class DemoFish;

class DemoRodCtrl : public OrlaxEngine::Component {
public:
    // Longest line collected; longer chains are cut.
    static constexpr int kMaxLineNodes = 51;

    static DemoRodCtrl* Instance();

    OrlaxEngine::Zorvid* Rod = nullptr;
    OrlaxEngine::Animator* animator = nullptr;
    OrlaxEngine::Transform* RodLineStart = nullptr;
    OrlaxEngine::Transform* RodLineEnd = nullptr;
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> Bait;

    // Hangs the fish at the line's end, reset to its local origin.
    void AddFish(DemoFish* fish);
    DemoFish* GetFish() const;
    // Destroys the hung fish's object, if any.
    void ClearFish();
    void SetBaitEnable(bool enable);
    // The "Blend" parameter, kept within [0, 1].
    void AddRodBend(float weight);
    float GetRodBend() const;
    void ClearBend();
    void SetRodBendLayer(float weight);
    void SetRodLineUp(float weight);
    void setLineEndPos(OrlaxEngine::Vector3 pos) { m_RodLineEndPos = pos; }
    // Clamped to [0, 1] when applied.
    void setLineBlend(float weight) { m_lineBlendWeight = weight; }
    OrlaxEngine::Zorvid* GetRod() const { return Rod; }

    const std::vector<OrlaxEngine::Transform*>& lineNodes() const { return RodLines; }
    OrlaxEngine::Vector3 lineEndPos() const { return m_RodLineEndPos; }
    float lineBlend() const { return m_lineBlendWeight; }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void CollectLine();
    void SetLayer(const char* layer, float weight);

    OrlaxEngine::Vector3 m_RodLineEndPos;
    float m_lineBlendWeight = 0;
    std::vector<OrlaxEngine::Transform*> RodLines;
    OrlaxEngine::Ref<DemoFish> m_Fish;
    int BendParamId = 0;
};

}  // namespace DemoGame
