/*
 * Opens, closes and releases the one feedback window through a shared record. Closing only hides
 * the window and posts the release, so its destruction happens in a later event-loop pass and not
 * inside one of its own handlers. The record's `borrowed` flag holds closing and releasing off
 * while a handler works with the window, and `keep` holds the release off while a send runs.
 */
#include "feedback_window/feedback_window.h"

#include <QPointer>

#include <utility>

#include "feedback_window/feedback_dialog.h"
#include "log/log.h"
#include "menu_show/menu_show.h"
#include "menu_show/showing.h"
#include "log/timed_step.h"
#include "run/post_to.h"

namespace kvn {

// Holds its own reference, so the destructor can still reach the record after `windows.record` was
// reset. The flag is no count: the end of a borrow clears it outright.
FeedbackWindowBorrow::FeedbackWindowBorrow(FeedbackWindows& windows) : record_(windows.record) {
    if (record_) record_->borrowed = true;
}

FeedbackWindowBorrow::~FeedbackWindowBorrow() {
    if (record_) record_->borrowed = false;
}

bool open_feedback_window(Levels& menu, Showing& showing, Opening& opening, FeedbackWindows& windows) {
    if (showing.menu_shown()) showing.close_menu();
    if (!windows.record || !windows.record->window) {
        auto made = FeedbackDialog::build(menu, showing, opening, windows);
        if (!made) {
            log_line("Feedback-Fenster nicht verfügbar: {}", made.error());
            return false;
        }
        // The record is stored only after the build succeeded, so a failure leaves
        // `windows.record` as it was.
        auto record = std::make_shared<FeedbackWindowRecord>();
        record->window = std::move(*made);
        windows.record = std::move(record);
    }
    const FeedbackWindowBorrow borrow(windows);
    if (auto* dialog = dynamic_cast<FeedbackDialog*>(borrow.window())) dialog->open();
    return true;
}

void on_feedback(Levels& menu, Showing& showing, Opening& opening, FeedbackWindows& windows) {
    const TimedStep step = open_timed_step();
    open_feedback_window(menu, showing, opening, windows);
}

bool feedback_window_visible(const FeedbackWindows& windows) {
    const auto& record = windows.record;
    return record && record->window && record->window->visible();
}

bool feedback_send_runs(const FeedbackWindows& windows) {
    return windows.record && windows.record->keep;
}

void on_feedback_window_close(FeedbackWindows& windows, std::uint32_t attempt) {
    const std::shared_ptr<FeedbackWindowRecord> record = windows.record;
    if (!record) return;
    // Attempts 0 to 98 post another try; attempt 99 is the hundredth and gives up.
    if (record->borrowed) {
        // Whoever holds it gives it back within a pass or two; a record held for good must
        // not keep the event loop spinning.
        if (attempt + 1 >= feedback_close_attempts) {
            log_line("Rückmeldefenster nicht geschlossen: es bleibt in Gebrauch");
            return;
        }
        post_to(QPointer<QObject>(&windows), [owner = &windows, attempt] { retry_feedback_close(*owner, attempt); });
        return;
    }
    {
        // The borrow ends with this block, since release_feedback_window turns back on a borrowed
        // record.
        const FeedbackWindowBorrow borrow(windows);
        if (FeedbackWindow* window = borrow.window()) {
            window->stop_pending_work();
            window->hide();
        }
    }
    post_release_feedback_window(windows);
}

void retry_feedback_close(FeedbackWindows& windows, std::uint32_t attempt) {
    if (windows.record) on_feedback_window_close(windows, attempt + 1);
}

void release_feedback_window(FeedbackWindows& windows) {
    const std::shared_ptr<FeedbackWindowRecord> record = windows.record;
    if (!record || record->borrowed) return;
    if (record->window && record->window->visible()) return;
    // Nothing here tries again: once `keep` is cleared, the release has to be asked for anew.
    if (record->keep) return;
    // Detached before destroy(), so whatever runs during it finds no record; the local reference
    // keeps the window alive until then.
    windows.record.reset();
    if (record->window) record->window->destroy();
}

void post_release_feedback_window(FeedbackWindows& windows) {
    post_to(QPointer<QObject>(&windows), [owner = &windows] { release_feedback_window(*owner); });
}

}  // namespace kvn
