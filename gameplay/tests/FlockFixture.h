#pragma once
// A fresh player per test for the flock and its workers. Console lines are taken through a
// LogCapture, which is safe when a worker thread logs.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "engine/maths/Random.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"
#include "gameplay/flock/FishFlock.h"

namespace flocktest {

using namespace OrlaxEngine;
using namespace FishFlock;

class FlockTest : public ::testing::Test {
protected:
    FlockTest() {
        Debug::SetEcho(false);
        Random::InitState(1234);
    }
    ~FlockTest() override {
        player.Shutdown();
        FishFlockController::workerWaitLimit = ThreadProcess::DefaultWaitLimit;
    }

    void Frame(float seconds = 0.1f) { player.Step(seconds, seconds); }

    // Waits for a condition that another thread brings about; the limit only keeps a broken
    // build from hanging, it is not a timing requirement.
    static bool Eventually(const std::function<bool()>& condition) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The mode is read when the controller is created, so it is set before the object wakes.
    template <class C = FishFlockController>
    C* MakeController(FlockComputationMode mode = FlockComputationMode::CPU,
                      FishMovementAxis axis = FishMovementAxis::XYZ) {
        Zorvid* z = Zorvid::Create("Flock");
        z->SetActive(false);
        C* c = z->AddComponent<C>();
        c->computationMode = mode;
        c->FishMovementAxis = axis;
        z->SetActive(true);
        return c;
    }

    FishGroup* MakeGroup(FishFlockController* c, const std::function<void(FishGroup&)>& setup = {}) {
        Zorvid* z = Zorvid::Create("Group");
        z->transform()->SetParent(c->transform());
        FishGroup* g = z->AddComponent<FishGroup>();
        g->prePositions = {Vector3{}};
        if (setup) setup(*g);
        c->AddFishGroup(g);
        return g;
    }

    // A fish object placed by the record.
    Transform* AddFish(FishGroup* g, Vector3 at, Vector3 velocity = {}, bool steered = true) {
        Transform* t = Zorvid::Create("Fish")->transform();
        FishData f = g->AddFish(t, 1.0f);
        f.position = at;
        f.velocity = velocity;
        f.isControlledByGroup = steered;
        t->SetPosition(at);
        g->UpdateFishDataByTransform(f);
        return t;
    }

    LogCapture log;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Player player{clock};
};

}  // namespace flocktest
