#pragma once

// Dialogs of the open menu beside its levels, and the settings and feedback windows centred
// on the menu's monitor or back where they were.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "placement/window_place.h"
#include "state/places.h"

class QQuickWindow;
class QWindow;

namespace kvn {

class Levels;
struct RunState;
struct UiGlobals;
class WindowRoot;

// Asks the window manager on a worker what frame a dialog gets, so that a dialog's first
// placement needs no guess; nothing off X11.
void learn_dialog_frame();

// Positions the dialog beside the menu's levels; nothing unless the menu is shown.
void place_dialog_beside_menu(const Levels& menu, QWindow* dialog, bool menu_shown);

// A dialog the menu opens stands above the menu window, which keeps itself above the other
// windows: the dialog is made a dialog of it, and window managers stack a dialog over its owner.
void keep_dialog_above_menu(const Levels& menu, QWindow* dialog);

// A shown dialog that grows past the bottom of its monitor's work area (notes that arrive after
// it was placed) moves up until it fits, never above the work area's top.
void keep_grown_dialog_inside(QWindow* dialog);

// Keeps the dialog inside as it grows (or its window manager moves it), for as long as it lives.
void follow_dialog_growth(QWindow* dialog);

// Takes a dialog of the menu once its window is made into `root`: it stands above the menu and
// keeps inside its monitor as it grows. Gives its window.
QQuickWindow* hold_menu_dialog(const Levels& menu, WindowRoot& root, WindowRoot made);

// Shows a made dialog of the menu in the settings' look, placed by `place` (after the look, which
// may change its size), and gives it the keyboard. False, logged as "<what> nicht verfügbar:
// Fenster nicht gezeigt", when the window system did not show it.
bool show_menu_dialog(const Levels& menu, QQuickWindow& dialog, UiGlobals& globals, std::string_view what,
                      const std::function<void()>& place);

// Size (logical) and place (physical) for a window centred in the work area of the menu's
// monitor; none without the menu window or a monitor.
std::optional<CenteredWindow> center_window_on_monitor(const Levels& menu, QWindow* window,
                                                       std::optional<std::pair<double, double>> size);

// The work area of the monitor under a screen point; none off every monitor.
std::optional<WorkArea> workarea_at_point(double x, double y);

// The work area under a remembered place; none when that place lies on no monitor now.
std::optional<WorkArea> saved_place_workarea(QWindow* window, const WindowPlace& place);

// Puts a window that is not shown yet back where `stored` says, its frame's corner where it was
// saved (window_place_of) and inside the work area of the monitor it overlaps most. Centred on
// the menu's monitor instead at `first_size` (its own size when none) when nothing is stored,
// and at the stored size when the place lies on no monitor now or that monitor's work area
// changed size since.
void restore_window_place(const Levels& menu, QWindow* window, const std::optional<WindowPlace>& stored,
                          std::optional<std::pair<double, double>> first_size);

// Gives the window `size` (logical) when one is given, then puts its frame at `place`
// (physical), converted on the monitor that holds that point.
void put_window(QWindow* window, std::optional<std::pair<double, double>> size, WindowPoint place);

// A shown window kept inside the work area of its monitor: not ready while it has no native
// window or monitor; otherwise the correction, none when it lies inside already.
struct WorkareaFit {
    bool ready = false;
    std::optional<WindowCorrection> correction;
};
WorkareaFit center_window_in_workarea(QWindow* window);
// The smaller size first, then the place.
void apply_window_correction(QWindow* window, const WindowCorrection& correction);

// A shown window moved by the user onto a monitor of another scale keeps its size as the user
// sees it, inside that monitor's work area: on X11 the toolkit keeps its pixels, so it came half
// as large (below its least size, its form cut off) or twice as large, and was saved so.
void keep_size_across_scales(QWindow* window);

enum class RememberedWindow : std::uint8_t { settings, feedback };

// The window's place as position.toml keeps it; none for a window that is not created,
// minimized or maximized.
std::optional<WindowPlace> window_place_of(QWindow* window);

// Records the window's place into position.toml, in the background.
void remember_window_place(const RunState& run, QWindow* window, RememberedWindow which);

}  // namespace kvn
