/*
 * Works out window geometry for a pointer drag as plain arithmetic. start_preview_drag records the
 * window and pointer at the press, and preview_drag_step measures from that record, not from the
 * step before, so rounding does not add up over a long drag. preview_drag_resized compares the
 * final size with the same record.
 */
#include "preview_window/preview_drag.h"

#include <algorithm>
#include <cmath>

#include "preview_window/preview_placement.h"

namespace kvn {

std::pair<double, double> offset_preview_position(std::pair<double, double> window, double dx, double dy,
                                                  double scale) {
    // Only the offset is logical and needs scaling: 10 at scale 1.5 adds 15 physical pixels.
    return {dx * scale + window.first, dy * scale + window.second};
}

PreviewDrag start_preview_drag(int edges, std::pair<double, double> pointer, std::pair<double, double> window,
                               double width, double height, double scale) {
    return PreviewDrag{window.first,   window.second, width * scale, height * scale, pointer.first,
                       pointer.second, edges,         false};
}

PreviewDragStep preview_drag_step(const PreviewDrag& drag, std::pair<double, double> pointer,
                                  std::pair<double, double> window, double scale) {
    const double dx = pointer.first - drag.pointer_x;
    const double dy = pointer.second - drag.pointer_y;
    PreviewDragStep step;
    if (drag.edges == 0) {
        step.move_to = std::pair{round_to_pixel(drag.x + dx), round_to_pixel(drag.y + dy)};
        return step;
    }
    const double min_width = preview_min_width * scale;
    const double min_height = preview_min_height * scale;
    double width = drag.width;
    double height = drag.height;
    double left = drag.x;
    double top = drag.y;
    if (drag.edges & drag_edge_left) {
        width = std::max(drag.width - dx, min_width);
        // Taken from the clamped width, so the right side stays fixed. At scale 1 with x 100,
        // width 800 and dx 50, the width is 750 and left is 150; with dx 600 they stop at 320 and
        // 580, and the right side is 900 both times.
        left = drag.x + drag.width - width;
    } else if (drag.edges & drag_edge_right) {
        width = std::max(drag.width + dx, min_width);
    }
    if (drag.edges & drag_edge_top) {
        height = std::max(drag.height - dy, min_height);
        top = drag.y + drag.height - height;
    } else if (drag.edges & drag_edge_bottom) {
        height = std::max(drag.height + dy, min_height);
    }
    step.size = std::pair{width / scale, height / scale};
    const std::pair<std::int32_t, std::int32_t> origin{round_to_pixel(left), round_to_pixel(top)};
    // Compared with where the window stands now, not at the press, so a position is given only
    // while a move is still due.
    if (origin.first != round_to_pixel(window.first) || origin.second != round_to_pixel(window.second))
        step.pending_position = origin;
    return step;
}

bool preview_drag_resized(const PreviewDrag& drag, double width, double height, double scale) {
    return !(std::abs(scale * width - drag.width) < 1 && std::abs(scale * height - drag.height) < 1);
}

}  // namespace kvn
