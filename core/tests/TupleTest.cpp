/*
 * Exercises pooled tuples: reading by position, closing, and the order in which closed tuples are
 * handed out again. The pool is reached through static calls on the tuple type, so its count can
 * carry over from one test to the next. A test therefore compares with an earlier PooledCount or
 * uses a tag type of its own, whose pool starts at zero. Close is what puts a tuple into the pool.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/reflection/CTuple.h"

using Framework::Value;
using Framework::Utils::NonOrlax::CTuple;
using Framework::Utils::NonOrlax::ITuple;
using Framework::Utils::NonOrlax::TupleRef;

namespace coretest {

// Distinct value types give each test pools of its own.
struct TagOrder {};
struct TagDrop {};
struct TagThreads {};

TEST(CTuple, ReadsByPositionAndRejectsOtherIndexes) {
    auto t = CTuple<int, std::string>::Create(7, "text");
    ITuple& i = *t;
    EXPECT_EQ(i.length(), 2);
    EXPECT_TRUE(i.isValid());
    EXPECT_EQ(i.Item(0), Value(7));
    EXPECT_EQ(i.Item(1), Value("text"));
    EXPECT_EQ(t->t1, 7);
    EXPECT_THROW(i.Item(2), System::IndexOutOfRangeException);
    EXPECT_THROW(i.Item(-1), System::IndexOutOfRangeException);

    auto eight = CTuple<int, int, int, int, int, int, int, std::string>::Create(1, 2, 3, 4, 5, 6, 7, "h");
    EXPECT_EQ(eight->length(), 8);
    EXPECT_EQ(eight->Item(7), Value("h"));
    EXPECT_EQ(eight->t8, "h");
    eight->Close();
    t->Close();
}

TEST(CTuple, DoubleCloseClearsAndPoolsOnce) {
    using T = CTuple<long, std::string, bool>;
    auto t = T::Create(5L, "abc", true);
    // Read while t is out, so it is the baseline twice: one more after the closes, the same again
    // after the next Create.
    const std::size_t before = T::PooledCount();
    t->Close();
    t->Close();
    t->Dispose();
    EXPECT_EQ(T::PooledCount(), before + 1);
    EXPECT_FALSE(t->isValid());
    // The old reference still reads the closed tuple, which now holds the default of each type.
    EXPECT_EQ(t->Item(0), Value(0));
    EXPECT_EQ(t->Item(1), Value(""));
    EXPECT_EQ(t->Item(2), Value(false));

    auto again = T::Create(6L, "d", false);
    // t is still held, so an equal address cannot be a fresh allocation.
    EXPECT_EQ(again.get(), t.get());  // handed out once, with the new values
    EXPECT_EQ(again->t1, 6L);
    EXPECT_EQ(T::PooledCount(), before);
}

TEST(CTuple, PoolIsFirstInFirstOutAndPerType) {
    using T = CTuple<int, TagOrder>;
    auto x = T::Create(1, TagOrder{});
    auto y = T::Create(2, TagOrder{});
    x->Close();
    y->Close();
    EXPECT_EQ(CTuple<TagOrder>::PooledCount(), 0u);  // other type lists, other pools
    // x was closed before y, so 3 goes into the object of x and 4 into that of y.
    auto first = T::Create(3, TagOrder{});
    auto second = T::Create(4, TagOrder{});
    EXPECT_EQ(first.get(), x.get());
    EXPECT_EQ(second.get(), y.get());
    EXPECT_EQ(first->t1, 3);
    EXPECT_EQ(second->t1, 4);
    EXPECT_EQ(first->Item(1).Kind(), Framework::ValueKind::Object);
}

TEST(CTuple, DroppedWithoutCloseIsNotPooled) {
    using T = CTuple<TagDrop>;
    T::Create(TagDrop{});  // dropped at once
    EXPECT_EQ(T::PooledCount(), 0u);
    TupleRef held = T::Create(TagDrop{});
    // held was the sole reference, so the tuple ends here without a Close.
    held.reset();
    EXPECT_EQ(T::PooledCount(), 0u);
}

TEST(CTuple, PoolSurvivesConcurrentUse) {
    using T = CTuple<TagThreads, int>;
    std::vector<std::thread> threads;
    for (int n = 0; n < 4; ++n)
        threads.emplace_back([] {
            for (int i = 0; i < 5000; ++i) {
                auto a = T::Create(TagThreads{}, i);
                auto b = T::Create(TagThreads{}, -i);
                EXPECT_TRUE(a->isValid() && b->isValid() && a.get() != b.get());
                EXPECT_EQ(b->t2, -i);
                a->Close();
                b->Close();
            }
        });
    // The count is read after the joins, when each tuple has been closed.
    for (auto& t : threads) t.join();
    // At most two per thread were open at once.
    EXPECT_LE(T::PooledCount(), 8u);
    // A thread has a and b open together, so at least two objects exist, and both end up in the
    // pool.
    EXPECT_GE(T::PooledCount(), 2u);
}

}  // namespace coretest
