#pragma once

// Moving and resizing the preview window by its header and edges, where the window system
// does not do it itself: the new position or size for a pointer that travelled since the
// press. Screen values are physical pixels; the window's size properties are logical.

#include <cstdint>
#include <optional>
#include <utility>

namespace kvn {

// Edge bits of a drag: none moves the window.
inline constexpr int drag_edge_left = 1;
inline constexpr int drag_edge_right = 2;
inline constexpr int drag_edge_top = 4;
inline constexpr int drag_edge_bottom = 8;

struct PreviewDrag {
    double x = 0;  // the window's position at the press, 0 when unknown
    double y = 0;
    double width = 0;  // the window's size at the press
    double height = 0;
    double pointer_x = 0;  // the pointer's screen position at the press
    double pointer_y = 0;
    int edges = 0;
    // The window system moves or resizes the window itself; the pointer's travel is not ours.
    bool by_window_system = false;
};

struct PreviewDragStep {
    std::optional<std::pair<std::int32_t, std::int32_t>> move_to;  // moves at once
    std::optional<std::pair<double, double>> size;  // logical: the window's size properties
    // Where a resize from the left or top puts the window once it has its new size.
    std::optional<std::pair<std::int32_t, std::int32_t>> pending_position;
};

// The screen point `dx`, `dy` logical pixels from the window's position.
std::pair<double, double> offset_preview_position(std::pair<double, double> window, double dx, double dy, double scale);

// The drag's record at a press with the pointer at screen point `pointer`.
PreviewDrag start_preview_drag(int edges, std::pair<double, double> pointer, std::pair<double, double> window,
                               double width, double height, double scale);

// The step for the pointer now at screen point `pointer`; the window now stands at `window`.
// A resize keeps at least 320 × 240 logical pixels; a left or top edge moves the origin so
// that the opposite side stays put.
PreviewDragStep preview_drag_step(const PreviewDrag& drag, std::pair<double, double> pointer,
                                  std::pair<double, double> window, double scale);

// Whether the window's size at the end differs from the start by a physical pixel or more.
bool preview_drag_resized(const PreviewDrag& drag, double width, double height, double scale);

}  // namespace kvn
