#include "placement/placed_menu.h"

#include "placement/level_columns.h"

namespace kvn {

void PlacedMenu::relayout_columns() { relayout_level_columns(*this); }

}  // namespace kvn
