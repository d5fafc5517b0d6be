#pragma once

// The hot keys through KDE Plasma 5's global-shortcut service: one action per binding of
// the component "korvelin", stale actions of earlier runs removed, presses read from the
// component's signal.

#include <QDBusConnection>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "config/hotkey.h"
#include "lib/result.h"
#include "dbus/wayland_hotkey_route.h"

namespace kvn {

inline constexpr char kglobalaccel_component[] = "korvelin";

// A shortcut id or action name as an action number: an optional "+" and decimal digits that
// fit in 64 bits.
std::optional<std::uint64_t> read_action_number(std::string_view name);

// The service's key code of a trigger ("CTRL+LOGO+m"): the key with the modifier bits; none
// when the trigger has no key the service knows.
std::optional<std::int32_t> kglobalaccel_key_code(std::string_view trigger);

// Registers the bindings and hands presses to `on_press` for as long as the connection lasts;
// every return is a failure with its text.
Result<void> register_kglobalaccel(QDBusConnection& connection, const std::vector<HotkeyBinding>& bindings,
                                   const HotkeyPressCallback& on_press, const HotkeyRouteLimits& limits);

// The body of the thread "kglobalaccel-hotkeys": registers and listens, logs the end.
void kglobalaccel_task(QDBusConnection& connection, const std::vector<HotkeyBinding>& bindings,
                       const HotkeyPressCallback& on_press, const HotkeyRouteLimits& limits);

}  // namespace kvn
