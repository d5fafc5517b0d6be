#pragma once

// What the opening and closing of the menu keep between events: whether it is shown, has the
// focus or is pinned, the pointer over the window, when the menu last closed, which menu is
// shown, the timing of the opening in progress, the preparation of the first opening and the
// timers that close, activate and release the menu.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "log/timing.h"
#include "state/places.h"

class QTimer;

namespace kvn {

// The marks of one opening, in the order they are reached.
namespace open_mark {
inline constexpr std::size_t folder = 0;
inline constexpr std::size_t notices = 1;
inline constexpr std::size_t prepare = 2;
inline constexpr std::size_t show = 3;
inline constexpr std::size_t window = 4;
inline constexpr std::size_t focus = 5;
inline constexpr std::size_t until_drawn = 6;
inline constexpr std::size_t drawn = 7;
inline constexpr std::size_t count = 8;
}  // namespace open_mark

// The opening in progress, kept only with `log_timing` on.
struct OpenTiming {
    Instant requested;  // the trigger, else when the show began
    Instant started;    // when the show began
    std::chrono::system_clock::time_point requested_wall;
    std::optional<ResourceSample> before;
    std::array<std::optional<Instant>, open_mark::count> marks{};

    // Sets a mark once.
    void mark(std::size_t k, Instant now = std::chrono::steady_clock::now()) {
        if (!marks[k]) marks[k] = now;
    }
};

struct MenuShowState {
    // What the window's dimmed look follows.
    bool menu_shown = false;
    bool focus_seen = false;
    bool has_focus = false;
    bool pinned = false;
    bool app_menu_open = false;
    // Context menus of the levels now open (a background's, a row's): popup windows that take
    // the focus and the pointer.
    int background_menus_open = 0;
    bool button_recheck_running = false;
    bool pointer_inside = false;
    std::uint8_t head_button_focus = 0;
    bool level0_prepared = false;
    std::optional<Instant> closed_at;
    // The root folder of the menu shown now or last.
    std::optional<std::filesystem::path> shown_root;
    bool key_known = false;  // a menu was shown: `placement.position_key` names it
    std::optional<OpenTiming> open_timing;
    // The first frame after a show is still to come.
    bool waiting_for_first_frame = false;
    bool first_frame_drawn = false;
    // The saved positions of the menus, kept up to date while the program runs.
    std::optional<MenuPosition> main_position;
    PathMap<MenuPosition> menu_positions;
    // The hidden-files answer of the desktop at the last show.
    std::optional<bool> shown_hidden_files;
    // The first opening: the chain of preparation steps runs once, when the preload has the
    // main menu's folder or the first time it is asked for.
    bool prewarm_started = false;
    std::vector<Duration> prewarm_durations;
    // The rows step has made the search's parts ahead, in a turn of their own.
    bool prewarm_search_made = false;
    // The preparation's level step waits for the level view's types (one wait at a time).
    bool prewarm_waits_for_types = false;
    // The start's pages of the libraries went back ahead of the level step.
    bool prewarm_pages_given = false;
    // The level step waits for that give-back, which runs off the UI thread.
    bool prewarm_waits_for_pages = false;
    // The start-up id a second start brought: the next show ends the launcher's busy cursor.
    std::optional<std::string> pending_startup_id;
    std::uint32_t activation_attempts = 0;
    // While an opening builds its levels: it places and syncs the window itself afterwards.
    bool levels_building = false;
    // Counts the showings: a step posted by one is dropped once another began or it closed.
    std::uint64_t show_serial = 0;
    // The X window and the background colour last given to it (none: the server's own).
    std::optional<std::pair<std::uint32_t, std::optional<std::uint32_t>>> background_sent;
    // The background is the opening's first picture until the window has drawn.
    bool picture_background = false;
    // The X window and its depth, asked once per native window.
    std::optional<std::pair<std::uint32_t, std::uint8_t>> window_depth;
    std::shared_ptr<QTimer> close_timer;
    std::shared_ptr<QTimer> pointer_watch_timer;
    std::shared_ptr<QTimer> activation_timer;
    std::shared_ptr<QTimer> release_timer;
    std::shared_ptr<QTimer> fade_restart_timer;
    std::shared_ptr<QTimer> button_recheck_timer;  // 16 ms while a due close waits for a held button
};

// A menu of the menu's own is open over it: losing the focus or the pointer to it is no leaving.
inline bool own_menu_open(const MenuShowState& show) {
    return show.app_menu_open || show.background_menus_open > 0;
}

}  // namespace kvn
