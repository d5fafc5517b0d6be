#pragma once

// The program's own icon, the tray icons of additional menus and folder icons for the tray
// and the app menu, loaded on "icon-wait" threads. The UI thread never waits for them: the
// caller shows its built-in icon and `done` replaces it when the picture comes. A worker that
// has not answered after 5 s is logged (a folder on a drive that stopped answering); its
// picture is still taken when it arrives.

#include <QImage>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>

#include "config/config.h"
#include "icons/icon_files.h"

class QObject;

namespace kvn {

using IconWaitDone = std::function<void(const QImage& picture)>;

struct IconWaitOptions {
    std::uint32_t edge = 64;
    bool square = true;  // made a 64 × 64 straight RGBA square for the tray
    std::chrono::milliseconds patience{5000};
    bool tell_none = false;  // `done` runs with an empty picture when the worker found none
};

// Runs `body` on an "icon-wait" thread; `done` runs on `context`'s thread with the picture
// when there is one (or an empty one with `tell_none`), never after `context` is gone. False (logged) when the thread could not
// start: nothing will come then.
bool start_icon_wait(QObject* context, std::function<IconAnswer()> body, IconWaitOptions options, IconWaitDone done);

// By `app_icon`: the menu folder's theme icon, or the "app-symbol" picture in `config_folder`;
// false for the built-in icons, which need no load.
bool load_app_icon(const Config& config, const std::filesystem::path& config_folder, QObject* context,
                   IconWaitDone done, IconWaitOptions options = {});

// The tray icon of an additional menu by its `icon` setting; false when it uses the
// program's icon or names no file.
bool load_root_icon(const OtherRoot& menu, QObject* context, IconWaitDone done, IconWaitOptions options = {});

// A folder's theme icon at `edge`, not squared, for a tray menu's row: `takes_png`, asked on
// the thread, tells whether the desktop's tray may take it as PNG.
bool load_icon_with_timeout(const std::filesystem::path& folder, std::uint32_t edge, QObject* context,
                            IconWaitDone done, std::function<bool()> takes_png);

// The file named "app-symbol" (any extension) in `folder`, the first by name; none when
// there is no such regular file.
std::optional<std::filesystem::path> find_app_symbol(const std::filesystem::path& folder);

}  // namespace kvn
