#pragma once

// The placed menu with the window's dimmed look, its opacity fades and its input shape.

#include "menu_fade/fade_state.h"
#include "placement/placed_menu.h"

namespace kvn {

struct FadedMenu : PlacedMenu {
    using PlacedMenu::PlacedMenu;
    MenuWindowLookState look;
};

}  // namespace kvn
