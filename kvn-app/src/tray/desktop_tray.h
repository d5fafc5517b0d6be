#pragma once

// Which tray of the desktop shows the program's icons. Chosen once per process, or once more
// when the start found none and a tray comes later: the toolkit keeps the kind of tray item it
// made first as well.

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kvn {

enum class DesktopTray : std::uint8_t {
    status_notifier,  // a panel's host, registered with the StatusNotifierWatcher
    x11_system_tray,  // the X11 system tray (XEmbed), where the watcher hosts nothing
    none,
};

struct DesktopTrayChoice {
    DesktopTray tray = DesktopTray::none;
    // Without a tray: why, for the log.
    std::string missing;
};

// The choice as far as it is known. The first call asks the watcher, waiting for it as the
// tray host check does (half a second at most); nothing while the owner of the X11 tray is
// still looked up on the thread "tray-x11".
std::optional<DesktopTrayChoice> desktop_tray();

// Whether the toolkit may hand icons to the desktop's tray as PNG: a panel's host takes the
// tray menu's icons so, the X11 tray and no tray take none. True while the choice is not known.
// Any thread may ask.
bool desktop_tray_takes_png();

// Runs `then` with the choice while `receiver` lives: at once when it is known, else on the
// UI thread once the lookup of the X11 tray has come back.
void when_desktop_tray_known(QObject* receiver, std::function<void(const DesktopTrayChoice&)> then);

// Runs `then` once on the UI thread while `receiver` lives, with the new choice, when the
// desktop had no tray at the start and gets one later (a panel started after the program).
// Never where the start found a tray. While one is awaited it is asked for every few seconds
// on a thread.
void when_desktop_tray_comes(QObject* receiver, std::function<void(const DesktopTrayChoice&)> then);

}  // namespace kvn
