/*
 * Holds the configuration back until a window has been exposed for the first time, then applies it
 * in the next pass of the event loop. The filter sets a process-wide flag, and
 * apply_pending_config checks it.
 */
#include "window_steps.h"

#include <QEvent>
#include <QObject>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>

#include "app_state.h"
#include "config_apply.h"
#include "log/timed_step.h"

namespace kvn {

namespace {

std::atomic<bool> first_event{false};

class FirstExposeFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && !first_event.exchange(true)) {
            // The filter is the timer's context and a child of the window, so the step lapses if
            // the window goes first.
            QTimer::singleShot(0, this, [] {
                const TimedStep step = open_timed_step();
                with_app([](App& app) { apply_pending_config(app); });
            });
            watched->removeEventFilter(this);
        }
        // The event is only observed; true would keep it from the window.
        return false;
    }
};

}  // namespace

bool first_window_event_seen() {
    return first_event.load();
}

void apply_pending_config(App& app) {
    if (app.pending_config_applied || !first_window_event_seen()) return;
    // Set before the work, so a nested call returns at once.
    app.pending_config_applied = true;
    auto config = effective_config(app);
    if (!config) return;
    if (apply_config_to_windows(app, std::move(config)) && app.hooks.close_levels_after_first) {
        app.hooks.close_levels_after_first();
    }
    if (app.hooks.relayout_levels) app.hooks.relayout_levels();
}

void watch_first_window_event(QQuickWindow& window) {
    window.installEventFilter(new FirstExposeFilter(&window));
}

}  // namespace kvn
