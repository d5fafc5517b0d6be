#pragma once

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "lib/channel.h"
#include "lib/main_thread.h"
#include "lib/path_key.h"
#include "probe/probe_thread.h"

namespace kvn {

// How long a caller waits for a guarded job.
inline constexpr std::chrono::nanoseconds job_wait_none{0};
inline constexpr std::chrono::nanoseconds job_wait_short = std::chrono::milliseconds(4);
inline constexpr std::chrono::nanoseconds job_wait_unlimited = std::chrono::nanoseconds::max();

// Between a job and its caller: set once the caller stops waiting, so a result that comes
// later still reaches the main thread.
template <class R>
struct LateDelivery {
    std::mutex mutex;
    std::move_only_function<void(R)> callback;
};

// Runs `work` on a detached "probe" thread and waits for it at most `wait`. A result in time
// is handed to `apply` on this thread, and what `apply` returns comes back (true for an
// `apply` without a value). A later result goes to `apply_late` on the main thread; a job
// that never ends costs its thread and nothing else. `work` returns nothing on failure.
template <class R, class Apply>
auto run_guarded_job(std::move_only_function<std::optional<R>()> work, std::chrono::nanoseconds wait, Apply apply,
                     std::move_only_function<void(R)> apply_late) {
    using Returned = std::invoke_result_t<Apply&, R>;
    using Applied = std::conditional_t<std::is_void_v<Returned>, bool, Returned>;
    auto apply_now = [&apply](R result) -> std::optional<Applied> {
        if constexpr (std::is_void_v<Returned>) {
            apply(std::move(result));
            return true;
        } else {
            return apply(std::move(result));
        }
    };

    struct Job {
        std::move_only_function<std::optional<R>()> work;
        Sender<R> sender;
        std::shared_ptr<LateDelivery<R>> late;
    };
    auto [sender, receiver] = make_channel<R>();
    auto late = std::make_shared<LateDelivery<R>>();
    auto job = std::make_shared<Job>(Job{std::move(work), std::move(sender), late});
    start_probe_thread("probe", [job] {
        std::optional<R> result = job->work();
        if (result) {
            std::unique_lock lock(job->late->mutex);
            if (job->late->callback) {
                auto callback = std::move(job->late->callback);
                job->late->callback = nullptr;
                lock.unlock();
                callback(std::move(*result));
            } else {
                // Sent under the lock the caller takes for its last look: never lost between.
                job->sender.send(std::move(*result));
            }
        }
        job->sender.reset();
        job->late.reset();
    });
    job.reset();

    auto now = std::chrono::steady_clock::now();
    bool unlimited = wait > std::chrono::steady_clock::time_point::max() - now;
    auto got = unlimited ? receiver.recv() : receiver.recv_until(now + std::max(wait, std::chrono::nanoseconds::zero()));
    if (got.status == RecvStatus::ok) return apply_now(std::move(*got.value));
    if (got.status == RecvStatus::disconnected) return std::optional<Applied>();

    std::unique_lock lock(late->mutex);
    auto last_look = receiver.try_recv();
    if (last_look.status == RecvStatus::ok) {
        lock.unlock();
        return apply_now(std::move(*last_look.value));
    }
    late->callback = [apply_late = std::move(apply_late)](R result) mutable {
        auto parcel = std::make_shared<std::pair<std::move_only_function<void(R)>, R>>(std::move(apply_late),
                                                                                      std::move(result));
        post_to_main_thread([parcel] { parcel->first(std::move(parcel->second)); });
    };
    lock.unlock();
    receiver.close();
    return std::optional<Applied>();
}

class BusyPathTable;

// Owned by the running job of a path; its end lets the path's queued job run.
class PathJobGuard {
public:
    PathJobGuard() = default;
    PathJobGuard(std::filesystem::path path, std::shared_ptr<BusyPathTable> table)
        : path_(std::move(path)), table_(std::move(table)) {}
    PathJobGuard(PathJobGuard&& other) noexcept = default;
    PathJobGuard& operator=(PathJobGuard&& other) noexcept;
    ~PathJobGuard();
    PathJobGuard(const PathJobGuard&) = delete;
    PathJobGuard& operator=(const PathJobGuard&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    friend void release_path_slot(PathJobGuard& guard);
    std::filesystem::path path_;
    std::shared_ptr<BusyPathTable> table_;
};

using PathJob = std::move_only_function<void(PathJobGuard)>;

// At most one job per path runs; the newest later request waits as the one queued job.
class BusyPathTable : public std::enable_shared_from_this<BusyPathTable> {
public:
    static std::shared_ptr<BusyPathTable> create() { return std::make_shared<BusyPathTable>(); }

    // Starts `job` on a "probe" thread, or queues it (dropping an older queued one) while a
    // job for the path runs.
    void start(const std::filesystem::path& path, PathJob job);

    // When the running job of the path started; nothing while none runs.
    std::optional<std::chrono::steady_clock::time_point> started(const std::filesystem::path& path) const;
    std::size_t busy_paths() const;

private:
    friend void release_path_slot(PathJobGuard& guard);
    struct Entry {
        PathJob queued_job;  // empty: none queued
        std::chrono::steady_clock::time_point started;
    };
    mutable std::mutex mutex_;
    std::unordered_map<PathKey, Entry> entries_;
};

// The end of a path's running job: starts its queued job, or forgets the path.
void release_path_slot(PathJobGuard& guard);

}  // namespace kvn
