#pragma once

// Where a window without a remembered place first opens: centred over the window it was
// started from, or in the work area of the monitor under the pointer; never past an edge.

#include "placement/window_place.h"

class QWindow;

namespace kvn {

// The outer top-left of a window of outer size `width` × `height` centred on (cx, cy), moved
// into the work area (to its top-left corner where it is larger); all physical.
WindowPoint centred_on_point(double cx, double cy, double width, double height, const WorkArea& work);

// Puts the not yet shown `window` there: over `opener` while that is shown, else centred in the
// work area of the pointer's monitor. Nothing without a monitor.
void place_window_over(QWindow* window, const QWindow* opener);

}  // namespace kvn
