/*
 * Gives the entity tests a small set of named templates and clips, and the means to watch what the
 * entities do with them. The constructor registers the component names used by the template texts,
 * starts listening to the console and adds two bundles, one of which has no file on disk. The
 * destructor takes the registrations and the listener back, since they live outside the fixture.
 * In between, tests advance time by frames, compare reference counts per path and look for exact
 * console lines.
 */
#pragma once
// The entity tests' world: a real asset manager over a bundle of fish, ornament and effect
// templates and animation clips, frames of a chosen length, the reference count the manager
// records per path, and the console's error lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Moldel.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Debug.h"
#include "gameplay/entity/EntityComponents.h"
#include "testing/assets/AssetTestFixture.h"

namespace entitytest {

inline constexpr const char* kFish = "Assets/InBundle/Fish/F01.moldel";     // with EntityResInfo
inline constexpr const char* kPlain = "Assets/InBundle/Fish/F02.moldel";    // animator on a child only
inline constexpr const char* kHat = "Assets/InBundle/Ornament/Hat.moldel";  // animator on its root
// A bare object without any component, so it suits tests in which just the instance and its
// reference matter.
inline constexpr const char* kSplash = "Assets/InBundle/Sfx/Splash.moldel";
inline constexpr const char* kSwim = "Assets/InBundle/Anim/Swim.anim";
inline constexpr const char* kTurn = "Assets/InBundle/Anim/Turn.anim";
inline constexpr const char* kBroken = "Assets/InBundle/Fish/Gone.moldel";  // its bundle file is missing

class EntityTest : public assettest::AssetTest {
protected:
    EntityTest() {
        using OrlaxEngine::ComponentRecord;
        using OrlaxEngine::Zorvid;
        Gameplay::Entity::RegisterEntityComponents();
        OrlaxEngine::Moldel::RegisterComponent("Animator", [](Zorvid& z, const ComponentRecord& r) {
            auto* a = z.AddComponent<OrlaxEngine::Animator>();
            a->runtimeAnimatorController =
                std::make_shared<OrlaxEngine::RuntimeAnimatorController>("Controller");
            // Field() gives null when the template has no states line, as for Spare below. The
            // animator then has a controller without states.
            if (const std::string* states = r.Field("states")) {
                std::stringstream in(*states);
                // Splits at commas and drops leading spaces: "Idle, Swim" gives "Idle" and "
                // Swim", which becomes "Swim". Each piece needs a character other than a space,
                // because substr throws when the search finds none.
                for (std::string s; std::getline(in, s, ',');)
                    a->runtimeAnimatorController->states.push_back(s.substr(s.find_first_not_of(' ')));
            }
        });
        OrlaxEngine::Moldel::RegisterComponent("BoxCollider", [](Zorvid& z, const ComponentRecord&) {
            z.AddComponent<OrlaxEngine::BoxCollider>();
        });
        // Keeps the text of each entry it receives, whatever its kind. The lambda captures this,
        // so the listener must be removed before the fixture is gone.
        m_console = OrlaxEngine::Debug::AddListener(
            [this](const OrlaxEngine::LogEntry& e) { console.push_back(e.text); });
        // In F01 the animator under Body comes first in the hierarchy but EntityResInfo names
        // Spare, so a test can tell which rule picked the animator. F02 has no EntityResInfo and
        // carries an offset of 5 5 5, so a test can see whether that offset survives placement.
        AddBundle("bundles/fish.bundle", {{kFish,
                                           "zorvid: F01\n"
                                           "  component: EntityResInfo\n"
                                           "    boxcollider: Body\n"
                                           "    ColliderCallback: Body\n"
                                           "    animator: Spare\n"
                                           "  zorvid: Body\n"
                                           "    component: BoxCollider\n"
                                           "    component: EntityColliderCallback\n"
                                           "    zorvid: Rig\n"
                                           "      component: Animator\n"
                                           "        states: Idle, Swim\n"
                                           "  zorvid: Spare\n"
                                           "    component: Animator\n"},
                                          {kPlain,
                                           "zorvid: F02\n"
                                           "  position: 5 5 5\n"
                                           "  zorvid: Body\n"
                                           "    component: Animator\n"
                                           "      states: Idle, Swim\n"},
                                          {kHat,
                                           "zorvid: Hat\n"
                                           "  component: Animator\n"
                                           "    states: Idle, Wave\n"},
                                          {kSplash, "zorvid: Splash\n"},
                                          {kSwim, "length: 1\nloop: true\n"},
                                          {kTurn, "length: 1\nloop: true\n"}});
        // The manager knows this path but finds no file behind it, so the load fails while
        // running. That is a different case from a path no bundle lists.
        AddBundle("bundles/gone.bundle", {{kBroken, "zorvid: Gone\n"}}, {}, /*writeFile=*/false);
    }
    ~EntityTest() override {
        OrlaxEngine::Debug::RemoveListener(m_console);
        OrlaxEngine::Moldel::UnregisterComponent("Animator");
        OrlaxEngine::Moldel::UnregisterComponent("BoxCollider");
        Gameplay::Entity::UnregisterEntityComponents();
    }

    // References the asset manager records on the path (0 when it keeps no request).
    int Refs(const std::string& path) {
        const auto& f = mgr().factory().bundleAssetRequestPool();
        // A request is in one of two maps, depending on whether it has finished. Both are searched
        // so that a load still in flight counts too.
        for (const auto* dict : {&f.loadedDict(), &f.loadingDict()}) {
            auto it = dict->find(path);
            if (it != dict->end())
                return dynamic_cast<Framework::Asset::IReference&>(*it->second).referenceCount();
        }
        return 0;
    }
    void Frame(float seconds) { player.Step(seconds, seconds); }
    // Frames until pred holds (at most 50).
    template <class P>
    bool FramesUntil(P pred) {
        // The predicate is tested before each frame, so no frame runs if it already holds. It is
        // evaluated once more for the result and should have no side effects.
        for (int i = 0; i < 50 && !pred(); ++i) Frames(1);
        return pred();
    }
    bool Logged(const std::string& text) const {
        // Compares whole entries, not parts of them. Lines from earlier in the same test still
        // match, as nothing clears the list.
        return std::find(console.begin(), console.end(), text) != console.end();
    }

    std::vector<std::string> console;

private:
    int m_console = 0;
};

}  // namespace entitytest
