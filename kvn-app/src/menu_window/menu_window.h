#pragma once

// How the UI draws, and the windows the start builds: the platform chosen before the
// application object exists, and the menu window with the flags the settings and the policy
// impose on it and what the menu's key code asks of it.
//
// Test seam: MenuClipboard, the clipboard the menu window pastes from.

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlIncubationController>
#include <QRectF>
#include <QString>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "config/config.h"
#include "config/policy.h"
#include "lib/result.h"
#include "menu_window/menu_window_model.h"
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

// The clipboard the menu window pastes from: the toolkit's own unless a test whose clipboard
// lies on a display of its own puts a stand-in.
class MenuClipboard {
public:
    virtual ~MenuClipboard() = default;
    // Whether the clipboard can take and give entries (an X11 one).
    virtual bool usable() const = 0;
    // The text a paste into the window takes.
    virtual QString text() const = 0;
};

// The menu window: the window, its engine, its UI globals and the model it shows.
class MenuWindow {
public:
    QQuickWindow* window() const;
    const std::shared_ptr<UiGlobals>& globals() const { return root_.globals(); }
    MenuWindowModel& model() { return model_; }
    const MenuWindowModel& model() const { return model_; }

    // What the menu's key code asks of the window; each does nothing once the window is gone.
    void focus_menu_keys();
    QString paste_clipboard_text();
    void request_context_menu(std::int32_t level);
    // The window's own context menu answers the menu key (instead of the entry actions' one).
    bool own_context_menu() const;
    // Switches the input method on; gives it the cursor area, logical pixels.
    void enable_input_method() const;
    void set_input_area(QRectF area) const;
    QPointF position() const;
    // The window's size, logical pixels.
    std::pair<float, float> size() const;
    // Whether the clipboard can take the entries (an X11 window).
    bool clipboard_usable() const;
    void set_clipboard(std::unique_ptr<MenuClipboard> clipboard) { clipboard_ = std::move(clipboard); }

    // From begin to end, a level's view made meanwhile is made in steps, by the caller's calls
    // of `incubate_for` in turns of the event loop of its own; ending finishes a view still being
    // made at once, so that an opening always finds its level whole. Elsewhere the window's
    // engine makes every object at once. Begin is false when the engine makes its objects
    // through a controller of another's.
    bool begin_level_incubation();
    void end_level_incubation();
    // Makes pending parts for at most `budget`; true while some are still pending.
    bool incubate_for(std::chrono::milliseconds budget);
    // The level view's types load on the engine's loader thread from the first turn of the event
    // loop, or when first asked for: the window is made without them. Whether they still load.
    bool level_types_loading();
    // While they load, `loaded` runs once they are in (or failed), on the UI thread unless
    // `context` is gone, and the answer is true; false when there is nothing to wait for.
    bool wait_for_level_types(QObject* context, std::function<void()> loaded);
    // Frees what the script heap holds that nothing reaches any more; a short pause of the UI
    // thread, for moments nobody waits for the menu.
    void collect_script_garbage();

    // What the settings and the policy allow from the menu itself.
    bool drag_drop_allowed = true;
    bool settings_changes_allowed = true;
    bool size_changes_allowed = true;
    bool header_footer_changes_allowed = true;
    // Shown since the start: before that the hidden window stands where the first opening was
    // prepared, on no monitor the user chose.
    bool shown_once = false;

private:
    friend Result<std::shared_ptr<MenuWindow>> build_menu_window(std::optional<WindowRootLoad> load);
    // Before the root: the root's bindings read it until the root is gone.
    MenuWindowModel model_;
    // Before the root as well: the engine lets go of it when it goes.
    QQmlIncubationController incubation_;
    WindowRoot root_;
    // After the root: goes before its engine.
    std::unique_ptr<QQmlComponent> level_types_;
    QPointer<QQuickWindow> window_;
    std::unique_ptr<MenuClipboard> clipboard_;  // none: the toolkit's own
};

// The menu window's component loading (window_root.h), begun early in the start.
WindowRootLoad begin_menu_window_load();

// Built in the engine of `load` when given, else in a fresh one.
Result<std::shared_ptr<MenuWindow>> build_menu_window(std::optional<WindowRootLoad> load = std::nullopt);

// The flags of the menu window from the settings and the policy.
void set_menu_window_flags(MenuWindow& window, const Config& config, const Policy& policy);

}  // namespace kvn
