/*
 * Moves a flock in two phases, so the order in which boids update does not affect their steering.
 * In Update a boid gathers its neighbours and works out its own newVelocity; in LateUpdate it
 * blends that into velocity and moves. The boids share one list with cached positions, which
 * waking, moving and destroying mark as stale and the next neighbour search rebuilds. Settings
 * come from the current spawner, or from defaults without one.
 */
#include "devtools/demo/Boids.h"

#include <algorithm>
#include <limits>

#include "devtools/demo/DemoFishFactory.h"
#include "engine/events/Input.h"
#include "engine/maths/Quaternion.h"
#include "engine/maths/Random.h"
#include "engine/objects/FindObjects.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Camera.h"
#include "engine/rendering/Material.h"
#include "engine/rendering/Renderer.h"
#include "engine/runtime/Time.h"

namespace DemoGame {

using namespace OrlaxEngine;

namespace {

// Every boid with its world position as the Update pass found it. Positions change only in the
// late phase, so one read per boid and frame serves every neighbour search of that frame.
struct Flock {
    // Positions are matched to boids by index, so a change to this list must also set stale, or
    // distances would be measured to the wrong boid.
    std::vector<Boid*> boids;
    std::vector<Vector3> positions;
    bool stale = true;

    const std::vector<Vector3>& Positions() {
        if (stale) {
            positions.resize(boids.size());
            for (std::size_t i = 0; i < boids.size(); ++i) positions[i] = boids[i]->transform()->position();
            stale = false;
        }
        return positions;
    }
};

// Created on first use, so it exists for the first boid that wakes. It holds plain pointers and
// owns no boid, which is why each boid removes itself in OnDestroy.
Flock& TheFlock() {
    static Flock flock;
    return flock;
}

// Boids outside a spawner's scene steer with the defaults.
const BoidSettings& Settings() {
    static const BoidSettings defaults;
    const BoidSpawner* spawner = BoidSpawner::Instance();
    return spawner ? static_cast<const BoidSettings&>(*spawner) : defaults;
}

}  // namespace

BoidSpawner* BoidSpawner::Instance() {
    return InstanceSlot<BoidSpawner>::Instance();
}

// Claims the slot before making boids, because a waking boid reads its spawn radius and speed from
// the current spawner. The component builders are registered first too, so the template can name
// "Boid".
void BoidSpawner::Start() {
    InstanceSlot<BoidSpawner>::Claim(this);
    DemoFishFactory::RegisterTemplateComponents();
    if (!boidMoldel) return;
    for (int i = 0; i < numBoids; ++i)
        if (Zorvid* boid = boidMoldel->Instantiate()) boid->SetActive(true);
}

// Boids read mousePos in Update, so they steer by the point computed in the previous late phase.
// Without a camera on this object the point keeps its last value.
void BoidSpawner::LateUpdate() {
    if (const Camera* camera = GetComponent<Camera>()) {
        const Vector3 mouse = Input::mousePosition();
        mousePos = camera->ScreenToWorldPoint({mouse.x, mouse.y, transform()->position().y});
    }
}

const std::vector<Boid*>& Boid::boids() {
    return TheFlock().boids;
}

void Boid::Awake() {
    TheFlock().boids.push_back(this);
    const BoidSettings& s = Settings();
    const Vector3 u = Random::insideUnitSphere();
    // Only x and z of the random point are used, so boids start at height 0: (0.5, 0.2, -0.1) with
    // radius 100 becomes (50, 0, -10).
    transform()->SetPosition({u.x * s.spawnRadius, 0, u.z * s.spawnRadius});
    TheFlock().stale = true;
    velocity = Random::onUnitSphere() * s.spawnVelcoty;
    if (Zorvid* parent = Zorvid::Find("Boids")) transform()->SetParent(parent->transform());
    float r = 0, g = 0, b = 0;
    // Draws again while the channels sum to less than 1, which keeps out the darkest colours: 0.2,
    // 0.3, 0.4 is rejected and 0.3, 0.4, 0.5 is kept.
    do {
        r = Random::value();
        g = Random::value();
        b = Random::value();
    } while (r + g + b < 1);
    for (Renderer* renderer : zorvid()->GetComponentsInChildren<Renderer>(true))
        renderer->material()->SetColor("_Color", Color(r, g, b, 1));
}

void Boid::OnDestroy() {
    Flock& flock = TheFlock();
    flock.boids.erase(std::remove(flock.boids.begin(), flock.boids.end(), this), flock.boids.end());
    flock.stale = true;
    // closest survives from frame to frame, so pointers to this boid have to be cleared before it
    // is gone.
    for (Boid* other : flock.boids)
        if (other->closest == this) other->closest = nullptr;
}

// One pass finds the nearest boid, fills both lists and sums their positions; the sums become
// means at the end. Both limits are exclusive: with the defaults, a boid at distance 4 enters both
// lists, one at 5 is a neighbour only, and one at 30 enters neither.
void Boid::GetNeighbors() {
    const BoidSettings& s = Settings();
    Flock& flock = TheFlock();
    const std::vector<Vector3>& positions = flock.Positions();
    neighbors.clear();
    collisionRisks.clear();
    m_neighborCentre = m_riskCentre = Vector3::zero();
    const Vector3 self = transform()->position();
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < flock.boids.size(); ++i) {
        Boid* other = flock.boids[i];
        if (other == this) continue;
        const Vector3 at = positions[i];
        const float d = Vector3::Distance(at, self);
        if (d < best) {
            closest = other;
            best = d;
        }
        if (d < s.nearDist) {
            neighbors.push_back(other);
            m_neighborCentre += at;
        }
        if (d < s.collisionDist) {
            collisionRisks.push_back(other);
            m_riskCentre += at;
        }
    }
    // A boid with nobody in range follows its nearest fellow instead. Its position is read
    // directly because the pass does not keep its index.
    if (neighbors.empty() && closest) {
        neighbors.push_back(closest);
        m_neighborCentre = closest->transform()->position();
    }
    if (!neighbors.empty()) m_neighborCentre = m_neighborCentre / static_cast<float>(neighbors.size());
    if (!collisionRisks.empty()) m_riskCentre = m_riskCentre / static_cast<float>(collisionRisks.size());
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
        newVelocity += (m_neighborCentre - self) * s.flockCenteringAmt;
    }
    // The default amount is negative, which turns the pull toward the close boids into a push: a
    // centre 2 units away along x adds -1 to x.
    if (!collisionRisks.empty()) newVelocity += (m_riskCentre - self) * s.collisionAvoidanceAmt;
    const BoidSpawner* spawner = BoidSpawner::Instance();
    const Vector3 D = (spawner ? spawner->mousePos : Vector3::zero()) - self;
    const float m = D.magnitude();
    // Attraction grows with distance: at 100 units the default adds 1. Inside the avoidance
    // distance the push has a fixed size, 0.75 by default, and the tiny threshold avoids dividing
    // by zero when the boid sits on the point.
    if (m > s.mouseAvoiddanceDsit)
        newVelocity += D * s.mouseAtrractionAmt;
    else
        newVelocity -= (m > 0.00001f ? D / m : Vector3::zero()) * s.mouseAvoidanceAmt;
}

void Boid::LateUpdate() {
    const BoidSettings& s = Settings();
    const float k = s.velocityLerpAmt;
    // Moves part of the way to the new velocity: with k = 0.25, a component of 10 heading for 14
    // becomes 11. The speed limits are applied after the blend, so they hold for the velocity used
    // to move.
    velocity = velocity * (1 - k) + newVelocity * k;
    if (velocity.magnitude() > s.maxVelocity) velocity = velocity.normalized() * s.maxVelocity;
    if (velocity.magnitude() < s.minVelocity) velocity = velocity.normalized() * s.minVelocity;
    Transform* t = transform();
    const Vector3 position = t->position();
    newPosition = position + velocity * Time::deltaTime();
    // A boid that did not move keeps its rotation, since a zero vector gives no direction to face;
    // this also covers a frame with zero delta time.
    if (const Vector3 facing = newPosition - position; facing.sqrMagnitude() > 0)
        t->SetRotation(Quaternion::LookRotation(facing, Vector3::up()));
    t->SetPosition(newPosition);
    TheFlock().stale = true;
}

}  // namespace DemoGame
