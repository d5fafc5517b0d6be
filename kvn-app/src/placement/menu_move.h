#pragma once

// Moving the menu: the window's moves taken into its saved position, the end of a move
// snapped to the work area's edges and stored, and the reset of the position.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "state/places.h"

namespace kvn {

struct PlacedMenu;

// The user starts to drag the menu: the open delay stops; when the window can show
// transparent areas it is widened so deeper levels can be shown as frames on either side
// while the first level keeps its place on the screen; the move timer starts and the window
// system is asked for an interactive move.
void begin_user_move(PlacedMenu& menu);

// A move of the window to the physical (x, y): the position follows with the edge the menu
// hangs from (the bottom one when the window's centre lies below its monitor's). The place the
// placement itself asked for is no move.
void take_menu_window_move(PlacedMenu& menu, std::int32_t x, std::int32_t y);

// Starts (or restarts) the 100 ms timer that ends a move once no mouse button is held.
void start_move_timer(PlacedMenu& menu);

// The timer's body: nothing while a button is held; then the position is snapped, the menu
// placed and the position stored.
void finish_menu_move(PlacedMenu& menu);

// Forgets the saved position of the open menu (or of the main menu when none is shown) and
// places the menu by its corner again.
void reset_menu_position(PlacedMenu& menu, bool menu_shown);

// Stores (or, with none, removes) a menu's position in position.toml, in the background.
void store_menu_position(PlacedMenu& menu, const std::optional<std::filesystem::path>& menu_key,
                         const std::optional<MenuPosition>& position);

}  // namespace kvn
