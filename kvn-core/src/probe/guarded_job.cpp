/*
 * Runs at most one job per path and keeps one more waiting, with a guard object as the token for
 * the path's turn. Starting a job puts an entry in the table and sends the guard along with the
 * job to a detached thread. When that guard is destroyed, its destructor passes the turn to the
 * queued job or erases the entry. The table's mutex covers the entries but is not held while a
 * thread is launched.
 */
#include "probe/guarded_job.h"

namespace kvn {

namespace {

void launch_path_job(PathJob job, PathJobGuard guard) {
    auto parcel = std::make_shared<std::pair<PathJob, PathJobGuard>>(std::move(job), std::move(guard));
    // When the thread does not start, losing the parcel releases the guard, which gives the
    // path's next queued job its chance.
    start_probe_thread("probe", [parcel] {
        PathJob run = std::move(parcel->first);
        run(std::move(parcel->second));
    });
}

}  // namespace

PathJobGuard& PathJobGuard::operator=(PathJobGuard&& other) noexcept {
    if (this != &other) {
        // The former slot moves into `old`, whose destructor releases it once this guard already
        // holds the new path and table.
        PathJobGuard old(std::move(*this));
        path_ = std::move(other.path_);
        table_ = std::move(other.table_);
    }
    return *this;
}

PathJobGuard::~PathJobGuard() {
    if (table_) release_path_slot(*this);
}

void BusyPathTable::start(const std::filesystem::path& path, PathJob job) {
    PathJob replaced;
    {
        std::lock_guard lock(mutex_);
        auto [it, inserted] = entries_.try_emplace(PathKey(path));
        if (!inserted) {
            replaced = std::move(it->second.queued_job);
            it->second.queued_job = std::move(job);
            return;  // `replaced` is dropped after the unlock, without running
        }
        it->second.started = std::chrono::steady_clock::now();
    }
    launch_path_job(std::move(job), PathJobGuard(path, shared_from_this()));
}

std::optional<std::chrono::steady_clock::time_point> BusyPathTable::started(const std::filesystem::path& path) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(PathKey(path));
    if (it == entries_.end()) return std::nullopt;
    return it->second.started;
}

std::size_t BusyPathTable::busy_paths() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void release_path_slot(PathJobGuard& guard) {
    std::shared_ptr<BusyPathTable> table = std::move(guard.table_);
    if (!table) return;
    PathJob next;
    {
        std::lock_guard lock(table->mutex_);
        auto it = table->entries_.find(PathKey(guard.path_));
        if (it == table->entries_.end()) return;
        if (!it->second.queued_job) {
            table->entries_.erase(it);
            return;
        }
        next = std::move(it->second.queued_job);
        it->second.queued_job = nullptr;
        it->second.started = std::chrono::steady_clock::now();
    }
    // Launched after the unlock: if the thread does not start, the new guard is destroyed and its
    // release takes the same mutex again.
    launch_path_job(std::move(next), PathJobGuard(guard.path_, std::move(table)));
}

}  // namespace kvn
