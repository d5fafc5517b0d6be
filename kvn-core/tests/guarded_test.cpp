#include "lib/guarded.h"

#include <gtest/gtest.h>

#include <utility>

namespace kvn {
namespace {

struct Counts {
    int value = 0;
};

using Outer = Guarded<Counts, LockRank::cache_maps>;
using Inner = Guarded<Counts, LockRank::shared_read, std::mutex>;

// A handle holds its rank exactly as long as it holds the lock, also when it is moved on.
TEST(GuardedLocks, RanksAreHeldWhileAHandleLives) {
    Outer outer;
    Inner inner;
    {
        auto maps = outer.write();
        maps->value = 1;
        {
            auto read = inner.write();  // a higher rank under a lower one: the allowed order
            EXPECT_TRUE(lock_rank::held(LockRank::shared_read));
            auto moved = std::move(read);
            moved->value = maps->value + 1;
        }
        EXPECT_FALSE(lock_rank::held(LockRank::shared_read));
        EXPECT_TRUE(lock_rank::held(LockRank::cache_maps));
    }
    EXPECT_FALSE(lock_rank::held(LockRank::cache_maps));
    EXPECT_EQ(outer.read()->value, 1);
    EXPECT_EQ(inner.write()->value, 2);
}

// The other order could deadlock against a thread that keeps the allowed one: with
// assertions on it ends the program where the lock is taken.
TEST(GuardedLocks, ALowerRankUnderAHigherOneIsRefused) {
#ifdef NDEBUG
    GTEST_SKIP() << "the order is checked in builds with assertions";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Outer outer;
    Inner inner;
    EXPECT_DEATH(
        {
            auto read = inner.write();
            auto maps = outer.read();
        },
        "lock order broken");
    EXPECT_DEATH(
        {
            auto maps = outer.write();
            auto again = outer.read();
        },
        "lock order broken");
#endif
}

}  // namespace
}  // namespace kvn
