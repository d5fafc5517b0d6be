#pragma once

// The shown menu with what its key and window handlers keep between calls.

#include "menu_keys/key_state.h"
#include "menu_show/shown_menu.h"

namespace kvn {

struct KeyedMenu : ShownMenu {
    using ShownMenu::ShownMenu;
    MenuKeyState keys;
    MenuKeyHooks key_actions;
};

}  // namespace kvn
