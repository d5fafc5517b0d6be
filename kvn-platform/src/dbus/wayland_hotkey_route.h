#pragma once

// Under Wayland the desktop grabs the keys: KDE Plasma 5's kglobalaccel or the
// GlobalShortcuts portal gets the hot keys and reports their presses by action number.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/hotkey.h"
#include "lib/result.h"

namespace kvn {

// Called on the route's thread with the action number (the binding's place in the list).
using HotkeyPressCallback = std::function<void(std::size_t action)>;

// How long the routes wait for the desktop; tests make them short.
struct HotkeyRouteLimits {
    // A method call's reply.
    std::chrono::milliseconds call{10000};
    // A portal request's answer; binding may wait on the user's confirmation.
    std::chrono::milliseconds response{30000};
    std::chrono::milliseconds bind_response{180000};
};

inline constexpr char portal_application_id[] = "de.korvelin.app";

// The program an Exec value names (the first word, or the quoted text, "env " and "%%"
// undone); none when it names none.
std::optional<std::string> exec_program_of(std::string_view stored);

// Chooses the route, prepares it (the portal's hidden desktop entry and its registration)
// and starts the route's thread; the route's name ("kglobalaccel" or "Portal") or why there
// is none. Blocks on the session bus: never on the UI thread.
Result<std::string> setup_wayland_hotkey_route(std::vector<HotkeyBinding> bindings, HotkeyPressCallback on_press,
                                               const HotkeyRouteLimits& limits = {});

}  // namespace kvn
