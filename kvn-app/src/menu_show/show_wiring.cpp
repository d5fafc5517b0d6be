/*
 * Fills the App's hook slots with closures that forward to the menu functions, so that callers
 * reach the menu through the hooks. Each closure keeps a plain pointer to the App and reads its
 * state when it is called, not when it is connected. The second function wraps the look-settings
 * hook instead of filling it: it has to run after that hook is set, and once, since another run
 * would wrap the wrapper.
 */
#include "menu_show/show_wiring.h"

#include "app/app_state.h"
#include "levels/level_row.h"
#include "menu_show/menu_show.h"
#include "menu_show/open_timing.h"
#include "placement/menu_move.h"
#include "placement/move_events.h"

namespace kvn {

void connect_menu_show(App& app) {
    App* const owner = &app;  // the hooks live in the App they call back into
    auto& hooks = app.hooks;
    // A seam filled before (a test's own) stays.
    const auto fill = [](auto& hook, auto body) {
        if (!hook) hook = std::move(body);
    };
    fill(hooks.menu_shown, [owner] { return is_menu_shown(*owner); });
    fill(hooks.close_menu, [owner] { close_menu(*owner); });
    fill(hooks.last_close_time, [owner] { return owner->menu.show.closed_at; });
    fill(hooks.open_main_menu, [owner](Instant requested) { open_main_menu(*owner, requested); });
    fill(hooks.open_folder_menu, [owner](std::size_t n) { open_folder_menu(*owner, n); });
    fill(hooks.reset_menu_position, [owner] {
        const bool shown = is_menu_shown(*owner);
        reset_menu_position(owner->menu, shown);
        // A hidden menu resets the main menu's position, whichever menu was shown last.
        if (!shown) owner->menu.show.main_position.reset();
    });
    fill(hooks.prepare_first_open, [owner] {
        // The flag is set before the first step runs, so a repeated call, even one made from
        // within that step, ends here.
        if (owner->menu.show.prewarm_started) return;
        owner->menu.show.prewarm_started = true;
        prewarm_first_open(*owner, 0);
    });
    if (!hooks.active_level_state) {
        hooks.active_level_state = [owner]() -> std::optional<ActiveLevelState> {
            ActiveLevelState state;
            state.menu_shown = is_menu_shown(*owner);
            // An index past the present levels counts as no active level: with 2 levels, index 2
            // fails the test and `search` keeps its default.
            if (const auto index = owner->menu.active_level; index && *index < owner->menu.levels.size())
                state.search = owner->menu.levels[*index].search_text;
            return state;
        };
    }
    auto& events = app.menu_input.hooks;
    fill(events.on_focus_lost, [owner](bool focused) { on_focus_lost(*owner, focused); });
    fill(events.set_pointer_inside, [owner](bool inside) { set_pointer_inside(*owner, inside); });
    fill(events.frame_drawn, [owner] { note_menu_frame(*owner); });
    fill(events.row_height, [owner] { return static_cast<double>(owner->menu.metrics.row_height); });
    connect_menu_move_events(app.menu, app.menu_input.hooks);
    sync_menu_window(app);
}

void follow_menu_look_sizes(App& app) {
    App* const owner = &app;  // the hook lives in the App it calls back into
    // A copy, because the slot is overwritten below: a wrapper that held a reference to the slot
    // would call itself.
    auto apply = app.hooks.apply_menu_look_settings;
    if (!apply) return;
    app.hooks.apply_menu_look_settings = [owner, apply](const Config& config) {
        const bool changed = apply(config);
        sync_menu_window(*owner);
        return changed;
    };
    sync_menu_window(app);
}

}  // namespace kvn
