#pragma once

// The placed menu with the window's dimmed look, its opacity fades and its input shape.

#include "menu_fade/fade_state.h"
#include "placement/placed_menu.h"

namespace kvn {

struct FadedMenu : PlacedMenu {
    using PlacedMenu::PlacedMenu;
    MenuWindowLookState look;

    // What the fade asks of the rest of the program.
    // The app menu and the preview draw their inactive look together with the levels.
    virtual void show_inactive_look(bool inactive) = 0;
    // A closing menu's window faded out: it is hidden now.
    virtual void fade_out_done() = 0;
};

}  // namespace kvn
