#pragma once

// Entries dragged out of the menu as files, as an XDND drag source (protocol versions 3 to 5):
// set up on the caller's thread over a connection of its own, then run on the thread "drag",
// which follows the pointer, talks to the XDND-aware window under it and serves the dragged
// paths through XdndSelection to that window's program alone.

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "lib/result.h"

namespace kvn {

inline constexpr std::uint32_t xdnd_highest_version = 5;

struct DragOutRequest {
    std::vector<std::filesystem::path> paths;
    std::uint32_t menu_window = 0;  // never a target
    bool ask = false;               // offer the choice (XdndActionAsk)
    std::uint8_t drop_action = 0;   // 0 auto, 1 copy, 2 move
    // On the drag thread: the button was released (the drag no longer needs the menu), or
    // Escape ended the drag, pressed by the given server time; then once whether the target
    // finished the drop successfully.
    std::function<void()> released;
    std::function<void(std::uint32_t pressed_by)> escaped;
    std::function<void(bool dropped)> completion;
};

// Sets the drag up (a few requests the X server answers) and starts the "drag" thread; the
// error text when anything of that fails ("XdndSelection nicht bekommen" when the selection
// could not be owned).
Result<void> start_x11_drag(DragOutRequest request);

// The program of a window, as the X server tells clients apart: the client part of its id.
std::uint32_t x11_client_of(std::uint32_t window, std::uint32_t resource_id_mask);

// The action a drag offers: ask when asked to, else the configured one, switched by Control
// (a move to a copy) or Shift (a copy to a move). Modifier bits of the pointer mask.
enum class XdndOffer : std::uint8_t { copy, move, ask };
XdndOffer xdnd_offer(bool ask, std::uint8_t drop_action, std::uint16_t modifier_mask);

}  // namespace kvn
