#include "probe/read_guard.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "entry/menu_entry.h"
#include "lib/path_key.h"
#include "probe/mount_table.h"
#include "probe/probe_registry.h"
#include "probe/probe_thread.h"
#include "probe/stuck_probes.h"
#include "read/step_marker.h"

namespace kvn {

namespace fs = std::filesystem;
using std::chrono::steady_clock;

namespace {

// Parked "read-guard" threads kept for the next reads, so that a read costs a hand-over
// instead of a new thread; a parked thread that finds no work for a while ends.
constexpr std::size_t max_parked_workers = 8;
constexpr auto parked_worker_life = std::chrono::seconds(10);

struct GuardWorker {
    std::mutex mutex;
    std::condition_variable wake;
    std::move_only_function<void()> job;  // empty while parked
};

struct ParkedWorkers {
    std::mutex mutex;
    std::vector<std::shared_ptr<GuardWorker>> parked;
};

// Never destroyed: a worker may still run at exit.
ParkedWorkers& parked_workers() {
    static auto* workers = new ParkedWorkers;
    return *workers;
}

void worker_loop(const std::shared_ptr<GuardWorker>& self) {
    ParkedWorkers& workers = parked_workers();
    for (;;) {
        std::move_only_function<void()> job;
        {
            std::lock_guard lock(self->mutex);
            job = std::move(self->job);
            self->job = nullptr;
        }
        job();
        job = nullptr;  // what the job owns goes before the thread parks
        {
            std::lock_guard lock(workers.mutex);
            if (workers.parked.size() >= max_parked_workers) return;
            workers.parked.push_back(self);
        }
        std::unique_lock lock(self->mutex);
        if (self->wake.wait_for(lock, parked_worker_life, [&] { return static_cast<bool>(self->job); })) continue;
        lock.unlock();
        {
            std::lock_guard parked_lock(workers.mutex);
            auto it = std::find(workers.parked.begin(), workers.parked.end(), self);
            if (it != workers.parked.end()) {
                workers.parked.erase(it);
                return;
            }
        }
        // Taken off the list meanwhile: its job is on the way.
        lock.lock();
        self->wake.wait(lock, [&] { return static_cast<bool>(self->job); });
    }
}

// Hands `job` to a parked worker or a new one; gives it back when no thread can take it.
std::move_only_function<void()> run_on_worker(std::move_only_function<void()> job) {
    std::shared_ptr<GuardWorker> worker;
    {
        ParkedWorkers& workers = parked_workers();
        std::lock_guard lock(workers.mutex);
        if (!workers.parked.empty()) {
            worker = std::move(workers.parked.back());
            workers.parked.pop_back();
        }
    }
    if (worker) {
        {
            std::lock_guard lock(worker->mutex);
            worker->job = std::move(job);
        }
        worker->wake.notify_one();
        return nullptr;
    }
    worker = std::make_shared<GuardWorker>();
    worker->job = std::move(job);
    if (start_probe_thread("read-guard", [worker] { worker_loop(worker); })) return nullptr;
    return std::move(worker->job);
}

// One guarded read, shared by its caller and its worker.
struct ReadJob {
    std::mutex mutex;
    std::condition_variable changed;
    bool answered = false;
    std::optional<FolderReadResult> result;
    bool abandoned = false;   // the caller gave up waiting
    std::string at;           // the path the worker looks up now
    std::shared_ptr<StuckProbes::Ticket> ticket;  // the blocked thread, once abandoned
    std::uint64_t hung_id = 0;                    // its entry in GuardState::hung, once abandoned
};

// A folder whose read was given up while its worker still hangs on the drive `key`.
struct HungRead {
    std::uint64_t id;
    PathKey folder;
    PathKey key;
};

struct GuardState {
    std::shared_ptr<ProbeRegistry> registry;
    std::function<std::shared_ptr<const void>()> owner;
    std::function<GuardNeed(const fs::path&)> need;
    std::mutex mutex;  // guards hung and next_id
    std::vector<HungRead> hung;
    std::uint64_t next_id = 1;
};

void publish_step(ReadJob& job, const std::string& path) {
    std::lock_guard lock(job.mutex);
    job.at.assign(path);
}

// Walks the folder's path on the worker, publishing each path before asking for it: a walk
// that hangs names the drive it hangs on, also when a link leads there from another drive.
void walk_folder(const fs::path& folder, ReadJob& job) {
    const auto resolved = walk_folder_path(folder, [&job](const std::string& path) {
        publish_step(job, path);
        return true;
    });
    if (resolved) publish_step(job, *resolved);
}

// The drive a hang is kept under: the path's prefix; where that is a local folder (a home
// holding a share's mount), the mount that may hang, so that the rest of the home still reads.
fs::path hang_key(const ProbeRegistry& registry, const fs::path& path) {
    fs::path key = drive_prefix(path);
    if (!registry.local_test(key)) return key;
    if (auto mount = MountTable::current()->hanging_mount_above(path.native())) return fs::path(*mount);
    return key;
}

// Whether a read of `folder` must answer at once: its drive prefix is pending or ties up
// too many blocked threads, or so does the drive an earlier read of it (or of a folder above
// it) still hangs on. A prefix over the bound is reported again, so its re-check runs.
bool answer_at_once(GuardState& state, const fs::path& folder) {
    std::vector<PathKey> keys{PathKey(drive_prefix(folder))};
    if (PathKey mount(hang_key(*state.registry, folder)); mount != keys.front()) keys.push_back(std::move(mount));
    {
        std::lock_guard lock(state.mutex);
        if (!state.hung.empty()) {
            const PathKey key(folder);
            for (const HungRead& hung : state.hung) {
                if (key.is_at_or_below(hung.folder) && std::find(keys.begin(), keys.end(), hung.key) == keys.end())
                    keys.push_back(hung.key);
            }
        }
    }
    std::vector<bool> over_limit;
    const std::vector<bool> skip = state.registry->skip_flags(keys, over_limit);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!skip[i]) continue;
        if (over_limit[i]) probe_again(state.registry, keys[i].path(), folder);
        return true;
    }
    return false;
}

// The worker's side: walk, read, hand the result over (or drop it when nobody waits).
void run_read(GuardState& state, ReadJob& read, const std::shared_ptr<StepBoard>& board, const fs::path& folder,
              GuardedReadJob& job) {
    // Steps land in the caller's marker, where its watchdog looks.
    const bool own_marker = board && current_step_board() != board;
    if (own_marker) install_owner_marker(board);
    walk_folder(folder, read);
    const std::function<void()> answered = [&read] {
        {
            std::lock_guard lock(read.mutex);
            read.answered = true;
        }
        read.changed.notify_all();
    };
    FolderReadResult result = job(answered);
    std::shared_ptr<StuckProbes::Ticket> ticket;
    std::uint64_t hung_id = 0;
    {
        std::lock_guard lock(read.mutex);
        if (!read.abandoned) read.result = std::move(result);
        ticket = std::move(read.ticket);
        hung_id = read.hung_id;
    }
    read.changed.notify_all();
    if (ticket) ticket->finish();
    if (hung_id != 0) {
        std::lock_guard lock(state.mutex);
        std::erase_if(state.hung, [hung_id](const HungRead& hung) { return hung.id == hung_id; });
    }
    if (own_marker) take_step_marker();
}

FolderReadResult guarded_read(const std::shared_ptr<GuardState>& state, const fs::path& folder,
                              std::chrono::nanoseconds time_limit, GuardedReadJob job) {
    if (answer_at_once(*state, folder)) return std::unexpected(folder_not_answering());
    const GuardNeed need = state->need(folder);
    if (need == GuardNeed::none) return job([] {});

    const ProbeRegistry& registry = *state->registry;
    std::chrono::nanoseconds allowed = std::max(time_limit, std::chrono::nanoseconds::zero());
    if (registry.local_test(drive_prefix(folder))) allowed = std::max(allowed, registry.timings().local_minimum);
    const auto now = steady_clock::now();
    // Without a deadline there is nothing to guard: the read runs here.
    if (allowed > steady_clock::time_point::max() - now) return job([] {});
    const auto deadline = now + allowed;

    auto read = std::make_shared<ReadJob>();
    std::move_only_function<void()> work = [state, read, owner = state->owner ? state->owner() : nullptr,
                                            board = current_step_board(), folder,
                                            job = std::move(job)]() mutable {
        run_read(*state, *read, board, folder, job);
    };
    if (auto refused = run_on_worker(std::move(work))) refused();  // no thread: read here

    std::unique_lock lock(read->mutex);
    // With a mount that may hang among its items, the folder has answered only when all did.
    const bool whole = need == GuardNeed::whole_read;
    const auto answered_or_done = [&read, whole] { return (read->answered && !whole) || read->result.has_value(); };
    if (read->changed.wait_until(lock, deadline, answered_or_done)) {
        read->changed.wait(lock, [&read] { return read->result.has_value(); });
        return std::move(*read->result);
    }

    const fs::path hung = read->at.empty() ? folder : fs::path(read->at);
    const fs::path key = hang_key(registry, hung);
    read->abandoned = true;
    read->ticket = registry.stuck()->begin(PathKey(key));
    read->ticket->abandon();
    {
        std::lock_guard state_lock(state->mutex);
        read->hung_id = state->next_id++;
        state->hung.push_back(HungRead{read->hung_id, PathKey(folder), PathKey(key)});
    }
    lock.unlock();
    probe_again(state->registry, key, hung);
    return std::unexpected(folder_not_answering());
}

}  // namespace

ReadGuard guarded_folder_reads(std::shared_ptr<ProbeRegistry> registry,
                               std::function<std::shared_ptr<const void>()> owner,
                               std::function<GuardNeed(const fs::path&)> need) {
    auto state = std::make_shared<GuardState>();
    state->registry = std::move(registry);
    state->owner = std::move(owner);
    state->need = need ? std::move(need)
                       : [](const fs::path& folder) { return folder_guard_need(folder, *MountTable::current()); };
    return [state](const fs::path& folder, std::chrono::nanoseconds time_limit, GuardedReadJob job) {
        return guarded_read(state, folder, time_limit, std::move(job));
    };
}

}  // namespace kvn
