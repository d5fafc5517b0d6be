#pragma once

// Whether the desktop session is a Wayland one: WAYLAND_DISPLAY is present (even empty).
// Read afresh on every call; DISPLAY is not looked at.

namespace kvn {

bool wayland_session();
bool x11_session();

}  // namespace kvn
