#pragma once

// Monitors and the part of them that panels leave free, in physical pixels, and the direct
// X11 route to move and size a window.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "x11/pointer_button.h"

struct xcb_screen_t;

namespace kvn {

struct MonitorRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const MonitorRect&) const = default;
};

struct WorkArea {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool operator==(const WorkArea&) const = default;
};

// The atom of `name`; none when the server does not answer or, with `only_if_exists`, does not
// know the name.
std::optional<std::uint32_t> x11_intern_atom(xcb_connection_t* connection, std::string_view name, bool only_if_exists);

// The same, asked of the server once per connection and name: an atom stays valid for the
// connection's life. A name the server did not know is asked again.
std::optional<std::uint32_t> x11_known_atom(xcb_connection_t* connection, std::string_view name, bool only_if_exists);

// Whether the link has a connection that has not failed.
bool x11_link_usable(const X11Link& link);

// The screen whose root is the link's; none when the connection names no such screen.
const xcb_screen_t* x11_link_screen(const X11Link& link);

// Area of the intersection of two rectangles; 0 when they only touch or lie apart.
double rect_overlap_area(const MonitorRect& a, const MonitorRect& b);

// The rectangle that `r` overlaps most (the later one on a tie) with that area; none for an
// empty list.
struct LargestOverlap {
    std::size_t index = 0;
    double area = 0;
};
std::optional<LargestOverlap> largest_overlap(const std::vector<MonitorRect>& rects, const MonitorRect& r);

// The root properties a desktop publishes about its free area; each absent when missing.
struct WorkareaProperties {
    std::optional<std::uint32_t> current_desktop;             // _NET_CURRENT_DESKTOP
    std::optional<std::vector<std::uint32_t>> gtk_workareas;  // _GTK_WORKAREAS_D<n>
    std::optional<std::vector<std::uint32_t>> net_workarea;   // _NET_WORKAREA
};

// The work area of `monitor` from what the desktop published; the monitor itself wherever the
// properties say nothing usable.
WorkArea workarea_from_properties(const MonitorRect& monitor, const WorkareaProperties& properties);

// The CARDINAL values of a root property; none when it is missing or unreadable.
std::optional<std::vector<std::uint32_t>> read_root_cardinals(const X11Link& link, std::string_view name);

// Reads the properties of the current desktop (the per-desktop list only when the current
// desktop's own property exists).
WorkareaProperties read_workarea_properties(const X11Link& link);

// The whole screen as its root window measures it now; none without an answer. Blocks for
// one round trip.
std::optional<MonitorRect> root_window_rect(const X11Link& link);

// The work area of `monitor`; the monitor itself without an X11 connection.
WorkArea read_workarea(const X11Link* link, const MonitorRect& monitor);

// WM_NORMAL_HINTS as 18 values, rewritten for a window placed by the program at (x, y) with
// the given size; hints that fixed the size keep it fixed at the new one.
std::array<std::uint32_t, 18> hints_for_window_place(const std::vector<std::uint32_t>& old_hints, std::int32_t x,
                                                     std::int32_t y, std::uint32_t width, std::uint32_t height);

// The size hints configure_window_x11 last wrote to a window, kept by its caller. While they
// fix the window's size, what the toolkit rewrites in between (place, size, the fixed limits)
// is all written anew, so the next configure builds on them instead of reading the window's.
struct WrittenSizeHints {
    std::uint32_t window = 0;
    std::array<std::uint32_t, 18> hints{};
};

// Whether the hints fix the size: both limits given and equal.
bool size_hints_fix_size(const std::array<std::uint32_t, 18>& hints);

// Writes the hints and sends ConfigureWindow; false when the connection is unusable. With
// `written`, hints kept there for this window that fix its size stand for the window's own,
// saving a round trip, and the hints written are kept there.
bool configure_window_x11(const X11Link& link, std::uint32_t window, std::int32_t x, std::int32_t y,
                          std::uint32_t width, std::uint32_t height, WrittenSizeHints* written = nullptr);

}  // namespace kvn
