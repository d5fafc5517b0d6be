#pragma once
// The menu's appearance settings written into a window's UI globals: the Theme's inputs, the
// Look's switches and accent colours. Every call recomputes everything from its inputs.
#include <QObject>

#include <optional>
#include <string_view>

#include "config/colour.h"
#include "config/config.h"

namespace kvn {

struct UiGlobals;
class UiContext;
class Look;
class Theme;

// The look of repeatable pictures asked for with "--contrast": white on black, yellow accent.
ColourSet contrast_colour_set();

// Whether a compositing manager runs on the X11 display; false without one (also under Wayland).
bool compositor_running();

// The Theme's inputs from the settings, and whether a compositing manager runs (asked of the X
// server: a round trip).
void apply_look(Theme& theme, const Config& config);
// The same without asking the X server: the theme keeps the compositing state it has, which its
// window follows from its context where the desktop is watched.
void apply_look_settings(Theme& theme, const Config& config);
// The accent colour setting (a name or #rrggbb) with the text colours drawn on it.
void apply_colors(Look& look, std::string_view colour_name);
// The Look's switches from the settings and the desktop's reduced-motion wish, then its accent
// colours.
void apply_window_look(UiGlobals& globals, const Config& config, Appearance appearance, bool reduce_motion);
// A whole window; with a contrast set the look of that set while the appearance is automatic.
void apply_appearance(UiGlobals& globals, const Config& config, const std::optional<ColourSet>& contrast,
                      bool reduce_motion);
// A dialog, notice or the feedback window: the menu's look, but light or dark as the desktop is,
// whatever the menu is set to; their standard widgets follow the desktop too.
void apply_dialog_appearance(UiGlobals& globals, const Config& config);

// From now on the context follows the desktop's colour scheme and accent colour, as long as
// `owner` lives; until the desktop answers (or when it never does) it keeps its defaults.
void follow_desktop_appearance(QObject& owner, UiContext& context);

// From now on the context follows whether a compositing manager runs (X11 only), as long as
// `owner` lives; the watch runs off the UI thread and reports changes to it.
void follow_compositor(QObject& owner, UiContext& context);

}  // namespace kvn
