#pragma once

// The menu window's dimmed look, its opacity fades and its input shape. Opacity and shape are
// X11 window properties; elsewhere (Wayland, test mode, no window yet) they are left alone.

#include <cstdint>
#include <optional>
#include <vector>

#include "menu_fade/fade_logic.h"
#include "menu_fade/fade_state.h"

namespace kvn {

struct FadedMenu;
struct MenuLevels;
struct PlacedMenu;

// The menu window's X11 id; none on Wayland, in test mode and before the window exists.
std::optional<std::uint32_t> menu_x11_window(const MenuLevels& menu);

// Writes whether the menu shows its inactive look into the window's `levels_faded`.
void update_active_look(FadedMenu& menu);

// Fades the window from the last opacity to `target` in 16 ms steps, then does what `after`
// says (at once when there is nothing to fade). False when the window refused the first
// opacity.
bool start_opacity_fade(FadedMenu& menu, std::uint32_t window, double target, AfterFade after);

// After a transparent show: fades in, or makes the window opaque at once when fading is not
// wanted; then drops the pending focus request.
void finish_show_fade(FadedMenu& menu);

// The input rectangles of the visible levels, logical pixels.
std::vector<LogicalRect> level_rects(const PlacedMenu& menu);

// Lets only the visible levels take pointer input.
void set_window_shape(const PlacedMenu& menu);

}  // namespace kvn
