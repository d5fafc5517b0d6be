#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "io/io_error.h"

namespace kvn {

// One background save of a file: as a rule it re-reads the file, changes it and writes it.
using SaveJob = std::move_only_function<IoResult<>()>;
// Runs on the save thread after its job, whatever the job's result.
using SaveReport = std::move_only_function<void()>;

// The lock of the save registry, for callers that must enqueue while holding it.
using SaveQueueLock = std::unique_lock<std::mutex>;
SaveQueueLock lock_save_queue();

// Queues the work for `path` on the "settings-save" thread and returns at once. Work for one
// path runs in the order it was queued; work still waiting when newer work arrives is joined
// with it, so both jobs run (older first) and both reports run.
void queue_save(const std::filesystem::path& path, SaveJob job, SaveReport report);

// A save that writes a whole state of its file (the settings window's), as opposed to a job
// that reads the file, changes one thing and writes it.
class WholeSave {
public:
    virtual ~WholeSave() = default;
    virtual IoResult<> write() = 0;
    // `older` waited and will never run: this save writes instead of it and takes over what
    // only `older` knew (such as the state it started from).
    virtual void take_over(WholeSave& older) = 0;
};

// Queues a whole save. While the work last queued for `path` is a whole save that has not
// started, the new one takes its place (its report still runs); behind any other work it waits
// its turn, so a read-modify-write job is never overtaken or dropped.
void queue_whole_save(const std::filesystem::path& path, std::unique_ptr<WholeSave> save, SaveReport report);

// The step behind queue_save, for a caller that already holds the registry's lock. The lock
// is released before this returns (and before any job runs).
void enqueue_save_job(SaveQueueLock lock, const std::filesystem::path& path, SaveJob job,
                      SaveReport report);

// The job that runs `older` and then `newer`, always both: the older job's error when it
// failed, else the newer one's result.
SaveJob chained_save_job(SaveJob older, SaveJob newer);
SaveReport chained_save_report(SaveReport older, SaveReport newer);

// Takes the result of the last finished save of `path` (nothing when none is stored).
std::optional<IoResult<>> take_save_result(const std::filesystem::path& path);

// Returns once no save of `path` is waiting or running; at once on the save thread itself,
// where a job that reads its own file would otherwise wait for itself.
void wait_for_pending_save(const std::filesystem::path& path);

// Returns once no save of any path is waiting or running.
void wait_for_all_saves();

// The same, until `deadline` at most, for an end that must come although a drive hangs: the
// paths whose saves are still waiting or running then (none when all are done).
std::vector<std::filesystem::path> wait_for_all_saves(std::chrono::steady_clock::time_point deadline);

}  // namespace kvn
