#pragma once

// Whether the accessibility bus service answers. The toolkit asks it with blocking calls of
// 25 s each when the first window comes up, so a service that owns its name and never
// answers would hold the start for most of a minute.

#include <string>

namespace kvn {

enum class A11yBusAnswer { absent, answers, silent };

// Asks on a private connection of its own (`bus_address` empty: the session bus) whether
// "org.a11y.Bus" has an owner and, if so, whether it answers within `timeout_ms`. Blocks:
// call it off the UI thread.
A11yBusAnswer ask_a11y_bus(const std::string& bus_address, int timeout_ms);

// Sends the toolkit's accessibility bridge to an address that leads nowhere, so that it makes
// none of its blocking calls; before the first window, while no other thread reads the
// environment.
void keep_toolkit_off_a11y_bus();

}  // namespace kvn
