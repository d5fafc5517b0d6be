#pragma once

// Whether a mouse button is held right now and where the pointer is, asked of the X server.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

struct xcb_connection_t;

namespace kvn {

// The program's shared X11 connection and the root window of its default screen.
struct X11Link {
    xcb_connection_t* connection = nullptr;
    std::uint32_t root = 0;
};

// Where pointer_button_held gets the shared connection; the X11 input layer registers it
// once at start. Until then, and when it answers none (no X11 display), no button counts as
// held.
void set_x11_link_source(std::function<std::optional<X11Link>()> source);

// True when button 1, 2 or 3 is held; false without an X11 connection or when the server
// does not answer. Blocks for one round trip.
bool pointer_button_held();
bool pointer_button_held(const X11Link& link);

// The pointer on the root window, physical pixels; none without an answer or while the
// pointer is on another screen. Blocks for one round trip.
std::optional<std::pair<std::int32_t, std::int32_t>> pointer_root_position(const X11Link& link);

// Whether a key-and-button mask holds button 1, 2 or 3 (wheel buttons and keys do not count).
constexpr bool main_button_in_mask(std::uint16_t mask) {
    return (mask & 0x0700) != 0;
}

}  // namespace kvn
