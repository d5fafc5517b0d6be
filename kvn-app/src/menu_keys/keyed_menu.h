#pragma once

// The shown menu with what its key and window handlers keep between calls.

#include "menu_keys/key_state.h"
#include "level_actions/level_action_menu.h"

namespace kvn {

struct KeyedMenu : LevelActionMenu {
    using LevelActionMenu::LevelActionMenu;
    MenuKeyState keys;
};

}  // namespace kvn
