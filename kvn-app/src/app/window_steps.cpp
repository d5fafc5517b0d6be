#include "app/window_steps.h"

#include <QTimer>

#include "app/app_state.h"
#include "app/config_apply.h"
#include "log/timed_step.h"
#include "menu_look/menu_look.h"

namespace kvn {

void note_window_frame(App& app) {
    if (app.menu_window_framed) return;
    app.menu_window_framed = true;
    // The menus are the App's: while they are there, so is the App.
    QTimer::singleShot(0, &app.menu, [owner = &app] {
        const TimedStep timed = open_timed_step();
        apply_pending_config(*owner);
    });
}

void apply_pending_config(App& app) {
    if (app.pending_config_applied || !app.menu_window_framed) return;
    app.pending_config_applied = true;
    auto config = effective_config(app);
    if (!config) return;
    follow_applied_look(app.menu.levels(), apply_config_to_windows(app, std::move(config)));
}

}  // namespace kvn
