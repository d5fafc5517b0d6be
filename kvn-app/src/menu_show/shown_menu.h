#pragma once

// The menu with what its opening and closing keep between events.

#include "menu_show/show_state.h"
#include "undo/undoable_menu.h"

namespace kvn {

struct ShownMenu : UndoableMenu {
    using UndoableMenu::UndoableMenu;
    MenuShowState show;
};

}  // namespace kvn
