#pragma once

// Follows whether a compositing manager runs: the owner of the screen's _NET_WM_CM_S<n>
// selection, watched through XFixes on a connection and thread of its own, so that the
// windows can change their look while the program runs.

#include <functional>

#include "lib/result.h"
#include "x11/x11_listener.h"

namespace kvn {

// Starts the thread "compositor", which calls `on_change` with the first answer and then with
// every change (true while a compositing manager owns the selection). The failure text when
// the display, XFixes or the thread is missing.
Result<X11Listener> start_compositor_watch(std::function<void(bool running)> on_change);

}  // namespace kvn
