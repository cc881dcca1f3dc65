/*
 * Simulates a flock that follows the mouse. The spawner claims the instance slot, clones the
 * template and tracks the mouse; each boid enters a shared list in Awake and leaves it in
 * OnDestroy. Update only works out newVelocity from the others, and LateUpdate applies it, so the
 * boids steer by the same state provided that all Updates run before the LateUpdates.
 */
#include "tools/demo/Boids.h"

#include <algorithm>
#include <limits>

#include "engine/Camera.h"
#include "engine/FindObjects.h"
#include "engine/Input.h"
#include "engine/Material.h"
#include "engine/Quaternion.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/Zorvid.h"
#include "tools/demo/DemoFishFactory.h"

namespace DemoGame {

using namespace OrlaxEngine;

namespace {

std::vector<Boid*>& AllBoids() {
    static std::vector<Boid*> list;
    return list;
}

// Boids outside a spawner's scene steer with the defaults.
const BoidSettings& Settings() {
    static const BoidSettings defaults;
    const BoidSpawner* spawner = BoidSpawner::Instance();
    return spawner ? static_cast<const BoidSettings&>(*spawner) : defaults;
}

// The list must not be empty, since its size is the divisor; the callers test that first.
Vector3 MeanPosition(const std::vector<Boid*>& list) {
    Vector3 sum;
    for (const Boid* b : list) sum += b->transform()->position();
    return sum / static_cast<float>(list.size());
}

}  // namespace

BoidSpawner* BoidSpawner::Instance() { return InstanceSlot<BoidSpawner>::Instance(); }

void BoidSpawner::Start() {
    // Claimed before the cloning, because Boid::Awake reads its spawn settings through the
    // instance.
    InstanceSlot<BoidSpawner>::Claim(this);
    DemoFishFactory::RegisterTemplateComponents();
    if (!boidMoldel) return;
    for (int i = 0; i < numBoids; ++i)
        if (Zorvid* boid = boidMoldel->Instantiate()) boid->SetActive(true);
}

void BoidSpawner::LateUpdate() {
    if (const Camera* camera = GetComponent<Camera>()) {
        const Vector3 mouse = Input::mousePosition();
        // The third value is the distance from the camera. Passing the camera's height puts the
        // point on the plane y = 0 when it looks straight down.
        mousePos = camera->ScreenToWorldPoint({mouse.x, mouse.y, transform()->position().y});
    }
}

const std::vector<Boid*>& Boid::boids() { return AllBoids(); }

void Boid::Awake() {
    AllBoids().push_back(this);
    const BoidSettings& s = Settings();
    const Vector3 u = Random::insideUnitSphere();
    transform()->SetPosition({u.x * s.spawnRadius, 0, u.z * s.spawnRadius});
    velocity = Random::onUnitSphere() * s.spawnVelcoty;
    if (Zorvid* parent = Zorvid::Find("Boids")) transform()->SetParent(parent->transform());
    float r = 0, g = 0, b = 0;
    // Draws again while the colour is too dark: 0.2, 0.3 and 0.4 add up to 0.9 and are rejected.
    do {
        r = Random::value();
        g = Random::value();
        b = Random::value();
    } while (r + g + b < 1);
    for (Renderer* renderer : zorvid()->GetComponentsInChildren<Renderer>(true))
        renderer->material()->SetColor("_Color", Color(r, g, b, 1));
}

void Boid::OnDestroy() {
    auto& list = AllBoids();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Clears the pointers that would dangle. GetNeighbors keeps an old closest when no other boid
    // is left, so it would not clear them itself.
    for (Boid* other : list)
        if (other->closest == this) other->closest = nullptr;
}

void Boid::GetNeighbors() {
    const BoidSettings& s = Settings();
    neighbors.clear();
    collisionRisks.clear();
    const Vector3 self = transform()->position();
    float best = std::numeric_limits<float>::max();
    for (Boid* other : AllBoids()) {
        if (other == this) continue;
        const float d = Vector3::Distance(other->transform()->position(), self);
        if (d < best) {
            closest = other;
            best = d;
        }
        if (d < s.nearDist) neighbors.push_back(other);
        if (d < s.collisionDist) collisionRisks.push_back(other);
    }
    // With nobody inside nearDist the nearest boid stands in, however far away, so a straggler
    // still steers towards the flock.
    if (neighbors.empty() && closest) neighbors.push_back(closest);
}

void Boid::Update() {
    const BoidSettings& s = Settings();
    GetNeighbors();
    const Vector3 self = transform()->position();
    newVelocity = velocity;
    newPosition = self;
    // Alone in the flock: no neighbour to average.
    if (!neighbors.empty()) {
        Vector3 meanVelocity;
        for (const Boid* b : neighbors) meanVelocity += b->velocity;
        newVelocity += meanVelocity / static_cast<float>(neighbors.size()) * s.velocityMatchingAmt;
        newVelocity += (MeanPosition(neighbors) - self) * s.flockCenteringAmt;
    }
    // The vector points towards the centre of the close boids, so a negative collisionAvoidanceAmt
    // pushes away from them and a positive one pulls in.
    if (!collisionRisks.empty()) newVelocity += (MeanPosition(collisionRisks) - self) * s.collisionAvoidanceAmt;
    const BoidSpawner* spawner = BoidSpawner::Instance();
    const Vector3 D = (spawner ? spawner->mousePos : Vector3::zero()) - self;
    const float m = D.magnitude();
    // Outside the distance the pull grows with D; inside it the push has a fixed strength, as D is
    // reduced to unit length. The small threshold avoids dividing by a length near zero.
    if (m > s.mouseAvoiddanceDsit)
        newVelocity += D * s.mouseAtrractionAmt;
    else
        newVelocity -= (m > 0.00001f ? D / m : Vector3::zero()) * s.mouseAvoidanceAmt;
}

void Boid::LateUpdate() {
    const BoidSettings& s = Settings();
    const float k = s.velocityLerpAmt;
    // Blends old and new: with k = 0.25, speeds of 10 and 20 in the same direction give 12.5. The
    // result is then held between minVelocity and maxVelocity.
    velocity = velocity * (1 - k) + newVelocity * k;
    if (velocity.magnitude() > s.maxVelocity) velocity = velocity.normalized() * s.maxVelocity;
    if (velocity.magnitude() < s.minVelocity) velocity = velocity.normalized() * s.minVelocity;
    Transform* t = transform();
    const Vector3 position = t->position();
    newPosition = position + velocity * Time::deltaTime();
    // Without movement, as when deltaTime is 0, there is no direction to face and the rotation
    // stays.
    if (const Vector3 facing = newPosition - position; facing.sqrMagnitude() > 0)
        t->SetRotation(Quaternion::LookRotation(facing, Vector3::up()));
    t->SetPosition(newPosition);
}

}  // namespace DemoGame
