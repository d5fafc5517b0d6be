/*
 * Works out how many threads one job may use from the processors available and the load of the
 * pool the calling thread serves.
 */
#include "lib/thread_budget.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace kvn {

namespace {
constexpr std::size_t thread_cap = 8;
}

PoolLoad& current_pool_load() {
    thread_local PoolLoad slot;
    return slot;
}

std::size_t available_parallelism() {
    // When the mask cannot be read, for instance because it is larger than cpu_set_t, the hardware
    // count below is used.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<std::size_t>(count);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

std::size_t helper_thread_budget_for(std::size_t parallelism, const std::atomic<std::uint64_t>* pool_load) {
    std::size_t cap = std::clamp<std::size_t>(parallelism, 1, thread_cap);
    if (pool_load == nullptr) return cap;
    std::uint64_t load = std::max<std::uint64_t>(pool_load->load(std::memory_order_relaxed), 1);
    if (cap < load) return 1;
    // With 12 processors the cap is 8, so 3 jobs get 2 threads each.
    return std::max<std::size_t>(cap / load, 1);
}

std::size_t helper_thread_budget() {
    return helper_thread_budget_for(available_parallelism(), current_pool_load().get());
}

}  // namespace kvn
