/*
 * Runs file work on detached threads, hands results back to the UI thread and counts the work
 * still going across the whole process. Each run holds one CountedWork, whose end lowers the count
 * and wakes the wait in stop_file_actions. Through a weak pointer the same object tells the busy
 * timer whether the work has returned. The restart checks read the count too, and the undoable
 * variant wraps the hand-back so that the undo hears of start and end.
 */
#include "file_work/file_action_run.h"

#include <QPointer>
#include <QTimer>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

#include "file_ops/file_ops.h"
#include "levels/levels.h"
#include "lib/path_key.h"
#include "lib/thread.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "menu_show/showing.h"
#include "notices/level_notices.h"
#include "levels/levels.h"
#include "notices/notices.h"
#include "run/post_to.h"
#include "run/run_end.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "undo/undo.h"

namespace kvn {

namespace {

// The mutex guards the count. The condition is signalled at each decrease, not just at zero, so a
// waiter has to check the count itself.
struct RunningWork {
    std::mutex mutex;
    std::condition_variable ended;
    std::size_t count = 0;
};

// Never destroyed: a detached worker may end after the statics.
RunningWork& running_work() {
    static auto* work = new RunningWork;
    return *work;
}

// Counted from before its thread starts until its work returns.
class CountedWork {
public:
    CountedWork() {
        RunningWork& all = running_work();
        const std::lock_guard lock(all.mutex);
        ++all.count;
    }
    ~CountedWork() {
        RunningWork& all = running_work();
        {
            const std::lock_guard lock(all.mutex);
            --all.count;
        }
        // Signalled after the lock is released, so that the woken waiter does not run straight
        // into it.
        all.ended.notify_all();
    }
    CountedWork(const CountedWork&) = delete;
    CountedWork& operator=(const CountedWork&) = delete;
};

}  // namespace

bool run_file_action(Levels& menu, Notices& notices, std::size_t level, std::string thread_name,
                     std::function<FileActionDone()> work, std::string refused_notice) {
    // The worker holds the only strong reference until its work is done; the busy timer
    // looks at a weak one.
    auto running = std::make_shared<CountedWork>();
    std::weak_ptr<CountedWork> watch = running;
    QObject& owner = menu.post_target();
    const bool started = start_detached_thread(
        std::move(thread_name),
        [owner = QPointer<QObject>(&owner), running = std::move(running), work = std::move(work)]() mutable {
            FileActionDone done = work();
            // Let go before the hand-back is posted: the count covers the work alone, and a
            // closure still queued for the UI thread does not hold up stop_file_actions.
            running.reset();
            if (done) post_to(owner, std::move(done));
        });
    if (!started) {
        if (!refused_notice.empty()) notices.show_level_notice_timed(level, std::move(refused_notice), 1);
        return false;
    }
    // Bound to the owner, the timer is dropped when the owner goes. The notices are held by plain
    // pointer and must live as long as the owner.
    QTimer::singleShot(file_action_busy_delay_ms, &owner, [notes = &notices, level, watch = std::move(watch)] {
        const TimedStep step = open_timed_step();
        // Work that returned after 40 ms has already let go of its reference, so no loading notice
        // flashes up.
        if (watch.expired()) return;
        notes->show_level_notice_timed(level, tr(ui_context(), txt::loading).toStdString(), 0);
    });
    return true;
}

bool run_undoable_file_action(Levels& menu, Notices& notices, Undo& undo, std::size_t level,
                              std::string thread_name, std::function<FileActionDone()> work,
                              std::string refused_notice) {
    // Told before the thread starts, so that no undo slips in between. Each start needs exactly
    // one end: from the closure below, or at once when the thread is refused.
    undo.file_action_started();
    Undo* const steps = &undo;
    const bool started = run_file_action(
        menu, notices, level, std::move(thread_name),
        [steps, work = std::move(work)]() -> FileActionDone {
            FileActionDone done = work();
            // Handed back even when the work returned nothing, since run_file_action posts no
            // empty closure and the end would go untold. The work's own closure runs first, so its
            // undo step is there before a waiting undo goes on.
            return [steps, done = std::move(done)] {
                if (done) done();
                steps->file_action_ended();
            };
        },
        std::move(refused_notice));
    if (!started) undo.file_action_ended();
    return started;
}

namespace {

bool no_file_action_runs() {
    RunningWork& all = running_work();
    const std::lock_guard lock(all.mutex);
    return all.count == 0;
}

}  // namespace

bool update_restart_due(const Showing& showing) { return showing.no_window_open() && no_file_action_runs(); }

bool restart_loses_nothing(const Showing& showing) {
    const ShowAsks& asks = showing.asks();
    return !asks.program_window_shown() && !asks.dialog_open() && no_file_action_runs();
}

void restart_for_update_when_due(const Showing& showing) {
    // Nothing is remembered when the restart is not due yet: the caller has to ask again later.
    if (update_restart_due(showing)) end_event_loop_for_restart();
}

void stop_file_actions(std::chrono::steady_clock::time_point deadline) {
    // Comes before the wait, so that running transfers can return early instead of using up the
    // time until the deadline.
    stop_transfers();
    RunningWork& all = running_work();
    std::unique_lock lock(all.mutex);
    // The count is checked before any waiting, so with no work this returns at once even past the
    // deadline. The lock is free during the wait, which lets ending workers lower the count.
    if (all.ended.wait_until(lock, deadline, [&] { return all.count == 0; })) return;
    log_line("Beenden wartet nicht länger auf {} laufende {}", all.count,
             all.count == 1 ? "Dateiaktion" : "Dateiaktionen");
}

std::size_t file_action_level(const Levels& menu, const std::filesystem::path& folder) {
    for (std::size_t i = 0; i < menu.count(); ++i)
        if (same_path(menu.at(i).path, folder)) return i;
    // Reached when the folder's level is no longer open. The 0 also comes back when there are no
    // levels, so it is no proof that a level exists.
    return menu.active_level().value_or(0);
}

}  // namespace kvn
