/*
 * Registers the builders that let templates carry the demo's components, and makes caught fish
 * from randomly drawn templates. Awake registers them so that GetCheapFish can count on finding
 * the DemoFish that a template's record asks for.
 */
#include "devtools/demo/DemoFishFactory.h"

#include <algorithm>
#include <string>

#include "devtools/demo/Boids.h"
#include "engine/assets/Assets.h"
#include "engine/maths/Random.h"
#include "engine/objects/FindObjects.h"
#include "engine/objects/Zorvid.h"

namespace DemoGame {

using namespace OrlaxEngine;

DemoFishFactory* DemoFishFactory::Instance() {
    return InstanceSlot<DemoFishFactory>::Instance();
}

void DemoFishFactory::RegisterTemplateComponents() {
    // "states": the fish's animation states, separated by commas.
    Moldel::RegisterComponent("DemoFish", [](Zorvid& z, const ComponentRecord& record) {
        Animator* animator = z.GetComponent<Animator>();
        if (!animator) animator = z.AddComponent<Animator>();
        // A controller already on the animator takes precedence; the record's list is used only
        // when there is none.
        if (const std::string* states = record.Field("states");
            states && !animator->runtimeAnimatorController) {
            auto controller = std::make_shared<RuntimeAnimatorController>(z.name());
            // Splits at commas and skips empty pieces. For "a,,b" the first round adds "a", the
            // second starts on a comma and adds nothing, and the third finds no comma, so the end
            // is the size, 4, and "b" is added; the position then becomes 5 and the loop stops.
            for (std::size_t at = 0; at <= states->size();) {
                const std::size_t end = std::min(states->find(',', at), states->size());
                if (end > at) controller->states.push_back(states->substr(at, end - at));
                at = end + 1;
            }
            animator->runtimeAnimatorController = std::move(controller);
        }
        z.AddComponent<DemoFish>()->animator = animator;
    });
    Moldel::RegisterComponent("Boid", [](Zorvid& z, const ComponentRecord&) { z.AddComponent<Boid>(); });
}

void DemoFishFactory::Awake() {
    InstanceSlot<DemoFishFactory>::Claim(this);
    RegisterTemplateComponents();
}

DemoFish* DemoFishFactory::GetCheapFish() const {
    if (CheapFishMoldels.empty()) return nullptr;
    // Relies on the upper bound being exclusive: three templates give index 0, 1 or 2.
    const int index = Random::Range(0, static_cast<int>(CheapFishMoldels.size()));
    const auto& moldel = CheapFishMoldels[static_cast<std::size_t>(index)];
    Zorvid* fish = moldel ? moldel->Instantiate() : nullptr;
    if (!fish) return nullptr;
    fish->SetActive(true);
    if (DemoFish* demoFish = fish->GetComponent<DemoFish>()) return demoFish;
    // The caller receives null and has no handle to this instance, so it is destroyed here instead
    // of staying in the scene.
    Object::Destroy(fish);
    return nullptr;
}

}  // namespace DemoGame
