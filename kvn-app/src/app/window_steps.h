#pragma once

// Steps the menu window's events leave for the next event-loop pass, so that they run after
// Qt has finished with the event.

#include <QObject>
#include <QTimer>

#include <utility>

#include "app/app_state.h"
#include "log/timed_step.h"

namespace kvn {

// Once per App, after the menu window's first frame: the configuration applied to the
// windows, the levels after the first closed when the rows changed, the levels laid out again.
void apply_pending_config(App& app);

// The menu window reports a frame: the first one queues apply_pending_config.
void note_window_frame(App& app, QObject& context);

// Runs `step` with the App in the next event-loop pass, as a timed step named after the place
// that queued it; nothing when the App is gone by then or `context` is.
template <class F>
void in_next_pass(QObject& context, F step, CallSite site = CallSite::current()) {
    QTimer::singleShot(0, &context, [step = std::move(step), site]() mutable {
        const TimedStep timed = open_timed_step(site);
        with_app([&](App& app) { step(app); });
    });
}

}  // namespace kvn
