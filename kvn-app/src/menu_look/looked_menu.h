#pragma once

// The placed menu with the picture behind its levels.

#include <memory>

#include "menu_look/background_picture.h"
#include "placement/placed_menu.h"

namespace kvn {

struct LookedMenu : PlacedMenu {
    using PlacedMenu::PlacedMenu;
    // Made when the look is installed on the menu window; none before.
    std::shared_ptr<BackgroundPictureLoader> background;
};

}  // namespace kvn
