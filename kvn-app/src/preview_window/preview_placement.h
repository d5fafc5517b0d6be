#pragma once

// Where the preview window stands: beside the open menus on the side with room, one row above
// the previewed row, inside the monitor's work area. Screen values are physical pixels.

#include <cstdint>
#include <optional>
#include <utility>

namespace kvn {

struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

struct PreviewPlacementInput {
    double menus_left = 0;   // the open levels' left and right screen edges
    double menus_right = 0;
    std::optional<std::pair<double, double>> anchor;  // the previewed level's screen point
    double menu_y = 0;       // the menu window's y, when the anchor is unknown
    double row_height = 0;   // logical
    double scale = 1;        // the preview window's scale factor
    std::optional<std::pair<std::uint32_t, std::uint32_t>> preview_size;  // the setting, logical
    std::optional<ScreenRect> work_area;  // of the monitor that holds the anchor
    bool right_to_left = false;  // the first choice is the left side
};

struct PreviewPlacement {
    std::int32_t x = 0;  // physical
    std::int32_t y = 0;
    double width = 0;  // logical, the window's properties
    double height = 0;
    bool watch_left_edge = false;
    bool watch_right_edge = false;
    double menus_left = 0;
    double menus_right = 0;
};

inline constexpr double preview_default_width = 480;
inline constexpr double preview_default_height = 560;
inline constexpr double preview_min_width = 320;
inline constexpr double preview_min_height = 240;
inline constexpr double preview_menu_gap = 8;

PreviewPlacement place_preview(const PreviewPlacementInput& input);

// Nearest integer with halves away from zero, saturated to the signed 32-bit range.
std::int32_t round_to_pixel(double value);

}  // namespace kvn
