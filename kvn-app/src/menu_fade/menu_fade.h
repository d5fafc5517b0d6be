#pragma once

// The menu window's X11 id and its input shape. The shape is an X11 window property; elsewhere
// (Wayland, test mode, no window yet) it is left alone.

#include <cstdint>
#include <optional>
#include <vector>

#include "menu_fade/fade_logic.h"

namespace kvn {

class LevelFramesModel;
class Levels;

// The menu window's X11 id; none on Wayland, in test mode and before the window exists.
std::optional<std::uint32_t> menu_x11_window(const Levels& menu);

// The input rectangles of the visible levels and of the drag frames, logical pixels; the levels
// stand in a window part `max_level_height` tall.
std::vector<LogicalRect> level_rects(const Levels& menu, float max_level_height, const LevelFramesModel* frames);

// Lets only the visible levels take pointer input.
void set_window_shape(const Levels& menu, float max_level_height, const LevelFramesModel* frames);

}  // namespace kvn
