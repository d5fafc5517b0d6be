/*
 * Turns arrow keys from the desktop previewer into key commands for the open menu, by way of a
 * hook that posts to the main thread.
 */
#include "preview/previewer_keys.h"

#include <string>

#include "app/app_state.h"
#include "linux/previewer_link.h"
#include "log/timed_step.h"
#include "start/scripted_run.h"

namespace kvn {

std::string_view previewer_arrow_key(PreviewerArrow arrow) {
    switch (arrow) {
        case PreviewerArrow::Up: return script_key::up;
        case PreviewerArrow::Down: return script_key::down;
        case PreviewerArrow::Left: return script_key::left;
        case PreviewerArrow::Right: return script_key::right;
    }
    // Reached only by a value outside the enumerators.
    return script_key::down;
}

void apply_previewer_key(App& app, PreviewerArrow arrow, bool preview_active) {
    // A missing menu_shown hook counts as no menu.
    if (!preview_active || !app.hooks.menu_shown || !app.hooks.menu_shown()) return;
    if (app.hooks.run_key_command) app.hooks.run_key_command(std::string(previewer_arrow_key(arrow)), false);
}

void install_previewer_key_hook() {
    set_previewer_arrow_hook([](PreviewerArrow arrow) {
        post_timed_to_main_thread([arrow] {
            // Whether the preview is active is asked when the posted step runs, so a key still
            // under way when it closes does nothing.
            with_app([&](App& app) { apply_previewer_key(app, arrow, desktop_preview_active()); });
        });
    });
}

}  // namespace kvn
