#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace kvn {

// The load counter (jobs queued plus running) of the reader pool whose worker loop runs on
// this thread. Worker loops install their pool's counter on entry and put the previous
// value back on exit; every other thread leaves the slot empty.
using PoolLoad = std::shared_ptr<std::atomic<std::uint64_t>>;
PoolLoad& current_pool_load();

// Processors this process may run on (affinity mask), 1 when unknown.
std::size_t available_parallelism();

// How many threads may work on one job, the calling thread included: the processors,
// capped at 8, shared among the jobs of the calling thread's pool. At least 1.
std::size_t helper_thread_budget();

// The same rule for given figures; `pool_load` is null outside a pool.
std::size_t helper_thread_budget_for(std::size_t parallelism, const std::atomic<std::uint64_t>* pool_load);

}  // namespace kvn
