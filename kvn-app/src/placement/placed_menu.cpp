#include "placement/placed_menu.h"

#include "placement/level_columns.h"
#include "placement/menu_window_place.h"

namespace kvn {

void PlacedMenu::relayout_columns() { relayout_level_columns(*this); }

bool PlacedMenu::apply_look_settings(const Config& config) {
    const bool changed = look_->apply_look_settings(config);
    sync_menu_window(*this);
    return changed;
}

}  // namespace kvn
