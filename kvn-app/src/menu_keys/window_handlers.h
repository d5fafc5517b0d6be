#pragma once

// The handlers of the menu window's row, level, key, search, input-method and frame signals.
// Each opens a timed step, borrows the App for the call (nothing without one) and takes a
// level below 0 as level 0.

#include <QString>

#include <cstdint>
#include <memory>

class QQuickWindow;

namespace kvn {

struct App;
struct UiGlobals;

void on_row_activated(App& app, std::int32_t level, std::int32_t row);
void on_row_pressed_with_modifiers(App& app, std::int32_t level, std::int32_t row, bool ctrl, bool shift);
void on_row_double_clicked(App& app, std::int32_t level, std::int32_t row);
void on_row_entered(App& app, std::int32_t level, std::int32_t row);
void on_row_left(App& app, std::int32_t level, std::int32_t row);
void on_level_position(App& app, std::int32_t level, double x, double y);
void on_level_list_top(App& app, std::int32_t level, double y);
bool on_key_pressed(App& app, const std::string& text, bool ctrl, bool shift);
void on_level_activated(App& app, std::int32_t level);
void on_input_method_allowed(App& app);
void on_composition_text(App& app, const QString& text);
void on_search_cleared(App& app, std::int32_t level);
void on_search_focus_requested(App& app, std::int32_t level);
void on_window_close_requested(App& app);
void on_move_started(App& app);
void on_size_dragged(App& app, double dx, double dy);
void on_size_drag_finished(App& app);
void on_size_limits_reset(App& app, bool width);

// Connects the handlers to the signals of a window made from MenuWindow.qml, installs its key
// handler and gives the menu's key code what it needs of the window. The connections end
// with the window. False (and logged) when the window lacks one of the signals.
bool install_menu_window_handlers(App& app, QQuickWindow& window, const std::shared_ptr<UiGlobals>& globals);

}  // namespace kvn
