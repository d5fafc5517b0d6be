#pragma once

// The menu with what its opening and closing keep between events.

#include "menu_fade/faded_menu.h"
#include "menu_show/show_state.h"

namespace kvn {

struct ShownMenu : FadedMenu {
    using FadedMenu::FadedMenu;
    MenuShowState show;
};

}  // namespace kvn
