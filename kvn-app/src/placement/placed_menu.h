#pragma once

// The menu's levels with where the menu window stands.

#include "levels/menu_levels.h"
#include "placement/placement_look.h"
#include "placement/placement_state.h"

namespace kvn {

struct Config;

struct PlacedMenu : MenuLevels {
    using MenuLevels::MenuLevels;
    PlacementState placement;

    // The cascade of the open levels again, inside the span the last placement kept.
    void relayout_columns() override;

    // The sizes and look settings of `config` taken into the metrics and the window's sizes;
    // true when the row metrics changed.
    bool apply_look_settings(const Config& config);

protected:
    // The look is built with the menu, after this layer: it is given once both exist.
    void answer_look_with(PlacementLook& look) { look_ = &look; }

private:
    PlacementLook* look_ = nullptr;
};

}  // namespace kvn
