#pragma once

// The hot keys through the desktop portal's GlobalShortcuts interface: one session, the
// shortcuts bound when the portal does not know them all, and activations read until the
// connection ends.

#include <QDBusConnection>
#include <QVariantMap>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/hotkey.h"
#include "lib/result.h"
#include "dbus/wayland_hotkey_route.h"

namespace kvn {

// The unique bus name as portal paths take it: ":1.42" gives "1_42".
std::string portal_sender_token(std::string_view unique_name);
// "/org/freedesktop/portal/desktop/session/<token>/kvn".
std::string portal_session_path(std::string_view sender_token);

// The shortcut ids the portal returned in a ListShortcuts result.
std::vector<std::string> known_shortcut_ids(const QVariantMap& results);
// Whether the known ids are exactly "0" to "n-1".
bool shortcut_ids_match(std::vector<std::string> known, std::size_t binding_count);

struct PortalRoute {
    std::vector<HotkeyBinding> bindings;
    HotkeyPressCallback on_press;
    // The application id is known to the portal host.
    bool registered = false;
    HotkeyRouteLimits limits;
};

// The body of the thread "portal-hotkeys": binds and listens, logs how it ended.
void register_portal_shortcuts(QDBusConnection& connection, const PortalRoute& route);

}  // namespace kvn
