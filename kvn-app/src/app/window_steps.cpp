#include "app/window_steps.h"

#include "app/app_state.h"
#include "app/config_apply.h"
#include "log/timed_step.h"

namespace kvn {

void note_window_frame(App& app, QObject& context) {
    if (app.menu_window_framed) return;
    app.menu_window_framed = true;
    in_next_pass(context, [](App& later) { apply_pending_config(later); });
}

void apply_pending_config(App& app) {
    if (app.pending_config_applied || !app.menu_window_framed) return;
    app.pending_config_applied = true;
    auto config = effective_config(app);
    if (!config) return;
    if (apply_config_to_windows(app, std::move(config)) && app.hooks.close_levels_after_first) {
        app.hooks.close_levels_after_first();
    }
    if (app.hooks.relayout_levels) app.hooks.relayout_levels();
}

}  // namespace kvn
