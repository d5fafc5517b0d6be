/*
 * Checks the helper thread budget twice: as a pure function of given numbers, and through the
 * calling thread's pool slot.
 */
#include "lib/thread_budget.h"

#include <gtest/gtest.h>

namespace kvn {
namespace {

TEST(HelperThreadBudget, ProcessorsCappedAtEightAndSharedByThePoolLoad) {
    // A load divides the processors, rounded down but at least 1: 8 by 3 gives 2, 4 by 9 gives 1.
    // Load 0 counts as 1.
    struct Case {
        std::size_t parallelism;
        std::optional<std::uint64_t> load;
        std::size_t budget;
    } cases[] = {
        {16, {}, 8}, {4, {}, 4}, {1, {}, 1}, {0, {}, 1},  // unknown parallelism counts as 1
        {8, 3, 2},   {8, 0, 8},  {8, 1, 8},  {4, 9, 1},  {8, 8, 1}, {8, 5, 1},
    };
    for (const Case& c : cases) {
        std::atomic<std::uint64_t> load{c.load.value_or(0)};
        EXPECT_EQ(helper_thread_budget_for(c.parallelism, c.load ? &load : nullptr), c.budget)
            << c.parallelism << " / " << c.load.value_or(999);
    }
}

TEST(HelperThreadBudget, ReadsTheCallingThreadsPoolSlot) {
    EXPECT_EQ(helper_thread_budget(), std::min<std::size_t>(available_parallelism(), 8));
    PoolLoad previous = current_pool_load();
    // 1000 exceeds the cap of 8, so the result is 1 on any machine.
    current_pool_load() = std::make_shared<std::atomic<std::uint64_t>>(1000);
    EXPECT_EQ(helper_thread_budget(), 1u);
    current_pool_load() = previous;
}

}  // namespace
}  // namespace kvn
