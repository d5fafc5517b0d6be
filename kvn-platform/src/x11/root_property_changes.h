#pragma once

// Counts the property changes of the root window on the toolkit's connection, where the
// desktop publishes its work areas and current desktop: a work area read while the count
// stands is still the desktop's. The window manager's lists of windows and its active window,
// which change with every window shown or focused, do not count.

#include <cstdint>
#include <optional>

#include "x11/pointer_button.h"

namespace kvn {

// The number of root property changes seen so far on `link`, the toolkit's connection. The
// first call selects the root's property changes for this client (keeping what the toolkit
// selected, one round trip) and installs the count on the application's X11 events; none when
// that failed or there is no application.
std::optional<std::uint64_t> root_property_changes(const X11Link& link);

}  // namespace kvn
