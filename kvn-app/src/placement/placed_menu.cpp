#include "placement/placed_menu.h"

#include "placement/level_columns.h"
#include "placement/menu_window_place.h"

namespace kvn {

void PlacedMenu::relayout_columns() { relayout_level_columns(*this); }

bool PlacedMenu::apply_look_settings(const Config& config) {
    // The caller syncs the window after it: a sync here would be one more before the frame.
    return look_->apply_look_settings(config);
}

}  // namespace kvn
