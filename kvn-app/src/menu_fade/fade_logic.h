#pragma once

// The arithmetic of the menu window's look: when it dims, how a fade moves, and which
// rectangles of the window take pointer input. Pure: the window code passes every value.

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "x11/x11_window_look.h"

namespace kvn {

// What decides whether the menu shows its inactive (dimmed) look.
struct InactiveLookFacts {
    bool menu_shown = false;
    bool focus_seen = false;  // the menu had the focus since it opened
    bool has_focus = false;
    bool pinned = false;
    bool app_menu_open = false;
    bool button_recheck_running = false;
    bool program_start_pending = false;
};

// Dimmed only when a shown menu lost the focus it once had and nothing explains the loss.
bool menu_looks_inactive(const InactiveLookFacts& facts);

// Seconds a fade between two opacities takes: 0.12 s for a full fade.
double fade_duration_seconds(double from, double to);

struct FadeCourse {
    double from = 0;
    double to = 1;
    std::chrono::steady_clock::time_point began;
    std::chrono::duration<double> duration{0};
};

struct FadeTick {
    double opacity = 0;
    bool done = false;
};

// The opacity of a fade at `now`, easing in and out; the target once the time is over (or
// the fade takes no time). A clock that went backwards counts as the start.
FadeTick fade_tick(const FadeCourse& course, std::chrono::steady_clock::time_point now);

// A rectangle in logical pixels relative to the window's top-left corner.
struct LogicalRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const LogicalRect&) const = default;
};

// One visible column (a level, or a frame of a level being dragged).
struct ShapeColumn {
    double x = 0;
    double anchor_y = 0;
    double width = 0;
    double content_height = 0;
    bool loading = false;  // a level still loading takes no input
};

struct ShapeWindow {
    double max_level_height = 0;
    bool bottom_anchored = false;
    double height = 0;
};

// The input rectangles of the columns, in their order: heights limited to the window's
// level height, measured from the bottom when the window anchors its levels there. While
// levels are dragged only the first level and the drag frames count.
std::vector<LogicalRect> level_rects(const ShapeWindow& window, const std::vector<ShapeColumn>& levels,
                                     const std::vector<ShapeColumn>& drag_frames);

// Logical rectangles on the physical pixel grid of a window of this scale; edges rounded half
// away from zero, saturated, not a number as 0.
std::vector<X11ShapeRect> physical_shape_rects(const std::vector<LogicalRect>& rects, double scale);

// The shape last sent, so that an unchanged shape costs the window system nothing.
struct SentShape {
    std::uint32_t window = 0;
    std::vector<X11ShapeRect> rects;
    bool outlined = false;  // the window shows only these rectangles too
};

enum class ShapeRequest : std::uint8_t { none, set, clear };

// What to send for `rects` given the last sent shape: nothing when it is unchanged, or when
// the list is empty and no shape is set.
ShapeRequest shape_request_for(const std::optional<SentShape>& last, std::uint32_t window,
                               const std::vector<X11ShapeRect>& rects);

// The last sent shape after a request: remembered only when a non-empty list was accepted,
// so a refused or cleared one is sent again next time.
std::optional<SentShape> shape_after_request(ShapeRequest request, bool accepted, std::uint32_t window,
                                             const std::vector<X11ShapeRect>& rects,
                                             std::optional<SentShape> last);

// What to send for the window's visible outline: the rectangles while it is `outlined` (it
// cannot draw transparent space) and shows levels, the whole window once it is not, nothing
// when that is what the last sent shape holds.
ShapeRequest outline_request_for(const std::optional<SentShape>& last, std::uint32_t window,
                                 const std::vector<X11ShapeRect>& rects, bool outlined);

// The last sent shape after the outline's request (`sent`: it went out), following the input's.
void outline_after_request(ShapeRequest request, bool sent, std::optional<SentShape>& last);

}  // namespace kvn
