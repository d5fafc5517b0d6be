#pragma once

class QWindow;

namespace kvn {

// A shown window left on another virtual desktop joins the desktop in view, where it stood on
// the screen; nothing off X11, for a window on every desktop or already there.
void bring_to_desktop_in_view(const QWindow& window);

}  // namespace kvn
