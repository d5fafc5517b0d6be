#pragma once

namespace kvn {

struct MenuLevels;

// Lays every open level out again (widths, lines, all rows, records), then the columns and
// the window. For changes of the settings and the work area, not for typing.
void relayout_levels(MenuLevels& menu);

}  // namespace kvn
