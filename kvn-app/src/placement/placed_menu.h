#pragma once

// The menu's levels with where the menu window stands.

#include "levels/menu_levels.h"
#include "placement/placement_state.h"

namespace kvn {

struct Config;

struct PlacedMenu : MenuLevels {
    using MenuLevels::MenuLevels;
    PlacementState placement;

    // The cascade of the open levels again, inside the span the last placement kept.
    void relayout_columns() override;

    // What the placement asks of the menu's look: the sizes and look settings of `config`
    // taken into the metrics and the window; true when the row metrics changed.
    virtual bool apply_look_settings(const Config& config) = 0;
};

}  // namespace kvn
