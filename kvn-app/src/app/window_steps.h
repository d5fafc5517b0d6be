#pragma once

// Steps the menu window's events leave for the next event-loop pass, so that they run after
// Qt has finished with the event.

namespace kvn {

struct App;

// Once per App, after the menu window's first frame: the configuration applied to the windows.
void apply_pending_config(App& app);

// The menu window reports a frame: the first one queues apply_pending_config for the next
// pass, dropped when the App's menus are gone by then.
void note_window_frame(App& app);

}  // namespace kvn
