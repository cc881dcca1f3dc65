#pragma once
// The wandering point that stands for the hooked fish: it swims forward at a random speed,
// swinging its heading, and turns back once it strays beyond ClampRadius of its anchor. One at
// a time; it lives until ClearMovement or until its object is destroyed.
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"

namespace DemoGame {

class FishRandomMovement : public OrlaxEngine::Component {
public:
    // The current mover, or null.
    static FishRandomMovement* GetRandomMovement();
    // The current mover (made on the first call, on a new object "FishRandomMovement"), moved to
    // initPos, anchored there and given the speeds.
    static FishRandomMovement* GetRandomMovement(OrlaxEngine::Vector3 initPos, float minSpeed,
                                                 float maxSpeed);
    static void ClearMovement();

    float minSpeed = 0.1f;
    float maxSpeed = 5;
    float step = 0.05235988f;  // radians per frame: a swing every 120 frames
    float timeVar = 0;
    float rotationRange = 20;  // degrees
    float baseDirection = 0;   // degrees
    OrlaxEngine::Vector3 randomDirection;
    OrlaxEngine::Vector3 InitPos;
    float ClampRadius = 5;

    float currentSpeed() const { return speed; }

protected:
    void Update() override;

private:
    float speed = 0;
};

}  // namespace DemoGame
