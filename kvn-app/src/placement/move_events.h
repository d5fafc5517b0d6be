#pragma once

// The menu window's move and scale events handed to the placement: the window's own moves
// told apart from the user's, a user's move followed and saved once it stops, and the levels
// drawn and placed again at a new scale.

#include <QPointF>

#include <optional>

namespace kvn {

struct MenuEventHooks;
struct MenuLevels;
struct PlacedMenu;

// The window's centre of the row the keyboard selected in the active level, in logical
// pixels; none without a selected row shown.
std::optional<QPointF> keyboard_row_point(const MenuLevels& menu);

// Fills the window-event seams the placement owns; a seam filled before (a test's own) stays.
void connect_menu_move_events(PlacedMenu& menu, MenuEventHooks& hooks);

}  // namespace kvn
