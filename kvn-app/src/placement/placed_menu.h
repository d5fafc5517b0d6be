#pragma once

// The menu's levels with where the menu window stands.

#include "levels/menu_levels.h"
#include "placement/placement_state.h"

namespace kvn {

struct PlacedMenu : MenuLevels {
    using MenuLevels::MenuLevels;
    PlacementState placement;
};

}  // namespace kvn
