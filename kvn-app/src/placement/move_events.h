#pragma once

// The menu window's move and scale events handed to the placement: the window's own moves
// told apart from the user's, a user's move followed and saved once it stops, and the levels
// drawn and placed again at a new scale.

#include <QPoint>
#include <QPointF>

#include <optional>

namespace kvn {

class Levels;

// The window's centre of the row the keyboard selected in the active level, in logical
// pixels; none without a selected row shown.
std::optional<QPointF> keyboard_row_point(const Levels& menu);

}  // namespace kvn
