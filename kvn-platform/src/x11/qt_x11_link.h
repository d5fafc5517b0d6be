#pragma once

// The toolkit's own window-system connection: which one it drives, and its X11 link for the
// X11 calls of this layer.

#include <optional>

#include "x11/pointer_button.h"

namespace kvn {

// Whether the application's windows are X11 windows (the toolkit runs on its xcb platform).
bool qt_uses_x11();

// Whether the application's windows are Wayland surfaces.
bool qt_uses_wayland();

// The application's X11 connection and the root of its first screen; none off X11.
std::optional<X11Link> qt_x11_link();

}  // namespace kvn
