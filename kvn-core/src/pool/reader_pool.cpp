/*
 * Works through a list of jobs, and the further jobs they turn up, on the calling thread plus
 * helpers started as the queue grows. In worker_loop a thread takes a job, starts the helpers
 * take_job asked for, does the work without a lock and hands what it found to finish_job. The
 * queue and the counters are guarded by the pool's mutex, the thread handles by group_mutex. The
 * run ends when the queue is empty and no job is running.
 */
#include "pool/reader_pool.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

#include "lib/thread.h"

namespace kvn {

namespace {

void worker_loop(const std::shared_ptr<ReaderPool>& pool, const std::shared_ptr<const PoolWork>& work);

void start_workers(const std::shared_ptr<ReaderPool>& pool, const std::shared_ptr<const PoolWork>& work,
                   std::uint64_t count) {
    for (std::uint64_t i = 0; i < count; ++i) {
        // The thread owns the pool and the work, so nothing it touches goes away under it.
        std::optional<std::thread> thread = pool->start_thread(pool->name, [pool, work] { worker_loop(pool, work); });
        if (thread) {
            std::lock_guard lock(pool->group_mutex);
            pool->group.push_back(std::move(*thread));
        } else {
            // The refusal is logged by the starter; the queued jobs stay for the others.
            std::lock_guard lock(pool->mutex);
            // take_job counted this thread in advance; giving the place back lets a later take_job
            // ask for it again.
            --pool->workers;
        }
    }
}

void worker_loop(const std::shared_ptr<ReaderPool>& pool, const std::shared_ptr<const PoolWork>& work) {
    // run_reader_pool runs this loop on its caller's thread too, so the load found there is put
    // back at the end.
    PoolLoad previous = std::exchange(current_pool_load(), pool->load);
    while (std::optional<TakenJob> taken = take_job(*pool)) {
        // Started before the work, so the helpers can take queued jobs while this one runs.
        start_workers(pool, work, taken->add);
        std::vector<PoolJob> found = (*work)(taken->job);
        finish_job(*pool, std::move(found));
    }
    current_pool_load() = std::move(previous);
}

}  // namespace

std::uint64_t default_max_workers() {
    return std::max<std::uint64_t>(4, available_parallelism());
}

ReaderPool::ReaderPool(std::string pool_name, std::vector<PoolJob> jobs, std::uint64_t max_worker_count)
    : load(std::make_shared<std::atomic<std::uint64_t>>(jobs.size())),
      name(std::move(pool_name)),
      max_workers(std::max<std::uint64_t>(max_worker_count, 1)),
      queue(std::make_move_iterator(jobs.begin()), std::make_move_iterator(jobs.end())),
      start_thread(start_named_thread) {}

// With 5 jobs left after the take, 1 worker, that one running, and a limit of 4, idle is 0 and add
// is min(5, 3) = 3. The next take leaves 4 jobs and adds none, as the limit is reached.
std::optional<TakenJob> take_job(ReaderPool& pool) {
    std::unique_lock lock(pool.mutex);
    for (;;) {
        if (!pool.queue.empty()) {
            TakenJob taken{std::move(pool.queue.front()), 0};
            pool.queue.pop_front();
            ++pool.running;
            const std::uint64_t remaining = pool.queue.size();
            const std::uint64_t idle = pool.workers > pool.running ? pool.workers - pool.running : 0;
            std::uint64_t add = remaining > idle ? remaining - idle : 0;
            add = std::min(add, pool.max_workers > pool.workers ? pool.max_workers - pool.workers : 0);
            // Counted before the threads exist, so that another taker doesn't ask for the same
            // ones.
            pool.workers += add;
            taken.add = add;
            return taken;
        }
        // An empty queue isn't the end while a job runs, since that job may still bring new ones.
        if (pool.running == 0) return std::nullopt;
        pool.work_ready.wait(lock);
    }
}

void finish_job(ReaderPool& pool, std::vector<PoolJob> new_jobs) {
    const std::size_t added = new_jobs.size();
    bool all_done;
    bool running;
    {
        // The job is signed off and its finds queued under one lock; in between, a waiting worker
        // could otherwise see nothing queued or running and leave too early.
        std::lock_guard lock(pool.mutex);
        --pool.running;
        for (auto& job : new_jobs) pool.queue.push_back(std::move(job));
        // The load is queued plus running jobs. Taking a job moves it from one to the other, so
        // take_job needn't update it.
        pool.load->store(pool.queue.size() + pool.running, std::memory_order_relaxed);
        running = pool.running > 0;
        all_done = !running && pool.queue.empty();
    }
    if (all_done) {
        // Sleeping workers have to see the end, or the joins in run_reader_pool would wait
        // forever.
        pool.work_ready.notify_all();
        return;
    }
    for (std::size_t i = 0; i < added; ++i) pool.work_ready.notify_one();
}

void run_reader_pool(const std::string& name, std::vector<PoolJob> jobs, PoolWork work, PoolOptions options) {
    auto pool = std::make_shared<ReaderPool>(name, std::move(jobs), options.max_workers.value_or(default_max_workers()));
    if (options.start_thread) pool->start_thread = std::move(options.start_thread);
    auto shared_work = std::make_shared<const PoolWork>(std::move(work));
    // The caller is a worker itself, so the jobs get done even when no helper can be started.
    worker_loop(pool, shared_work);
    // Every start happened before the job that asked for it finished, so the group is
    // complete once the loop above has found nothing left to do.
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(pool->group_mutex);
        threads = std::move(pool->group);
    }
    for (auto& thread : threads) thread.join();
}

}  // namespace kvn
