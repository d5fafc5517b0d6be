#pragma once

#include <cstddef>
#include <cstdint>

#include "x11/pointer_button.h"

namespace kvn {

// Pictures for the X server through memory it shares with this process: the server then copies
// them once instead of reading every byte off the socket while other clients wait. Where the
// server cannot share memory (another machine, another IPC namespace) pictures keep the socket.

// Asks the server once per connection whether it maps this process's shared memory, and makes
// the room for pictures up to the screen's size (its pages are taken only when written). Blocks
// for one round trip the first time; true when pictures go through shared memory.
bool prepare_shared_pictures_x11(const X11Link& link);

// Puts `height` rows of `width` 32-bit pixels, `stride` bytes apart, into `drawable` at 0,0 with
// `gc`, through the shared room of a prepared connection. False, with nothing sent, where the
// connection was not prepared, could not share memory or the picture does not fit the room.
bool put_shared_picture_x11(const X11Link& link, std::uint32_t drawable, std::uint32_t gc, std::uint8_t depth,
                            const std::uint8_t* pixels, std::uint16_t width, std::uint16_t height,
                            std::size_t stride);

}  // namespace kvn
