#pragma once

// The menu with its look and the window's dimmed look, its opacity fades and its input shape.

#include "menu_fade/fade_state.h"
#include "menu_look/looked_menu.h"

namespace kvn {

struct FadedMenu : LookedMenu {
    using LookedMenu::LookedMenu;
    MenuWindowLookState look;
};

}  // namespace kvn
