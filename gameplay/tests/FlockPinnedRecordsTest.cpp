// The records of a seeded school after a run of passes, pinned bit for bit: any change to the
// pass's arithmetic or to the order it visits neighbours changes the hash. The school has two
// groups of one priority and a higher one to flee, a box and a sphere in the way, a fish the
// pass does not steer and two coincident fish, and is dense enough to reach the neighbour cap.
#include <cstdint>
#include <cstring>

#include "FlockFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"

using namespace flocktest;

namespace {

std::uint64_t Mix(std::uint64_t h, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 4; ++i) h = (h ^ ((bits >> (8 * i)) & 0xffu)) * 0x100000001b3ull;
    return h;
}

class FlockPinnedRecords : public FlockTest {
protected:
    // How the passes are driven: whole frames (anchors move, records applied), direct passes on
    // the main thread, or wake-ups of the worker.
    enum class Drive { Frames, Passes, Worker };

    std::uint64_t Run(Drive drive, FishMovementAxis axis) {
        FishFlockController::workerWaitLimit = std::chrono::hours(1);  // turns only when woken
        const auto mode =
            drive == Drive::Worker ? FlockComputationMode::CPU_AND_ONE_THREAD : FlockComputationMode::CPU;
        FishFlockController* c = MakeController(mode, axis);
        if (drive == Drive::Worker) {
            EXPECT_TRUE(Eventually([&] { return c->passCount() == 2; }));  // the task's first two turns
        }
        Frame(1 / 60.0f);  // the frame step the passes use
        if (drive == Drive::Worker) {
            EXPECT_TRUE(Eventually([&] { return c->passCount() == 3; }));
        }

        Zorvid* boxObject = Zorvid::Create("Box");
        boxObject->transform()->SetPosition({2, 0, 2});
        boxObject->AddComponent<BoxCollider>()->size = {2, 2, 2};
        Zorvid* sphereObject = Zorvid::Create("Sphere");
        sphereObject->transform()->SetPosition({-3, 1, 0});
        sphereObject->AddComponent<SphereCollider>()->radius = 1.5f;
        c->AddCollider(boxObject->GetComponent<BoxCollider>());
        c->AddCollider(sphereObject->GetComponent<SphereCollider>());

        Random::InitState(20261228);
        struct GroupSetup {
            int priority;
            Vector3 anchor;
            float neighbourDistance;
        };
        const GroupSetup setups[] = {{0, {0, 0, 0}, 3}, {0, {1, 1, 1}, 4}, {1, {0.5f, 0, 0.5f}, 2}};
        std::vector<FishGroup*> groups;
        for (const GroupSetup& s : setups) {
            FishGroup* g = MakeGroup(c, [&](FishGroup& g) {
                g.priority = s.priority;
                g.fleeRadius = 2;
                g.spawnRadius = 2.5f;
                g.prePositions = {s.anchor, s.anchor + Vector3{3, 0, 0}};
            });
            g->SetNeighbourDistanceInUse(s.neighbourDistance);
            for (int i = 0; i < 30; ++i) g->AddFish(Zorvid::Create("Fish")->transform(), 1);
            groups.push_back(g);
        }
        std::vector<FishData> first = groups[0]->fishesData();
        first[3].isControlledByGroup = false;
        groups[0]->UpdateFishDataByTransform(first[3]);
        std::vector<FishData> second = groups[1]->fishesData();
        second[1].position = second[0].position;
        groups[1]->UpdateFishDataByTransform(second[1]);

        for (int pass = 0; pass < 25; ++pass) {
            if (drive == Drive::Frames) {
                Frame(1 / 60.0f);
            } else if (drive == Drive::Passes) {
                c->RunPass();
            } else {
                const long long before = c->passCount();
                c->threadProcess()->AutoEvt().Set();
                EXPECT_TRUE(Eventually([&] { return c->passCount() == before + 1; }));
            }
        }

        std::uint64_t h = 0xcbf29ce484222325ull;
        for (FishGroup* g : groups)
            for (const FishData& f : g->fishesData())
                for (float v :
                     {f.position.x, f.position.y, f.position.z, f.velocity.x, f.velocity.y, f.velocity.z})
                    h = Mix(h, v);
        Object::DestroyImmediate(c->zorvid());
        return h;
    }
};

TEST_F(FlockPinnedRecords, SeededSchoolEndsOnTheSameBitsInEveryModeAndPlane) {
    struct Case {
        Drive drive;
        FishMovementAxis axis;
        std::uint64_t hash;
    };
    // Recorded from the pass as it was before its records moved into per-component arrays.
    const Case cases[] = {
        {Drive::Frames, FishMovementAxis::XYZ, 7379576873911218ull},
        {Drive::Passes, FishMovementAxis::XYZ, 2972663149131778819ull},
        {Drive::Worker, FishMovementAxis::XYZ, 2972663149131778819ull},
        {Drive::Frames, FishMovementAxis::XY, 14001638273107022897ull},
        {Drive::Passes, FishMovementAxis::XY, 12445020468428152350ull},
        {Drive::Worker, FishMovementAxis::XY, 12445020468428152350ull},
        {Drive::Frames, FishMovementAxis::XZ, 10247506467941080604ull},
        {Drive::Passes, FishMovementAxis::XZ, 7858760550253991240ull},
        {Drive::Worker, FishMovementAxis::XZ, 7858760550253991240ull},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "drive " << static_cast<int>(k.drive) << ", axis " << static_cast<int>(k.axis));
        EXPECT_EQ(Run(k.drive, k.axis), k.hash);
    }
}

}  // namespace
