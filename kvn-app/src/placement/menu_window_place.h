#pragma once

// Places the menu window on the screen: its monitor, the corner or saved place it grows
// from, the side its levels cascade to, the edge it hangs from and its height.

#include <cstdint>

class QWindow;

namespace kvn {

struct PlacedMenu;
struct PlacementState;
struct WrittenSizeHints;

// Notes (x, y), physical, as the place the program gives the window now.
void note_given_window_place(PlacementState& placement, std::int32_t x, std::int32_t y);
// Whether the program gave the window (x, y) lately: a report of it is no one else's move.
bool is_given_window_place(const PlacementState& placement, std::int32_t x, std::int32_t y);

// The menu opening now appears at the pointer when `at_pointer` is on and the pointer can be
// asked for (X11); otherwise it takes its corner or saved place.
void take_open_point(PlacedMenu& menu, bool at_pointer);

// attempt is 0 except from the retry timer: a window or monitor not there yet is tried again
// after 10 ms, at most five more times. False when the levels were laid out anew instead,
// which placed and synced the window: the caller's sync is then done.
bool place_menu_window(PlacedMenu& menu, int attempt = 0);

// Writes the levels model and the sizes the menu logic decided into the window's properties.
void sync_menu_window(PlacedMenu& menu);

// Moves and sizes the window through X11 directly (width and height logical); false when
// that route does not apply (other scale, not X11, negative place). `written` keeps the size
// hints written, for the next move to build on.
bool move_menu_window_x11(QWindow* window, std::int32_t x, std::int32_t y, double scale, float width,
                          float height, WrittenSizeHints* written = nullptr);

}  // namespace kvn
