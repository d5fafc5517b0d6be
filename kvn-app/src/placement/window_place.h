#pragma once

// Where dialogs of the menu and the program's own windows open, in physical pixels.

#include <cstdint>
#include <optional>

#include "x11/x11_workarea.h"

namespace kvn {

struct WindowPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const WindowPoint&) const = default;
};

// Right of the menu's levels, else left of them, else centred; never above or below the work
// area. `menu_left`/`menu_right` are the levels' screen extent.
WindowPoint dialog_beside_menu(double menu_left, double menu_right, double menu_top, double scale,
                               double outer_width, double outer_height, const WorkArea& work);

// What a window manager's frame adds to a window's width and height, physical pixels. Where it
// is not known, 40 logical pixels of height stand in for a title bar.
struct FrameSize {
    double width = 0;
    double height = 0;
};

// A window of the requested logical size centred in the work area with its frame; sizes logical,
// the place (the frame's corner) physical.
struct CenteredWindow {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    WindowPoint place;
    bool operator==(const CenteredWindow&) const = default;
};
CenteredWindow center_in_workarea(double width, double height, const WorkArea& work, double scale,
                                  std::optional<FrameSize> frame = std::nullopt);

// A shown window (outer place and size, physical) pulled back into the work area when it
// sticks out by more than 16 × scale pixels; `off_monitor` centres it instead.
struct WindowCorrection {
    WindowPoint place;
    std::optional<std::pair<double, double>> smaller_size;  // outer size, when it had to shrink
};
std::optional<WindowCorrection> keep_inside_workarea(double x, double y, double width, double height,
                                                     const WorkArea& work, double scale, bool off_monitor);

// A remembered window (its frame's corner physical, its size logical) brought back inside the
// work area: the size no larger than the work area, then the corner moved in until the window
// fits, the top and left edges last, so that its title bar can always be reached.
struct RestoredWindow {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    WindowPoint place;
    bool operator==(const RestoredWindow&) const = default;
};
RestoredWindow restored_inside_workarea(WindowPoint corner, double width, double height, const WorkArea& work,
                                        double scale, std::optional<FrameSize> frame = std::nullopt);

// The toolkit coordinate on one axis of a monitor that starts at `origin` (physical and
// toolkit alike) and scales by `scale`, whose physical pixel comes nearest `target` while
// lying within `low` … `high` (nearest at all when none does): at a fractional scale not every
// physical pixel has a toolkit coordinate, and the nearest one may lie a pixel out.
std::int32_t toolkit_coordinate_within(std::int32_t origin, double scale, std::int32_t target, std::int32_t low,
                                       std::int32_t high);

}  // namespace kvn
