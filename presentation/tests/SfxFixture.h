/*
 * Supplies the test base that runs SfxManager without real assets. The constructor teaches Moldel
 * to build five component types from text records, Template stores a node tree in the fake loader
 * under a path, and Play asks the manager for that path, so an effect is built from nodes the test
 * wrote itself. The component registry, the console listener and the manager outlive a single
 * fixture unless removed, which is why the destructor takes them down again.
 */
#pragma once
// The effect manager over a fake loader, in a player of its own, with templates built from
// nodes whose records name engine components, and the console lines written meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Moldel.h"
#include "engine/rendering/ParticleSystem.h"
#include "engine/rendering/Renderer.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "graphics/MaterialCustomTimer.h"
#include "presentation/effects/ParticleHelpers.h"
#include "presentation/effects/SfxManager.h"
#include "testing/audio/FakeAudioAssets.h"

namespace sfxtest {

using OrlaxEngine::MoldelNode;

inline MoldelNode Node(std::string name, std::vector<OrlaxEngine::ComponentRecord> components = {},
                       std::vector<MoldelNode> children = {}) {
    MoldelNode n;
    n.name = std::move(name);
    n.components = std::move(components);
    n.children = std::move(children);
    return n;
}
// A particle system in world or local space, with or without its trail module.
inline OrlaxEngine::ComponentRecord Particles(bool world, bool trails = false) {
    return {"ParticleSystem", {{"world", world ? "1" : "0"}, {"trails", trails ? "1" : "0"}}};
}
// Carries no fields, so it doesn't suit ParticleSystem, whose builder reads two without a default;
// Particles() makes that record.
inline OrlaxEngine::ComponentRecord Record(std::string type) {
    return {std::move(type), {}};
}

class SfxTest : public ::testing::Test {
protected:
    SfxTest() {
        OrlaxEngine::Debug::SetEcho(false);
        m_console = OrlaxEngine::Debug::AddListener(
            [this](const OrlaxEngine::LogEntry& e) { console.push_back(e.text); });
        using OrlaxEngine::Moldel;
        Moldel::RegisterComponent(
            "ParticleSystem", [](OrlaxEngine::Zorvid& z, const OrlaxEngine::ComponentRecord& r) {
                auto* ps = z.AddComponent<OrlaxEngine::ParticleSystem>();
                // Creating the instance must not start the system by itself; playing is left to
                // the effect under test.
                ps->main.playOnAwake = false;
                if (*r.Field("world") == "1")
                    ps->main.simulationSpace = OrlaxEngine::ParticleSystemSimulationSpace::World;
                ps->trails.enabled = *r.Field("trails") == "1";
            });
        Moldel::RegisterComponent("TrailRenderer",
                                  [](OrlaxEngine::Zorvid& z, const OrlaxEngine::ComponentRecord&) {
                                      // The speed tests scale this base time of 2: at an effective
                                      // speed of 0.5 they expect 4.
                                      z.AddComponent<OrlaxEngine::TrailRenderer>()->time = 2;
                                  });
        Moldel::RegisterComponent("LineRenderer",
                                  [](OrlaxEngine::Zorvid& z, const OrlaxEngine::ComponentRecord&) {
                                      z.AddComponent<OrlaxEngine::LineRenderer>();
                                  });
        Moldel::RegisterComponent("MaterialCustomTimer",
                                  [](OrlaxEngine::Zorvid& z, const OrlaxEngine::ComponentRecord&) {
                                      z.AddComponent<Orvane::Graphics::MaterialCustomTimer>();
                                  });
        Moldel::RegisterComponent("ParticleRemainer",
                                  [](OrlaxEngine::Zorvid& z, const OrlaxEngine::ComponentRecord&) {
                                      z.AddComponent<Framework::Sfx::ParticleRemainer>();
                                  });
    }
    ~SfxTest() override {
        // The manager goes first, while the loader and the player, members destroyed after this
        // body, still exist. Current() is asked instead of mgr() so that a test which has already
        // disposed of the manager doesn't bring up a new one.
        if (auto* m = Framework::Sfx::SfxManager::Current()) m->Dispose();
        for (const char* t :
             {"ParticleSystem", "TrailRenderer", "LineRenderer", "MaterialCustomTimer", "ParticleRemainer"})
            OrlaxEngine::Moldel::UnregisterComponent(t);
        OrlaxEngine::Debug::RemoveListener(m_console);
    }

    Framework::Sfx::SfxManager& mgr() { return Framework::Sfx::SfxManager::Instance(); }
    // With ready false the load stays pending until the test calls assets.Finish(path).
    void Template(const std::string& path, MoldelNode root, bool ready = true) {
        assets.assets[path] = std::make_shared<OrlaxEngine::Moldel>(root.name, std::move(root));
        assets.ready[path] = ready;
    }
    // A ttl of 0 sets no time limit, so a loaded effect runs until it is stopped. The position is
    // local to the parent: 0,0,1 under a parent at 1,0,0 starts at 1,0,1.
    Framework::Sfx::SfxPlayer* Play(const std::string& path, float ttl = 0,
                                    OrlaxEngine::Transform* parent = nullptr,
                                    OrlaxEngine::Transform* target = nullptr,
                                    Framework::Sfx::e_SfxLinkType link = Framework::Sfx::e_SfxLinkType::None,
                                    OrlaxEngine::Vector3 pos = {}) {
        return mgr().PlaySfx(path, "", "", parent, target, Framework::Sfx::e_SfxRotationType::Local, link,
                             ttl, pos, {}, "");
    }
    bool Logged(const std::string& text) const {
        return std::find(console.begin(), console.end(), text) != console.end();
    }
    // Returns null both when the child is absent and when it lacks the component.
    template <class T>
    static T* Find(Framework::Sfx::SfxPlayer* sfx, const std::string& child) {
        OrlaxEngine::Transform* t = sfx->sfxTrans->Find(child);
        return t ? t->GetComponent<T>() : nullptr;
    }

    audiotest::FakeAudioAssets assets;
    // The clock is manual, so engine time moves on only when a test calls Step.
    OrlaxEngine::Player player{std::make_shared<OrlaxEngine::ManualClock>()};
    std::vector<std::string> console;

private:
    int m_console = 0;
};

}  // namespace sfxtest
