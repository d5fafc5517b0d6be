#pragma once

// The X11 window properties behind the menu's look: the input shape that lets clicks pass
// through the transparent space around the levels, the visible shape that shows the desktop
// there where no compositor does, and the window opacity a compositor fades.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "x11/pointer_button.h"

namespace kvn {

// A rectangle in physical pixels relative to the window's top-left corner.
struct X11ShapeRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const X11ShapeRect&) const = default;
};

// Makes only these rectangles take pointer input (the drawn window is unchanged). False when
// the server lacks the SHAPE extension or refuses the request.
bool set_input_shape_x11(const X11Link& link, std::uint32_t window, const std::vector<X11ShapeRect>& rects);

// Gives the whole window its input back. False as above.
bool clear_input_shape_x11(const X11Link& link, std::uint32_t window);

// Shows the window only in these rectangles, and what lies below it elsewhere: the outline of
// a window that cannot draw transparent space. The server's answer is not awaited; false when
// the server lacks the SHAPE extension or the request could not be sent.
bool set_visible_shape_x11(const X11Link& link, std::uint32_t window, const std::vector<X11ShapeRect>& rects);

// Shows the whole window again. As above.
bool clear_visible_shape_x11(const X11Link& link, std::uint32_t window);

// The _NET_WM_WINDOW_OPACITY value of an opacity: the range 0..1 spread over 32 bits.
std::uint32_t opacity_cardinal(double opacity);

// Sets _NET_WM_WINDOW_OPACITY while the opacity is below 1 and a compositor runs; an opaque
// window carries none, so 1 deletes it. Without a compositor a translucent opacity sends nothing.
// True when the change can show: the request went out and a compositor runs. The server's answer
// to the change is not awaited.
bool set_window_opacity_x11(const X11Link& link, std::uint32_t window, double opacity);

// The colour the X server fills the window with wherever the program has not drawn yet (its
// mapping, a resize): an opaque 0xRRGGBB, or none (the server then leaves what was there). A
// request without an answer; false when it could not be sent.
bool set_window_background_x11(const X11Link& link, std::uint32_t window, std::optional<std::uint32_t> rgb);

// The window's depth in bits (24 for an opaque visual, 32 with an alpha channel); none when the
// server does not answer. Blocks for one round trip.
std::optional<std::uint8_t> window_depth_x11(const X11Link& link, std::uint32_t window);

// A picture as the window's background, which the X server paints where the window maps
// before the program has drawn: `width` x `height` premultiplied 32-bit pixels in the machine's
// order, rows `stride` bytes apart, for a window of `depth` 32 or 24 (which ignores the alpha
// byte). Requests without an answer; false when they could not be sent or the server keeps
// pixels of that depth in another size.
bool set_window_background_picture_x11(const X11Link& link, std::uint32_t window, std::uint8_t depth,
                                       const std::uint8_t* pixels, std::uint16_t width, std::uint16_t height,
                                       std::size_t stride);

// Asks the window manager to give the window the keyboard focus (_NET_ACTIVE_WINDOW as a
// direct user action, no timestamp). False when the request could not be made.
bool request_window_activation_x11(const X11Link& link, std::uint32_t window);

}  // namespace kvn
