/*
 * Checks two kinds of single instance: one built on first access, and one that stays null until
 * CreateInstance is called. Both can be disposed and then made anew. The instances are
 * process-wide, so each test disposes of what it made.
 */
#include <gtest/gtest.h>

#include "core/util/LazySingleton.h"
#include "core/util/Singleton.h"
#include "engine/runtime/Debug.h"

using Framework::Utils::NonOrlax::LazySingleton;
using Framework::Utils::NonOrlax::Singleton;
using OrlaxEngine::LogCapture;
using OrlaxEngine::LogType;

namespace coretest {

int g_built = 0;
int g_released = 0;

class Manager : public Singleton<Manager> {
    friend class Singleton<Manager>;
    // Private, so only the befriended base can build it. The running number tells instances apart
    // where an address cannot, since a new object may land where the old one was.
    Manager() : generation(++g_built) {}

public:
    void Dispose() override {
        ++g_released;
        Singleton<Manager>::Dispose();
    }
    const int generation;
};

class OtherManager : public Singleton<OtherManager> {};

class CGame : public LazySingleton<CGame> {
public:
    int value = 0;
};
class DemoGame : public CGame {};

TEST(Singleton, MadeOnFirstUseAndAnewAfterDispose) {
    Manager& first = Manager::Instance();
    EXPECT_EQ(&Manager::Instance(), &first);
    // Copied, because first must not be read after Dispose.
    const int generation = first.generation;
    first.Dispose();
    EXPECT_EQ(g_released, 1);
    EXPECT_EQ(Manager::Instance().generation, generation + 1);
    // The two types are unrelated, so their addresses can be compared only as void pointers.
    EXPECT_NE(static_cast<void*>(&OtherManager::Instance()), static_cast<void*>(&Manager::Instance()));
    OtherManager::Instance().Dispose();
    Manager::Instance().Dispose();
}

TEST(LazySingleton, CreatedOnlyOnRequestAndOnce) {
    LogCapture log;
    EXPECT_EQ(CGame::Instance(), nullptr);
    CGame::CreateInstance();
    ASSERT_NE(CGame::Instance(), nullptr);
    CGame* first = CGame::Instance();
    first->value = 7;
    CGame::CreateInstance();
    // DemoGame shares CGame's single slot, so this is a duplicate while first exists, and the
    // error names the requested type. Once first is disposed, the same call succeeds.
    CGame::CreateInstance<DemoGame>();
    EXPECT_EQ(CGame::Instance(), first);
    EXPECT_EQ(CGame::Instance()->value, 7);
    EXPECT_EQ(log.Texts(LogType::Error),
              (std::vector<std::string>{"Duplicate Lazy Singleton Instance: CGame",
                                        "Duplicate Lazy Singleton Instance: DemoGame"}));
    first->Dispose();
    EXPECT_EQ(CGame::Instance(), nullptr);

    CGame::CreateInstance<DemoGame>();
    EXPECT_NE(dynamic_cast<DemoGame*>(CGame::Instance()), nullptr);
    CGame::Instance()->Dispose();
    EXPECT_EQ(CGame::Instance(), nullptr);
}

}  // namespace coretest
