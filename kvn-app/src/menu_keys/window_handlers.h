#pragma once

// The handlers of the menu window's row, level, key, search, input-method and frame signals.
// Each takes a level below 0 as level 0.

#include <QString>

#include <cstdint>
#include <string>

class QQuickWindow;

namespace kvn {

struct KeyedMenu;
class MenuWindow;
class Opening;
struct ShownMenu;

void on_row_activated(KeyedMenu& menu, std::int32_t level, std::int32_t row);
void on_row_pressed_with_modifiers(KeyedMenu& menu, std::int32_t level, std::int32_t row, bool ctrl, bool shift);
void on_row_double_clicked(Opening& opening, std::int32_t level, std::int32_t row);
void on_row_entered(KeyedMenu& menu, std::int32_t level, std::int32_t row);
void on_row_left(KeyedMenu& menu, std::int32_t level, std::int32_t row);
void on_level_position(KeyedMenu& menu, std::int32_t level, double x, double y);
void on_level_list_top(KeyedMenu& menu, std::int32_t level, double y);
// How much higher than one line the level's notice shows.
void on_notice_height(KeyedMenu& menu, std::int32_t level, double extra);
bool on_key_pressed(KeyedMenu& menu, const std::string& text, bool ctrl, bool shift);
void on_level_activated(KeyedMenu& menu, std::int32_t level);
void on_input_method_allowed(KeyedMenu& menu);
void on_composition_text(KeyedMenu& menu, const QString& text);
void on_search_cleared(KeyedMenu& menu, std::int32_t level);
void on_search_focus_requested(KeyedMenu& menu, std::int32_t level);
void on_window_close_requested(ShownMenu& menu);
void on_move_started(KeyedMenu& menu);
// A button went down on a row of the window or came up again.
void on_pointer_pressed(KeyedMenu& menu, bool pressed);
void on_size_dragged(KeyedMenu& menu, double dx, double dy);
void on_size_drag_finished(KeyedMenu& menu);
void on_size_limits_reset(KeyedMenu& menu, bool width);
// A drag of an entry inside its level starts or ends: no row opens on hover meanwhile, nor the
// one it ends over.
void on_reorder_drag_active(KeyedMenu& menu, bool active);
// The folder row under such a drag changed: its pending opening stops.
void on_hover_cancelled(KeyedMenu& menu);
// The lines a level shows: their icons are loaded (after the window's layout pass).
void on_visible_lines(KeyedMenu& menu, std::int32_t level, std::int32_t first, std::int32_t count);

// Connects the handlers to the signals of the menu's window and answers its keys and row
// tooltips. The signals reach the menu while its controller lives; the connections end with
// the window.
void install_menu_window_handlers(KeyedMenu& menu, Opening& opening, MenuWindow& window);

// Ends the handlers' part in the window: its signals and key presses reach no menu from here on.
void remove_menu_window_handlers(QQuickWindow& window);

}  // namespace kvn
