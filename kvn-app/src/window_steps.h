#pragma once

// Steps the menu window's events leave for the next event-loop pass, so that they run after
// Qt has finished with the event.

class QQuickWindow;

namespace kvn {

struct App;

// Once per App, after the menu window's first frame: the configuration applied to the
// windows, the levels after the first closed when the rows changed, the levels laid out again.
void apply_pending_config(App& app);

// Watches the menu window for its first exposure, which queues apply_pending_config.
void watch_first_window_event(QQuickWindow& window);

// Whether the menu window has reported its first exposure.
bool first_window_event_seen();

}  // namespace kvn
