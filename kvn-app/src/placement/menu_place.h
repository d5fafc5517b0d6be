#pragma once

// Where the menu window stands: the monitor, the corner or saved place it grows from, the
// side its levels cascade to, the edge it hangs from and its height. Screen values are
// physical pixels of the chosen monitor; the menu's own sizes are logical and meet the screen
// multiplied by that monitor's scale.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "config/config.h"
#include "x11/x11_workarea.h"
#include "placement/cascade.h"
#include "placement/monitors.h"
#include "placement/placement_state.h"
#include "state/places.h"

namespace kvn {

struct PlaceMonitor {
    MonitorRect rect;
    double scale = 1;
    WorkArea work;
};

struct MenuPlaceInput {
    std::vector<PlaceMonitor> monitors;
    std::optional<std::size_t> corner_monitor;  // the primary monitor, else the window's own
    double window_scale = 1;
    std::optional<MenuPosition> saved;
    std::optional<std::pair<double, double>> pointer;  // opens at the pointer; before `saved`
    bool open_left = false;                      // the open direction setting
    bool direction_when_moved = false;           // a saved menu still follows that setting
    bool last_direction = false;                 // side of the last placement (true = left)
    std::vector<float> widths;                   // of the open levels, logical
    float first_level_height = 0;                // logical
    float heading_height = 28;                   // logical
    float row_height = 0;                        // logical; the window is never under 6 rows
    CascadeMetrics cascade;                      // next_width is the base level width
};

struct MenuLayout {
    std::vector<CascadeEntry> entries;
    double window_x = 0;      // physical
    double window_width = 0;  // physical
    float span_left = 0;      // logical, relative to level 0
    float span_right = 0;
};

struct MenuPlan {
    std::size_t monitor = 0;
    double scale = 1;
    WorkArea work;
    bool from_saved = false;
    bool bottom_anchored = false;
    bool opens_left = false;
    double x = 0;  // level 0's screen x
    double y = 0;  // the window's top before the height is known
    MenuLayout layout;
};

// Steps up to the horizontal layout; none when there is no monitor to place on.
std::optional<MenuPlan> plan_menu_place(const MenuPlaceInput& input, float window_height);

// The cascade laid out from candidate x inside the work area's horizontal span; with
// `keep_side` the deeper levels stay on the side the first child opens to.
MenuLayout layout_levels_at(double x, const std::vector<float>& widths, bool opens_left, const CascadeMetrics& cascade,
                            const WorkArea& work, double scale, bool keep_side);

// The screen row the menu hangs from: kept while the anchor side stays, else taken from y.
std::int32_t anchored_edge(bool bottom_anchored, AnchorKind previous_kind, std::int32_t previous_edge, double y,
                           double height);

// Whether the search bar or the function keys (placed at `position`) stand at the bottom of a
// menu that hangs from its bottom edge or from its top one: automatic follows that edge.
bool bar_at_bottom(BarPosition position, bool bottom_anchored);

// Room above a bottom edge or below a top edge, and the window's final height and place.
struct MenuVertical {
    float window_max_height = 0;  // logical
    float height = 0;             // logical
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t anchor_edge = 0;
};
float menu_available_height(bool bottom_anchored, std::int32_t edge, const WorkArea& work, double scale,
                            float heading_height);
MenuVertical menu_vertical_place(bool bottom_anchored, std::int32_t edge, const WorkArea& work, double scale,
                                 float heading_height, float row_height, float content_height, double window_x);

// A moved menu's position snapped to work-area edges within round(20 × scale) pixels.
// `width` is level 0's width and `height` the visible menu height, both logical.
MenuPosition snap_menu_position(MenuPosition position, const WorkArea& work, double scale, float width,
                                float height);

// The width and height percentages a stored menu size becomes.
struct SizePercents {
    std::int32_t width = 100;
    std::int32_t height = 100;
    bool operator==(const SizePercents&) const = default;
};
SizePercents menu_size_percents(std::uint32_t width, std::uint32_t height, std::int32_t size_percent,
                                float workarea_height);

}  // namespace kvn
