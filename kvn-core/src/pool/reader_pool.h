#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lib/thread_budget.h"

namespace kvn {

// One folder for a pool to read; `depth` counts the levels still to descend (tree jobs).
struct PoolJob {
    std::filesystem::path path;
    std::uint64_t depth = 0;
};

// The work of one job; what it returns is queued behind the jobs already waiting.
using PoolWork = std::function<std::vector<PoolJob>(const PoolJob& job)>;

using ThreadStarter = std::function<std::optional<std::thread>(std::string name, std::function<void()> body)>;

inline constexpr const char* preload_pool_name = "preload-help";
inline constexpr const char* reload_pool_name = "reload-help";
inline constexpr const char* refresh_pool_name = "refresh-help";

// At least 4, else the processors this process may use.
std::uint64_t default_max_workers();

// A short-lived pool for one batch of folder reads. The calling thread is its first worker;
// more threads start only while queued jobs outnumber idle workers.
struct ReaderPool {
    ReaderPool(std::string pool_name, std::vector<PoolJob> jobs, std::uint64_t max_worker_count);

    PoolLoad load;  // jobs queued plus running, for the folder reads on the pool's threads
    const std::string name;
    const std::uint64_t max_workers;

    std::mutex mutex;  // guards queue, running and workers; never held while a job runs
    std::deque<PoolJob> queue;
    std::uint64_t running = 0;
    std::uint64_t workers = 1;
    std::condition_variable work_ready;

    // The threads the pool started, joined by the calling thread before it returns.
    std::mutex group_mutex;
    std::vector<std::thread> group;

    ThreadStarter start_thread;  // start_named_thread; tests put in a refusing one
};

struct TakenJob {
    PoolJob job;
    std::uint64_t add = 0;  // threads the taker starts
};

// The next job and how many threads to add; none once the queue is empty and nothing runs.
// Waits while other jobs run and may still queue more.
std::optional<TakenJob> take_job(ReaderPool& pool);

// Ends a job, queuing what it found, and wakes as many workers as there is new work (all
// of them when the batch is done).
void finish_job(ReaderPool& pool, std::vector<PoolJob> new_jobs);

struct PoolOptions {
    std::optional<std::uint64_t> max_workers;  // default_max_workers() when none
    ThreadStarter start_thread;                // start_named_thread when none
};

// Runs every job (and every job they add) on the calling thread and up to max_workers − 1
// threads named `name`; returns when all are done and every thread has ended.
void run_reader_pool(const std::string& name, std::vector<PoolJob> jobs, PoolWork work, PoolOptions options = {});

}  // namespace kvn
