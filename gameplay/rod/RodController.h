#pragma once
// The fishing rod on its object template: once InitRod has run it bends the rod towards a reel
// state, shakes it on request, lays the line's node chain from the line start towards the end
// position the scripts set, draws one line point per node (trailing the nodes when UsePhysic is
// on, so a slack line sags) and turns the look-at constraints towards the line end with a
// script-controlled weight. Main thread only; the frame work allocates nothing.
#include <map>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/LookAtConstraint.h"
#include "engine/maths/Color.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/rendering/Renderer.h"

namespace Gameplay {

class RodController : public OrlaxEngine::Component {
public:
    static constexpr int kMaxLineNodes = 51;

    OrlaxEngine::Ref<OrlaxEngine::Animator> RodAnimator;
    OrlaxEngine::Ref<OrlaxEngine::Transform> RodLineStart;
    OrlaxEngine::Ref<OrlaxEngine::Transform> RodLineEnd;
    OrlaxEngine::Vector3 m_RodLineEndPos;
    float m_lineBlendWeight = 0;
    OrlaxEngine::Ref<OrlaxEngine::LineRenderer> RodLineRenderer;
    bool UsePhysic = false;
    int CurveMethod = 2;
    float PhysicSpeed = 2;
    float LineTension = 0;
    float LineTensionSpeed = 10;
    std::vector<OrlaxEngine::Ref<OrlaxEngine::Transform>> handBones;
    std::map<std::string, OrlaxEngine::Ref<OrlaxEngine::Transform>, std::less<>> handBoneDict;
    std::vector<float> LookAtConstraintWeight{0.1f, 0.22f, 0.45f, 0.75f, 1.0f};
    std::vector<OrlaxEngine::Ref<OrlaxEngine::LookAtConstraint>> LookAtConstrains;
    float CurrentLookAtWeight = 0;
    OrlaxEngine::Ref<OrlaxEngine::Transform> transformLookAt;
    OrlaxEngine::ConstraintSource lookatcs;
    OrlaxEngine::Ref<OrlaxEngine::Transform> transformShake;
    float shake_decay = 0.01f;
    float shake_intensity = 4;
    OrlaxEngine::Ref<OrlaxEngine::Component> lineDynamicbone;
    float ReelStateSpeed = 5;

    // One-time set-up; a repeated call rebuilds the line and adds nothing twice.
    void InitRod();
    void Shake() { temp_shake_intensity = shake_intensity; }
    void SetReelState(float stateReelValue) { TargetReelStateValue = stateReelValue; }
    void TickReelStateValue();
    void setLineEndPos(OrlaxEngine::Vector3 pos);
    OrlaxEngine::Vector3 getLineEndPos() const { return m_RodLineEndPos; }
    void setLineBlend(float weight) { m_lineBlendWeight = weight; }
    float getLineBlend() const { return m_lineBlendWeight; }
    void SetLineColor(OrlaxEngine::Color color);
    void SetLineAlpha(float alpha);
    OrlaxEngine::LineRenderer* GetLineRenderer() const { return RodLineRenderer.Get(); }
    void SetLineRendererEnable(bool enable);
    void SetLineTensionValue(float v);
    void SetLineTension(bool isTight);
    void SetLookAtEnable(bool enable);
    void AddRodLookAtWeight(float addWeight);
    void SetRodLookAtWeight(float Weight);
    void ClearLookAtWeight() { CurrentLookAtWeight = 0; }
    float GetLookAtWeight() const { return CurrentLookAtWeight; }

    // 1 − 2·|x − 0.5|: 0 at both ends of [0, 1], 1 in the middle.
    static float GetPhysicLineWeight(float x);

    // For inspection.
    bool IsInit() const { return m_isInit; }
    const std::vector<OrlaxEngine::Ref<OrlaxEngine::Transform>>& RodLines() const { return m_rodLines; }
    float CurrentReelStateValue() const { return m_currentReelStateValue; }
    float TempShakeIntensity() const { return temp_shake_intensity; }

protected:
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
    // Scene view: the line start and end as wire spheres, joined by a line.
    void OnDrawGizmos() override;

private:
    void AppendLineNode(OrlaxEngine::Transform* node);
    void UpdateLookAtWeight();
    void LateTickShake();
    void LateTickLine();

    int BendParamId = 0;
    std::vector<OrlaxEngine::Ref<OrlaxEngine::Transform>> m_rodLines;
    float temp_shake_intensity = 0;
    bool m_isInit = false;
    float m_currentReelStateValue = 0;
    float TargetReelStateValue = 0;
};

}  // namespace Gameplay
