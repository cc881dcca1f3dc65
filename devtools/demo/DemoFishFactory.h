#pragma once
// The caught fish and the factory that makes a random one from its templates. A template's
// component record "DemoFish" builds a DemoFish with an animator on its object.
#include <memory>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/assets/Moldel.h"
#include "engine/objects/Component.h"

namespace DemoGame {

class DemoFish : public OrlaxEngine::Component {
public:
    OrlaxEngine::Animator* animator = nullptr;
};

class DemoFishFactory : public OrlaxEngine::Component {
public:
    static DemoFishFactory* Instance();
    // Lets templates name the demo's components ("DemoFish", "Boid"); safe to call again.
    static void RegisterTemplateComponents();

    std::vector<std::shared_ptr<OrlaxEngine::Moldel>> CheapFishMoldels;

    // A new, active fish from a template drawn at random; null without templates or when the
    // drawn template has no DemoFish.
    DemoFish* GetCheapFish() const;

protected:
    void Awake() override;
};

}  // namespace DemoGame
