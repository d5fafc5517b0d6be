#include "linux/wayland_hotkey_route.h"

namespace kvn {

Result<std::string> setup_wayland_hotkey_route(std::vector<HotkeyBinding>, HotkeyPressCallback, const HotkeyRouteLimits&) {
    return fail("kein Weg");
}

}  // namespace kvn
