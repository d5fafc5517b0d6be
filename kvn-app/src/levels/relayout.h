#pragma once

namespace kvn {

class Levels;

// Lays every open level out again (widths, lines, all rows, records), then the columns and
// the window. For changes of the settings and the work area, not for typing.
void relayout_levels(Levels& menu);

}  // namespace kvn
