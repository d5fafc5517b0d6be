#include "config/save_queue.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "lib/path_key.h"
#include "lib/thread.h"
#include "log/log.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// One queued piece of work: a job, or a whole save that a newer one may replace.
struct SavePiece {
    SaveJob job;
    std::unique_ptr<WholeSave> whole;
    SaveReport report;
};

// The waiting pieces of a path, oldest first, run as one turn of the save thread.
using SaveWork = std::vector<SavePiece>;

struct PendingSave {
    std::optional<IoResult<>> last_result;
    PathKey key;
    SaveWork waiting;
    bool running = false;  // from taking the work until its report has run
};

struct SaveRegistry {
    std::mutex mutex;
    std::condition_variable wake;
    std::uint32_t wake_counter = 0;
    std::vector<PendingSave> pending;  // insertion order, one entry per path
    bool thread_started = false;
};

// Never destroyed: the detached save thread may still use it while the process ends.
SaveRegistry& save_registry() {
    static auto* instance = new SaveRegistry();
    return *instance;
}

thread_local bool on_save_thread = false;

// Marks a caller's thread while it runs work itself, so its jobs can read their own file.
class SaveThreadMark {
public:
    SaveThreadMark() : before_(on_save_thread) { on_save_thread = true; }
    ~SaveThreadMark() { on_save_thread = before_; }
    SaveThreadMark(const SaveThreadMark&) = delete;
    SaveThreadMark& operator=(const SaveThreadMark&) = delete;

private:
    bool before_;
};

PendingSave* find_pending_save(SaveRegistry& reg, const PathKey& key) {
    for (auto& entry : reg.pending) {
        if (entry.key == key) return &entry;
    }
    return nullptr;
}

// Mutex held: everything that waits re-checks its own condition.
void wake_save_waiters(SaveRegistry& reg) {
    ++reg.wake_counter;
    reg.wake.notify_all();
}

void sleep_until_save_wake(SaveRegistry& reg, SaveQueueLock& lock) {
    const auto seen = reg.wake_counter;
    reg.wake.wait(lock, [&] { return reg.wake_counter != seen; });
}

// A throwing job must neither end the save thread nor strand the saves queued behind it.
IoResult<> run_save_job(SaveJob& job) {
    try {
        return job();
    } catch (const std::exception& e) {
        return io_fail(IoErrorKind::other, e.what());
    } catch (...) {
        return io_fail(IoErrorKind::other, "unbekannter Fehler");
    }
}

void run_save_report(SaveReport& report) {
    if (!report) return;
    try {
        report();
    } catch (const std::exception& e) {
        log_line("Speicherbericht fehlgeschlagen: {}", e.what());
    } catch (...) {
        log_line("Speicherbericht fehlgeschlagen: {}", "unbekannter Fehler");
    }
}

IoResult<> run_save_piece(SavePiece& piece) {
    if (!piece.whole) return run_save_job(piece.job);
    SaveJob write = [&piece] { return piece.whole->write(); };
    return run_save_job(write);
}

// Runs the waiting work of `key` without the mutex: every job in order, the result (the first
// failure, else the last job's) into the entry, the reports, then the entry is idle again.
// Called and returns with the lock held.
void run_save_work(SaveRegistry& reg, SaveQueueLock& lock, const PathKey& key, SaveWork work) {
    lock.unlock();
    std::optional<IoResult<>> result;
    for (SavePiece& piece : work) {
        auto piece_result = run_save_piece(piece);
        if (!result || *result) result = std::move(piece_result);
    }
    lock.lock();
    if (auto* entry = find_pending_save(reg, key)) entry->last_result = std::move(result).value_or(IoResult<>{});
    lock.unlock();
    for (SavePiece& piece : work) run_save_report(piece.report);
    lock.lock();
    if (auto* entry = find_pending_save(reg, key)) entry->running = false;
    wake_save_waiters(reg);
}

[[noreturn]] void save_thread_main() {
    on_save_thread = true;
    auto& reg = save_registry();
    SaveQueueLock lock(reg.mutex);
    for (;;) {
        auto it = reg.pending.begin();
        // An entry that runs elsewhere (work done on a caller's thread) keeps its order:
        // whoever runs it takes its next work too.
        while (it != reg.pending.end() && !(!it->waiting.empty() && !it->running)) ++it;
        if (it == reg.pending.end()) {
            sleep_until_save_wake(reg, lock);
            continue;
        }
        // Other paths with waiting work come first in the next round.
        PendingSave entry = std::move(*it);
        reg.pending.erase(it);
        SaveWork work = std::exchange(entry.waiting, {});
        entry.running = true;
        PathKey key = entry.key;
        reg.pending.push_back(std::move(entry));
        run_save_work(reg, lock, key, std::move(work));
    }
}

// No save thread could be started: run the path's work here, and any that arrives for it
// meanwhile, so nothing is left waiting without a thread to take it.
void run_on_calling_thread(SaveRegistry& reg, SaveQueueLock& lock, const PathKey& key) {
    SaveThreadMark mark;
    for (;;) {
        auto* entry = find_pending_save(reg, key);
        if (!entry || entry->waiting.empty() || entry->running) return;
        SaveWork work = std::exchange(entry->waiting, {});
        entry->running = true;
        run_save_work(reg, lock, key, std::move(work));
    }
}

}  // namespace

SaveQueueLock lock_save_queue() {
    return SaveQueueLock(save_registry().mutex);
}

SaveJob chained_save_job(SaveJob older, SaveJob newer) {
    return [older = std::move(older), newer = std::move(newer)]() mutable -> IoResult<> {
        auto first = run_save_job(older);
        auto second = run_save_job(newer);
        if (!first) return first;
        return second;
    };
}

SaveReport chained_save_report(SaveReport older, SaveReport newer) {
    return [older = std::move(older), newer = std::move(newer)]() mutable {
        run_save_report(older);
        run_save_report(newer);
    };
}

void queue_save(const fs::path& path, SaveJob job, SaveReport report) {
    enqueue_save_job(lock_save_queue(), path, std::move(job), std::move(report));
}

namespace {

// Adds the piece to the path's waiting work and makes sure a thread takes it. A whole save
// takes the place of a whole save that waits last; everything else is appended.
void enqueue_piece(SaveQueueLock lock, const fs::path& path, SavePiece piece) {
    auto& reg = save_registry();
    if (!lock.owns_lock()) lock = SaveQueueLock(reg.mutex);
    const PathKey key(path);
    PendingSave* entry = find_pending_save(reg, key);
    if (!entry) {
        reg.pending.push_back(PendingSave{std::nullopt, key, {}, false});
        entry = &reg.pending.back();
    }
    // Work that has not started is kept, never dropped: it may carry another caller's change,
    // and its caller may wait for its report.
    SaveWork& waiting = entry->waiting;
    if (piece.whole && !waiting.empty() && waiting.back().whole) {
        SavePiece& last = waiting.back();
        piece.whole->take_over(*last.whole);
        last.whole = std::move(piece.whole);
        last.report = chained_save_report(std::move(last.report), std::move(piece.report));
    } else {
        waiting.push_back(std::move(piece));
    }

    if (!reg.thread_started) {
        reg.thread_started = start_detached_thread("settings-save", [] { save_thread_main(); });
        if (!reg.thread_started) {
            run_on_calling_thread(reg, lock, key);
            return;
        }
    }
    wake_save_waiters(reg);
}

}  // namespace

void enqueue_save_job(SaveQueueLock lock, const fs::path& path, SaveJob job, SaveReport report) {
    enqueue_piece(std::move(lock), path, SavePiece{std::move(job), nullptr, std::move(report)});
}

void queue_whole_save(const fs::path& path, std::unique_ptr<WholeSave> save, SaveReport report) {
    if (!save) return;
    enqueue_piece(lock_save_queue(), path, SavePiece{nullptr, std::move(save), std::move(report)});
}

std::optional<IoResult<>> take_save_result(const fs::path& path) {
    auto& reg = save_registry();
    SaveQueueLock lock(reg.mutex);
    const PathKey key(path);
    for (auto it = reg.pending.begin(); it != reg.pending.end(); ++it) {
        if (it->key != key) continue;
        auto result = std::move(it->last_result);
        it->last_result.reset();
        if (it->waiting.empty() && !it->running) reg.pending.erase(it);
        return result;
    }
    return std::nullopt;
}

void wait_for_pending_save(const fs::path& path) {
    if (on_save_thread) return;
    auto& reg = save_registry();
    SaveQueueLock lock(reg.mutex);
    const PathKey key(path);
    for (;;) {
        auto* entry = find_pending_save(reg, key);
        if (!entry || (entry->waiting.empty() && !entry->running)) return;
        sleep_until_save_wake(reg, lock);
    }
}

namespace {

// Mutex held.
bool any_save_busy(const SaveRegistry& reg) {
    for (const auto& entry : reg.pending) {
        if (!entry.waiting.empty() || entry.running) return true;
    }
    return false;
}

}  // namespace

void wait_for_all_saves() {
    // On the save thread nothing else could run the saves this would wait for.
    if (on_save_thread) return;
    auto& reg = save_registry();
    SaveQueueLock lock(reg.mutex);
    while (any_save_busy(reg)) sleep_until_save_wake(reg, lock);
}

std::vector<fs::path> wait_for_all_saves(std::chrono::steady_clock::time_point deadline) {
    if (on_save_thread) return {};
    auto& reg = save_registry();
    SaveQueueLock lock(reg.mutex);
    reg.wake.wait_until(lock, deadline, [&] { return !any_save_busy(reg); });
    std::vector<fs::path> busy;
    for (const auto& entry : reg.pending) {
        if (!entry.waiting.empty() || entry.running) busy.push_back(entry.key.path());
    }
    return busy;
}

}  // namespace kvn
