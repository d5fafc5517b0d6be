#pragma once

// The menu window's move and scale events handed to the placement: the window's own moves
// told apart from the user's, a user's move followed and saved once it stops, and the levels
// drawn and placed again at a new scale.

#include <QPoint>
#include <QPointF>

#include <optional>

namespace kvn {

struct MenuLevels;
struct PlacedMenu;

// The window's centre of the row the keyboard selected in the active level, in logical
// pixels; none without a selected row shown.
std::optional<QPointF> keyboard_row_point(const MenuLevels& menu);

// The position the program itself last gave the menu window, in the window's own pixels (its
// echo is no user move).
std::optional<QPoint> given_window_position(const PlacedMenu& menu);

// The user or the window manager moved the shown menu's window: new anchor and open direction.
// Without a drag of the user's and no button held, the report is a late one of the program's
// own placing and is dropped.
void follow_user_window_move(PlacedMenu& menu, QPoint position);

// Saves the position once the moving has stopped. Only a move that was taken keeps the timer
// going: a late report of the program's own place starts none.
void keep_move_timer_going(PlacedMenu& menu);

// The window's scale changed: the open levels' icons at the new size, the window placed again.
void rescale_menu_levels(PlacedMenu& menu);

}  // namespace kvn
