/*
 * Marks the rows of a program being started as busy, and ends that state in one of three ways:
 * finished, failed or dropped with the menu. The pending path lives in Levels, while the click
 * time, timer and lowered-window flag live in the opening's state, so each ending has to clear
 * both sides. Lowering the menu window comes before the start, and the flag tells the later
 * restore whether there is anything to undo.
 */
#include "open_entry/start_tracking.h"

#include <cmath>
#include <cstdlib>

#include "entry/menu_entry.h"
#include "lib/path_key.h"
#include "log/log.h"
#include "level_ui/level_models.h"
#include "levels/level_row.h"
#include "menu_fade/menu_fade.h"
#include "menu_show/menu_show.h"
#include "open_entry/open_path.h"
#include "levels/levels.h"
#include "menu_show/showing.h"
#include "open_entry/opening.h"
#include "x11/qt_x11_link.h"
#include "x11/x11_window_properties.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Both must hold: a Wayland session, seen by its environment variable, and a nonzero X11 window
// id, which together mean the menu runs through XWayland.
bool start_tracking_above_allowed(const std::optional<std::uint32_t>& window) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland != nullptr && window && *window != 0;
}

bool start_tracking_set_above(std::uint32_t window, bool above) {
    const auto link = qt_x11_link();
    return link && set_window_above(*link, window, above);
}


}  // namespace

// The new path is stored before the rows are touched. Going from a to b clears the mark on a and
// sets it on b in one pass over the open levels; an empty path only clears.
void set_starting_program(Levels& menu, const std::optional<fs::path>& path) {
    std::optional<fs::path> old = menu.pending_start();
    menu.set_pending_start(path);
    std::vector<PathKey> touched;
    if (old) touched.emplace_back(*old);
    if (path) touched.emplace_back(*path);
    if (touched.empty()) return;
    const std::optional<PathKey> now = path ? std::optional<PathKey>(PathKey(*path)) : std::nullopt;
    for (std::size_t n = 0; n < menu.count(); ++n) {
        MenuLevel& level = menu.at(n);
        if (!level.rows) continue;
        for (std::size_t row = 0; row < level.rows->size(); ++row) {
            if (!level.rows->built(row)) continue;
            const MenuEntry* entry = level_entry_at(level, row);
            if (!entry) continue;
            const PathKey key(entry_path(*entry));
            if (std::find(touched.begin(), touched.end(), key) == touched.end()) continue;
            EntryRow record = level.rows->at(row);
            record.starting = now && key == *now;
            level.rows->set_row(row, std::move(record));
        }
    }
}

// Wider than the row marking, which compares the entry's own path alone: a link to the pending
// program counts as starting too.
bool is_starting_entry(const Levels& menu, const MenuEntry& entry) {
    const auto& pending = menu.pending_start();
    if (!pending) return false;
    const PathKey key(*pending);
    return PathKey(entry_path(entry)) == key || PathKey(entry_effective_path(entry)) == key;
}

void Opening::lower_menu_above_for_start() {
    if (!showing_.menu_shown() || state_.above_removed) return;
    const auto window = menu_x11_window(menu_);
    if (!window) return;
    // The flag is set only when the property change succeeded, so a restore never raises a window
    // that was not lowered here.
    state_.above_removed = start_tracking_above_allowed(window) && start_tracking_set_above(*window, false);
}

void Opening::restore_menu_above_after_start() {
    const auto window = menu_x11_window(menu_);
    if (!window || !state_.above_removed) return;
    state_.above_removed = false;
    if (start_tracking_above_allowed(window)) start_tracking_set_above(*window, true);
}

void Opening::finish_program_start(std::string_view reason) {
    if (!menu_.pending_start()) return;
    const Config& config = open_entry_config(menu_);
    // Taking the click time out while reading it keeps one click from being timed twice.
    if (const auto click = std::exchange(state_.start_click_time, std::nullopt); click && config.log_timing) {
        const auto elapsed = std::chrono::steady_clock::now() - *click;
        const double ms = std::max(0.0, std::chrono::duration<double, std::milli>(elapsed).count());
        log_line("[timing] Start bis Programm offen: {} ms ({})", std::llround(ms), reason);
    }
    if (state_.start_timer) state_.start_timer->stop();
    set_starting_program(menu_, std::nullopt);
    restore_menu_above_after_start();
    if (!showing_.menu_shown()) return;
    if (config.close_after_open) {
        if (!showing_.pinned()) showing_.close_menu();
        return;
    }
    showing_.update_active_look();
    showing_.set_pointer_inside(showing_.pointer_inside());
}

// The window's above state is left alone here; answer() restores it right after this call.
void Opening::abandon_program_start() {
    if (state_.start_timer) state_.start_timer->stop();
    state_.start_click_time.reset();
    set_starting_program(menu_, std::nullopt);
    if (!showing_.menu_shown()) return;
    showing_.update_active_look();
    showing_.set_pointer_inside(showing_.pointer_inside());
}

void Opening::drop_program_start() {
    if (state_.start_timer) state_.start_timer->stop();
    state_.start_click_time.reset();
    // Sets the pending path directly, since set_starting_program would rebuild rows of a menu that
    // is closing.
    menu_.set_pending_start(std::nullopt);
    restore_menu_above_after_start();
}

}  // namespace kvn
