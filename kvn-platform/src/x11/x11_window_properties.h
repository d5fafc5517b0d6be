#pragma once

// Small X11 window properties the toolkit does not offer: keeping a window above others, the
// transient-for link of a popup, whether a compositor runs, and the end of the launcher's
// busy cursor (start-up notification). All fail quietly.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "x11/pointer_button.h"

namespace kvn {

// Asks the window manager to keep the window above others, or to stop; removing is asked
// only of a window that has the state. True when the request went out.
bool set_window_above(const X11Link& link, std::uint32_t window, bool above);

// Sets WM_TRANSIENT_FOR to the parent, or deletes it (no parent, or one that is no X11 id).
// Windows above 32 bits are left alone.
void set_transient_for(const X11Link& link, std::uint64_t window, bool set, std::uint64_t parent);

// A window that the window manager keeps on a desktop other than the one in view is moved to
// that one (_NET_WM_DESKTOP asked as a direct user action). False when it is there already, on
// every desktop, or the desktops are not told.
bool move_to_current_desktop(const X11Link& link, std::uint32_t window);

// Whether a compositing manager holds the _NET_WM_CM_S<n> selection of the link's screen.
bool compositor_running(const X11Link& link);

// "remove: ID=<id>" with the id quoted where it holds a blank, a quote or a backslash, and a
// terminating zero, cut into the 20-byte pieces of the start-up messages.
std::vector<std::array<char, 20>> startup_notification_pieces(std::string_view id);

// Sets _NET_STARTUP_ID on the window (when it is one) and broadcasts the removal of the id.
void complete_startup_notification(const X11Link& link, std::optional<std::uint64_t> window, std::string_view id);

}  // namespace kvn
