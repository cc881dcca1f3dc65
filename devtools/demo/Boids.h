#pragma once
// A flocking sample: the spawner fills the scene with boids, and each boid steers by its
// neighbours' mean velocity and centre, away from the boids too close to it, and toward the
// mouse point in the world (or away from it when near). Velocities and positions change only
// after all frame updates, so every boid steers by the previous frame's flock.
#include <memory>
#include <vector>

#include "engine/assets/Moldel.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"

namespace DemoGame {

struct BoidSettings {
    int numBoids = 100;
    float spawnRadius = 100;
    float spawnVelcoty = 10;
    float minVelocity = 0;
    float maxVelocity = 30;
    float nearDist = 30;
    float collisionDist = 5;
    float velocityMatchingAmt = 0.01f;
    float flockCenteringAmt = 0.15f;
    float collisionAvoidanceAmt = -0.5f;
    float mouseAtrractionAmt = 0.01f;
    float mouseAvoidanceAmt = 0.75f;
    float mouseAvoiddanceDsit = 15;
    float velocityLerpAmt = 0.25f;
};

class BoidSpawner : public OrlaxEngine::Component, public BoidSettings {
public:
    // Set when the spawner starts; null once it is gone.
    static BoidSpawner* Instance();

    std::shared_ptr<OrlaxEngine::Moldel> boidMoldel;
    // Where the mouse points in the world, at the spawner's height, through its own camera.
    OrlaxEngine::Vector3 mousePos;

protected:
    void Start() override;
    void LateUpdate() override;
};

class Boid : public OrlaxEngine::Component {
public:
    // Every live boid, in the order they woke.
    static const std::vector<Boid*>& boids();

    OrlaxEngine::Vector3 velocity;
    OrlaxEngine::Vector3 newVelocity;
    OrlaxEngine::Vector3 newPosition;
    std::vector<Boid*> neighbors;
    std::vector<Boid*> collisionRisks;
    // The nearest other boid found so far (kept across frames; null once it is gone).
    Boid* closest = nullptr;

    // Fills the two lists (and their centres) from the flock as this frame's updates find it.
    void GetNeighbors();

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    OrlaxEngine::Vector3 m_neighborCentre;
    OrlaxEngine::Vector3 m_riskCentre;
};

}  // namespace DemoGame
