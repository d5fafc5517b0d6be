#pragma once

// The handlers of the menu window's row, level, search, input-method and frame signals that
// need no state of the keys (those are members of Keys). Each takes a level below 0 as level 0.

#include <QString>

#include <cstdint>

class QQuickWindow;

namespace kvn {

class Levels;
class Notices;
class Opening;
class Placement;
class Showing;

void on_row_activated(Levels& menu, std::int32_t level, std::int32_t row);
void on_row_pressed_with_modifiers(Levels& menu, std::int32_t level, std::int32_t row, bool ctrl, bool shift);
void on_row_double_clicked(Opening& opening, std::int32_t level, std::int32_t row);
void on_level_list_top(Levels& menu, std::int32_t level, double y);
// How much higher than one line the level's notice shows.
void on_notice_height(Notices& notices, std::int32_t level, double extra);
void on_level_activated(Levels& menu, std::int32_t level);
void on_composition_text(Levels& menu, const QString& text);
void on_search_cleared(Levels& menu, std::int32_t level);
void on_search_focus_requested(Levels& menu, std::int32_t level);
void on_window_close_requested(Showing& showing);
void on_move_started(Placement& placement);
void on_size_dragged(Placement& placement, double dx, double dy);
void on_size_drag_finished(Placement& placement);
void on_size_limits_reset(Placement& placement, bool width);
// The folder row under a drag inside its level changed: its pending opening stops.
void on_hover_cancelled(Levels& menu);
// The lines a level shows: their icons are loaded (after the window's layout pass).
void on_visible_lines(Levels& menu, std::int32_t level, std::int32_t first, std::int32_t count);

// Ends the handlers' part in the window: its signals and key presses reach no menu from here on.
void remove_menu_window_handlers(QQuickWindow& window);

}  // namespace kvn
