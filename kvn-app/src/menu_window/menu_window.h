#pragma once

// How the UI draws, and the windows the start builds: the platform chosen before the
// application object exists, and the menu window with the flags the settings and the policy
// impose on it.

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "config/config.h"
#include "config/policy.h"
#include "lib/result.h"
#include "window/window_root.h"

class QQuickWindow;

namespace kvn {

// The off-screen platform of picture mode, or the window system's own.
struct DisplayChoice {
    bool picture_mode = false;
};

// Picks the platform the application object is made with. Without picture mode a display
// must be named; an error ends the start.
Result<DisplayChoice> choose_display_backend(bool picture_mode);

// The menu window: the window, its engine and its UI globals.
class MenuWindow {
public:
    QQuickWindow* window() const { return window_; }
    const std::shared_ptr<UiGlobals>& globals() const { return root_.globals(); }

    // What the settings and the policy allow from the menu itself.
    bool drag_drop_allowed = true;
    bool settings_changes_allowed = true;
    bool size_changes_allowed = true;
    bool header_footer_changes_allowed = true;

private:
    friend Result<std::shared_ptr<MenuWindow>> build_menu_window();
    WindowRoot root_;
    QPointer<QQuickWindow> window_;
};

Result<std::shared_ptr<MenuWindow>> build_menu_window();

// The flags of the menu window from the settings and the policy.
void set_menu_window_flags(MenuWindow& window, const Config& config, const Policy& policy);

}  // namespace kvn
