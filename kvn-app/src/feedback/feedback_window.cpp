/*
 * Opens the feedback window through a key action hook and takes it down in steps: a close waits
 * for the record to be given back, ends pending work, hides the window and then releases it.
 * Handlers mark the shared record as borrowed while they use it, and both close and release
 * respect that mark.
 */
#include "feedback/feedback_window.h"

#include <utility>

#include "app/app_state.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "menu_keys/menu_keys.h"

namespace kvn {

// Shares ownership of the record, so the destructor can clear the mark even if the App has dropped
// it meanwhile.
FeedbackWindowBorrow::FeedbackWindowBorrow(App& app) : record_(app.feedback_window) {
    if (record_) record_->borrowed = true;
}

FeedbackWindowBorrow::~FeedbackWindowBorrow() {
    if (record_) record_->borrowed = false;
}

bool open_feedback_window(App& app) {
    const auto& open = app.menu.key_actions.open_feedback_window;
    if (!open) {
        log_key_action_unavailable("Rückmeldung");
        return false;
    }
    open();
    return true;
}

void on_feedback(App& app) { open_feedback_window(app); }

void on_feedback() {
    const TimedStep step = open_timed_step();
    with_app([](App& app) { on_feedback(app); });
}

void on_feedback_window_close(App& app, std::uint32_t attempt) {
    const std::shared_ptr<FeedbackWindowRecord> record = app.feedback_window;
    if (!record) return;
    if (record->borrowed) {
        // Whoever holds it gives it back within a pass or two; a record held for good must
        // not keep the event loop spinning.
        if (attempt + 1 >= feedback_close_attempts) {
            // With a limit of 100, attempts 0 to 98 each post a retry and attempt 99 gives up.
            log_line("Rückmeldefenster nicht geschlossen: es bleibt in Gebrauch");
            return;
        }
        post_timed_to_main_thread([attempt] { with_app([&](App& later) { retry_feedback_close(later, attempt); }); });
        return;
    }
    {
        // The inner scope gives the record back before the release below, which would otherwise
        // find it borrowed and return.
        const FeedbackWindowBorrow borrow(app);
        if (FeedbackWindow* window = borrow.window()) {
            window->stop_pending_work();
            window->hide();
        }
    }
    release_feedback_window(app);
}

void retry_feedback_close(App& app, std::uint32_t attempt) {
    if (app.feedback_window) on_feedback_window_close(app, attempt + 1);
}

void release_feedback_window(App& app) {
    const std::shared_ptr<FeedbackWindowRecord> record = app.feedback_window;
    if (!record || record->borrowed) return;
    if (record->window && record->window->visible()) return;
    if (record->keep) return;
    // The App lets go first, so code run by destroy() finds no record; the local pointer keeps the
    // window alive until the end.
    app.feedback_window.reset();
    if (record->window) record->window->destroy();
}

void post_release_feedback_window() {
    post_timed_to_main_thread([] { with_app(release_feedback_window); });
}

void install_feedback_window_hooks(App& app) {
    App* owner = &app;  // the hook lives inside this App
    auto& visible = app.menu.show.hooks.feedback_window_visible;
    // A hook that is already set stays in place.
    if (!visible) {
        visible = [owner] {
            const auto& record = owner->feedback_window;
            return record && record->window && record->window->visible();
        };
    }
}

}  // namespace kvn
