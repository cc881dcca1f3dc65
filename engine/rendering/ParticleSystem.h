#pragma once
// Particle systems as records: the modules' settings, the play state and time, a particle
// count from emission and lifetime, and every call (Play, Stop, Clear, Pause, Simulate, Emit)
// recorded with its arguments on the "particles" channel. Playing systems advance in the
// presentation phase.
#include <string>
#include <vector>

#include "engine/maths/Color.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"
#include "engine/rendering/Renderer.h"

namespace OrlaxEngine {

enum class ParticleSystemSimulationSpace { Local = 0, World = 1, Custom = 2 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

class ParticleSystem : public Component {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    struct MainModule {
        float duration = 5;
        bool loop = true;
        float startLifetime = 5;
        float startSpeed = 5;
        float startSize = 1;
        Color startColor = Color::white();
        float simulationSpeed = 1;
        int maxParticles = 1000;
        bool playOnAwake = true;
        bool useUnscaledTime = false;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    } main;
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10;
        std::vector<std::pair<float, int>> bursts;  // time, count
    } emission;
    struct TrailModule {
        bool enabled = false;
        float lifetime = 1;
    } trails;
    struct CollisionModule {
        bool enabled = false;
        enum class Type { Planes = 0, World = 1 } type = Type::Planes;
        std::vector<Ref<Transform>> planes;
        void SetPlane(int index, Transform* t);
        Transform* GetPlane(int index) const;
        int planeCount() const { return static_cast<int>(planes.size()); }
    } collision;
    struct ForceOverLifetimeModule {
        bool enabled = false;
        float x = 0, y = 0, z = 0;
        float xMultiplier = 0, yMultiplier = 0, zMultiplier = 0;
        ParticleSystemSimulationSpace space = ParticleSystemSimulationSpace::Local;
    } forceOverLifetime;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Simulate(float t, bool withChildren = true, bool restart = true, bool fixedTimeStep = true);
    void Emit(int count);

    bool isPlaying() const { return m_playing && !m_paused; }
    bool isPaused() const { return m_paused; }
    bool isStopped() const { return !m_playing && !m_paused && m_count == 0; }
    bool isEmitting() const { return m_playing && !m_stopping; }
    float time() const { return m_time; }
    int particleCount() const { return m_count; }
    bool IsAlive(bool withChildren = true) const;

    // Frame step (the presentation phase calls it): advances a playing system.
    void Advance(float dt);

protected:
    void Awake() override;

private:
    std::vector<ParticleSystem*> Targets(bool withChildren);
    void Step(float dt);
    void Recount();
    bool m_playing = false, m_paused = false, m_stopping = false;
    double m_elapsed = 0, m_stopAt = 0;
    float m_time = 0;
    int m_count = 0;
    std::vector<std::pair<double, int>> m_births;  // bursts and Emit calls: when, how many
};

class ParticleSystemRenderer : public Renderer {
public:
    std::shared_ptr<Material> trailMaterial;
    float lengthScale = 2, velocityScale = 0;
};

}  // namespace OrlaxEngine
