#pragma once

// The frame the window manager puts around a dialog, asked before any dialog was shown: the
// size of a window's frame is known only once it is mapped, and a dialog placed by a guess
// stood off at its first opening.

#include <chrono>
#include <cstdint>
#include <optional>

namespace kvn {

// Physical pixels, as _NET_FRAME_EXTENTS gives them.
struct FrameExtents {
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t top = 0;
    std::uint32_t bottom = 0;
    bool operator==(const FrameExtents&) const = default;
};

// Asks the window manager of $DISPLAY (_NET_REQUEST_FRAME_EXTENTS) for the frame it would give
// a dialog window, on a connection of its own; none without a window manager that answers
// within `wait`. Blocks: worker threads only.
std::optional<FrameExtents> ask_dialog_frame_extents(std::chrono::milliseconds wait);

}  // namespace kvn
