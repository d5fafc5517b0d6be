#pragma once

// Places the menu window on the screen: its monitor, the corner or saved place it grows
// from, the side its levels cascade to, the edge it hangs from and its height.

#include <cstdint>

class QWindow;

namespace kvn {

struct PlacementState;
struct WrittenSizeHints;

// Notes (x, y), physical, as the place the program gives the window now.
void note_given_window_place(PlacementState& placement, std::int32_t x, std::int32_t y);
// Whether the program gave the window (x, y) lately: a report of it is no one else's move.
bool is_given_window_place(const PlacementState& placement, std::int32_t x, std::int32_t y);

// Moves and sizes the window through X11 directly (width and height logical); false when
// that route does not apply (other scale, not X11, negative place). `written` keeps the size
// hints written, for the next move to build on.
bool move_menu_window_x11(QWindow* window, std::int32_t x, std::int32_t y, double scale, float width,
                          float height, WrittenSizeHints* written = nullptr);

}  // namespace kvn
