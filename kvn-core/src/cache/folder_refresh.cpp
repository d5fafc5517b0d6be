/*
 * Gathers the folders named by a stream of messages into one batch, has a worker pool read those
 * the cache does not hold, and then rests before it closes the next batch. A single loop does
 * this: it blocks for the first message, takes in more until a wait runs out, and computes the
 * earliest end of the next batch from the time this one took. Messages that arrive while the pool
 * works wait in the channel.
 */
#include "cache/folder_refresh.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <unordered_set>
#include <utility>

#include "cache/folder_cache.h"
#include "cache/folder_cache_state.h"
#include "cache/pool_workers.h"
#include "lib/path_key.h"
#include "lib/thread.h"
#include "pool/reader_pool.h"

namespace kvn {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A moment already passed gives a negative span; as zero it means there is nothing left to wait
// for.
Clock::duration positive(Clock::duration d) {
    return std::max(d, Clock::duration::zero());
}

// The set holds a folder once, however many messages name it.
void add_to_batch(std::unordered_set<PathKey>& batch, const ChangedFolders& folders) {
    for (const fs::path& folder : folders) batch.emplace(folder);
}

}  // namespace

void refresh_changed_folders(Receiver<ChangedFolders> changes, std::shared_ptr<FolderCache> cache,
                             RefreshTimings timings, FoldersReadBack read_back) {
    Clock::time_point not_before = Clock::now();
    for (;;) {
        auto first = changes.recv();
        if (first.status != RecvStatus::ok) return;
        std::unordered_set<PathKey> batch;
        add_to_batch(batch, *first.value);
        const Clock::time_point deadline = Clock::now() + timings.longest;

        for (;;) {
            const Clock::time_point now = Clock::now();
            // The rest still owed outweighs the other two limits, and messages keep joining the
            // batch during it. With 5 s of rest left the wait is 5 s even past the deadline; with
            // none left, 200 ms to the deadline and 300 ms of quiet, it is 200 ms.
            const Clock::duration wait = std::max(
                positive(not_before - now),
                std::min(positive(deadline - now), std::chrono::duration_cast<Clock::duration>(timings.quiet)));
            if (wait == Clock::duration::zero()) break;
            auto more = changes.recv_timeout(wait);
            if (more.status == RecvStatus::ok) {
                add_to_batch(batch, *more.value);
                continue;
            }
            if (more.status == RecvStatus::disconnected) return;
            break;
        }

        const Clock::time_point start = Clock::now();
        std::vector<PoolJob> jobs;
        {
            // Folders a menu or another reader brought back meanwhile are not read twice.
            const MapsReader locked = FolderCacheState::maps(*cache).read();
            // The read lock covers these lookups alone and is given back before the pool starts.
            for (const PathKey& folder : batch) {
                if (!locked->slots.contains(folder)) jobs.push_back(PoolJob{folder.path(), 0});
            }
        }
        ChangedFolders read;
        if (read_back) {
            read.reserve(jobs.size());
            // Copied now because the jobs are moved into the pool below.
            for (const PoolJob& job : jobs) read.push_back(job.path);
        }
        if (!jobs.empty()) run_reader_pool(refresh_pool_name, std::move(jobs), refresh_pool_worker(cache));
        if (read_back && !read.empty()) read_back(std::move(read));
        const Clock::time_point end = Clock::now();
        const Clock::duration work = positive(end - start);
        // With the default timings, 40 ms of work earns 2 s of rest; 10 ms would earn 500 ms and
        // is raised to 1 s.
        not_before = end + std::max(work * timings.pause_factor,
                                    std::chrono::duration_cast<Clock::duration>(timings.least_pause));
    }
}

Sender<ChangedFolders> start_refresh_thread(std::shared_ptr<FolderCache> cache, RefreshTimings timings,
                                            FoldersReadBack read_back) {
    auto [sender, receiver] = make_channel<ChangedFolders>();
    // Owned by the thread's work: when the thread cannot start, the receiver goes with it and
    // later sends fail instead of piling up.
    auto changes = std::make_shared<Receiver<ChangedFolders>>(std::move(receiver));
    start_detached_thread("refresh", [changes, cache = std::move(cache), timings,
                                      read_back = std::move(read_back)]() mutable {
        refresh_changed_folders(std::move(*changes), std::move(cache), timings, std::move(read_back));
    });
    return sender;
}

}  // namespace kvn
