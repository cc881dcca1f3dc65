/*
 * Checks two singletons that live as components on scene objects: they are created on first
 * request, stay the same while their object lives, and are made anew after it is destroyed. Both
 * holders sit in the keep-alive scene and can be found by name. The coroutine test also drives
 * frames by hand, moving a manual clock and then stepping the player.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/util/CoroutineProxy.h"
#include "core/util/SingletonQuillet.h"
#include "engine/objects/SceneManager.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Debug.h"
#include "engine/runtime/Player.h"

using Framework::Utils::OrlaxEx::CoroutineProxy;
using OrlaxEngine::Object;
using OrlaxEngine::Routine;
using OrlaxEngine::Zorvid;

namespace coretest {

class BoneManager : public Orvane::Framework::SingletonQuillet<BoneManager> {
public:
    void Init() override {}
    void Final() override {}
};

class ComponentSingletonTest : public ::testing::Test {
protected:
    ComponentSingletonTest() { OrlaxEngine::Debug::SetEcho(false); }
    void Frame() {
        clock->Advance(0.02);
        player.Step();
    }
    // Declared before the player, whose initializer uses it; members are initialized in
    // declaration order.
    std::shared_ptr<OrlaxEngine::ManualClock> clock = std::make_shared<OrlaxEngine::ManualClock>();
    OrlaxEngine::Player player{clock};
};

TEST_F(ComponentSingletonTest, QuilletLivesOnOneObjectNamedAfterItsClass) {
    BoneManager* first = BoneManager::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(BoneManager::GetInstance(), first);
    Zorvid* holder = first->zorvid();
    EXPECT_EQ(holder->name(), "coretest.BoneManager");
    EXPECT_EQ(Zorvid::Find("coretest.BoneManager"), holder);
    EXPECT_EQ(holder->scene().name(), OrlaxEngine::SceneManager::KeepAliveSceneName);

    Object::DestroyImmediate(holder);
    BoneManager* second = BoneManager::GetInstance();
    ASSERT_NE(second, nullptr);
    // Checks for life rather than for a different address, because a new object may reuse the old
    // memory.
    EXPECT_TRUE(second->IsAlive());
    EXPECT_EQ(second->zorvid()->name(), "coretest.BoneManager");
}

// Counts before it yields, so the total is one for the start plus one per resume: two frames after
// the start give 3.
Routine CountFrames(int* frames) {
    for (;;) {
        ++*frames;
        co_yield nullptr;
    }
}

TEST_F(ComponentSingletonTest, CoroutineProxyHostsRoutinesAndIsRemadeAfterDestruction) {
    CoroutineProxy* proxy = CoroutineProxy::Instance();
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(CoroutineProxy::Instance(), proxy);
    EXPECT_EQ(proxy->zorvid()->name(), "coroutine_proxy");
    EXPECT_EQ(proxy->zorvid()->scene().name(), OrlaxEngine::SceneManager::KeepAliveSceneName);

    int frames = 0;
    proxy->StartCoroutine(CountFrames(&frames));
    EXPECT_EQ(frames, 1);  // the first step runs inside StartCoroutine
    Frame();
    Frame();
    EXPECT_EQ(frames, 3);

    Object::Destroy(proxy->zorvid());
    Frame();
    // Taken after the frame that carries out the destruction, so a last step within that frame
    // would not matter; only later growth fails.
    const int afterDestroy = frames;
    Frame();
    EXPECT_EQ(frames, afterDestroy);  // the routine died with its host
    CoroutineProxy* again = CoroutineProxy::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsAlive());
    EXPECT_EQ(Zorvid::Find("coroutine_proxy"), again->zorvid());
}

}  // namespace coretest
