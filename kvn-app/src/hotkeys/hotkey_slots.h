#pragma once

// What keeps the global hot keys working while the program runs: the X11 listeners and the
// key-grab manager. Dropping the slots stops their threads and releases the grabs.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "x11/x11_key_grab.h"
#include "x11/x11_listener.h"

namespace kvn {

struct HotkeySlots {
    X11Listener modifier_listener;
    X11Listener mouse_listener;
    std::unique_ptr<X11HotkeyManager> grab_manager;
    std::vector<std::int32_t> registered_ids;
};

}  // namespace kvn
