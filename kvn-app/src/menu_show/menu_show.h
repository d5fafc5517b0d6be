#pragma once

// Opening, showing and closing the menu: the one way in for the tray, the hot keys, the app
// menu and a second start, and the rules that close a shown menu by themselves (focus loss,
// the pointer leaving) unless it is pinned.

#include <cstddef>
#include <filesystem>
#include <optional>

#include "log/timing.h"
#include "placement/menu_window_place.h"

class QQuickWindow;

namespace kvn {

struct ShownMenu;

// The menu of the configured menu folder. Never toggles: callers that do close it themselves.
void open_main_menu(ShownMenu& menu, std::optional<Instant> requested = std::nullopt);

// Additional menu n. A shown menu is closed first; when it was menu n, that is all (a second
// request closes it). An index past the end does nothing.
void open_folder_menu(ShownMenu& menu, std::size_t n, std::optional<Instant> requested = std::nullopt);

// Shows the menu of `path` from level 0; while shown, rebuilds it in place.
void show_menu(ShownMenu& menu, const std::filesystem::path& path, std::optional<Instant> requested = std::nullopt);

// Hides the menu (fading out where the window system can) and ends the opening. Safe to call
// when it is hidden.
void close_menu(ShownMenu& menu);

bool is_menu_shown(const ShownMenu& menu);

// Whether the menu shows its inactive (dimmed) look follows what the showing knows now.
void update_active_look(ShownMenu& menu);

// The window's keyboard focus came (true) or went (false).
void on_focus_lost(ShownMenu& menu, bool focused);

// The pointer entered or left the window; starts or stops the close delay and the pointer watch.
void set_pointer_inside(ShownMenu& menu, bool inside);

void toggle_pin(ShownMenu& menu);
// A level's background menu opened or closed: while one is open the menu stays.
void background_menu_shown(ShownMenu& menu, bool shown);

// Neither the menu nor the settings or feedback window is visible.
bool no_window_open(const ShownMenu& menu);

// Redraws the window so that hover highlights follow the pointer again.
void refresh_pointer_look(ShownMenu& menu);

// Hides the window at once, leaves it transparent for the next show and releases the levels'
// rows 100 ms later unless the menu opens again meanwhile.
void hide_menu_window(ShownMenu& menu);

// The close delay passed: closes the menu unless the pointer is back, a button is held or the
// menu is pinned.
void close_delay_elapsed(ShownMenu& menu);
// A close is due while a mouse button is held: true, and a 16 ms re-check takes over until the
// release, which then runs the pointer-inside rule again.
bool defer_close_while_button_held(ShownMenu& menu);
void recheck_after_button_release(ShownMenu& menu);

// One step of the preparation of the first opening; each step queues the next. Stops once the
// menu was shown or closed.
void prewarm_first_open(ShownMenu& menu, unsigned step);

// Rebuilds level 0's component ahead of the first show, with none of its lines taken in yet.
void prerender_level0(ShownMenu& menu);

// Makes the menu window's native window, on X11 always with an alpha channel: a compositing
// manager started later then shows the space around the levels as transparent, not black.
void create_menu_native_window(QQuickWindow& window);

}  // namespace kvn
