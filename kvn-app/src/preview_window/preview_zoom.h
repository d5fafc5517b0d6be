#pragma once

// Zoom gestures of the preview: a double click toggles between fit and one picture pixel per
// screen pixel, Control and the wheel zoom in steps; the point under the pointer stays.

#include <optional>
#include <span>

namespace kvn {

inline constexpr double picture_zoom_max = 16;
inline constexpr double page_zoom_max = 4;
inline constexpr double page_gap = 12;

struct PictureView {
    double scale = 1;
    int picture_width = 0;  // pixels
    int picture_height = 0;
    double area_width = 0;  // logical
    double area_height = 0;
    double zoom = 0;  // 0: fit
    double offset_x = 0;  // the picture's position, 0 or negative
    double offset_y = 0;
};

struct PictureZoom {
    double zoom = 0;
    double offset_x = 0;
    double offset_y = 0;
    bool wants_full_picture = false;  // zoomed past the fitted size
};

// The scale at which the picture fits the area, never above 1.
double picture_fit(const PictureView& view);
// Nothing for a picture without a pixel size.
std::optional<PictureZoom> toggle_picture_zoom(const PictureView& view, double x, double y);
std::optional<PictureZoom> wheel_picture_zoom(const PictureView& view, double steps, double x, double y);

struct PageView {
    double natural_width = 0;
    double display_width = 0;
    double view_width = 0;
    double view_height = 0;
    double zoom = 0;
    double scroll_x = 0;
    double scroll_y = 0;
    std::span<const float> height_ratios;
};

struct PageZoom {
    double zoom = 0;
    double scroll_x = 0;
    double scroll_y = 0;
};

PageZoom toggle_page_zoom(const PageView& view, double x, double y);
PageZoom wheel_page_zoom(const PageView& view, double steps, double x, double y);

}  // namespace kvn
