#pragma once

// The menu window's dimmed look, its opacity fades and its input shape. Opacity and shape are
// X11 window properties; elsewhere (Wayland, test mode, no window yet) they are left alone.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "menu_fade/fade_logic.h"

namespace kvn {

struct App;

// The menu window's X11 id; none on Wayland, in test mode and before the window exists.
std::optional<std::uint32_t> menu_x11_window(const App& app);

// Writes whether the menu shows its inactive look into the window's `levels_faded`.
void update_active_look(App& app);

using FadeDone = std::function<void(App&, double reached)>;

// Fades the window from the last opacity to `target` in 16 ms steps, then runs `on_done`
// (at once when there is nothing to fade). False when the window refused the first opacity.
bool start_opacity_fade(App& app, std::uint32_t window, FadeDone on_done, double target);

// After a transparent show: fades in, or makes the window opaque at once when fading is not
// wanted; then drops the pending focus request.
void finish_show_fade(App& app);

// The input rectangles of the visible levels, logical pixels.
std::vector<LogicalRect> level_rects(const App& app);

// Lets only the visible levels take pointer input.
void set_window_shape(App& app);

}  // namespace kvn
