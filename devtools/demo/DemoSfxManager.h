#pragma once
// The two water effects: the splash, restarted where the fish leaves the water, and the wake
// that follows a bound target on the water's surface at MoveYOffset.
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"

namespace DemoGame {

class DemoSfxManager : public OrlaxEngine::Component {
public:
    static DemoSfxManager* Instance();

    OrlaxEngine::Ref<OrlaxEngine::Zorvid> Splash;
    OrlaxEngine::Ref<OrlaxEngine::Zorvid> Move;
    float MoveYOffset = 0.2f;

    // Null unbinds and hides the wake.
    void SetBindMove(OrlaxEngine::Transform* target);
    void SetSplash(OrlaxEngine::Vector3 position);
    OrlaxEngine::Transform* moveTarget() const { return m_MoveTarget.Get(); }

protected:
    void Awake() override;
    void Update() override;

private:
    OrlaxEngine::Ref<OrlaxEngine::Transform> m_MoveTarget;
};

}  // namespace DemoGame
