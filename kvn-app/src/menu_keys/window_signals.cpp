#include "menu_keys/window_signals.h"

#include <QEvent>

#include "level_actions/level_callbacks.h"
#include "log/timed_step.h"
#include "menu_keys/key_codes.h"
#include "menu_keys/keyed_menu.h"
#include "menu_keys/window_handlers.h"
#include "menu_show/menu_show.h"

namespace kvn {

MenuWindowSignals::MenuWindowSignals(KeyedMenu& menu, Opening& opening, QObject* parent)
    : MenuKeyAnswer(parent), menu_(menu), opening_(opening), controller_(&menu.post_target()) {}

// The frame of every handler: a timed step named after the slot, the menu for the call.
template <class F>
void MenuWindowSignals::run(F&& handler, CallSite site) {
    const TimedStep step = open_timed_step(site);
    if (controller_) handler(menu_);
}

bool MenuWindowSignals::key(int qt_key, const QString& text, int modifiers) {
    const TimedStep step = open_timed_step();
    if (!controller_) return false;
    const auto mods = Qt::KeyboardModifiers::fromInt(modifiers);
    return on_key_pressed(menu_, key_event_text(qt_key, text, mods), mods.testFlag(Qt::ControlModifier),
                          mods.testFlag(Qt::ShiftModifier));
}

void MenuWindowSignals::row_clicked(int level, int row) {
    run([&](KeyedMenu& menu) { on_row_activated(menu, level, row); });
}

void MenuWindowSignals::row_clicked_with_modifiers(int level, int row, bool ctrl, bool shift) {
    run([&](KeyedMenu& menu) { on_row_pressed_with_modifiers(menu, level, row, ctrl, shift); });
}

void MenuWindowSignals::row_opened(int level, int row) {
    run([&](KeyedMenu&) { on_row_double_clicked(opening_, level, row); });
}

void MenuWindowSignals::row_hovered(int level, int row) {
    run([&](KeyedMenu& menu) { on_row_entered(menu, level, row); });
}

void MenuWindowSignals::row_unhovered(int level, int row) {
    run([&](KeyedMenu& menu) { on_row_left(menu, level, row); });
}

void MenuWindowSignals::anchor_changed(int level, double x, double y) {
    run([&](KeyedMenu& menu) { on_level_position(menu, level, x, y); });
}

void MenuWindowSignals::list_origin_changed(int level, double y) {
    run([&](KeyedMenu& menu) { on_level_list_top(menu, level, y); });
}

void MenuWindowSignals::notice_height_changed(int level, double extra) {
    run([&](KeyedMenu& menu) { on_notice_height(menu, level, extra); });
}

void MenuWindowSignals::level_activated(int level) {
    run([&](KeyedMenu& menu) { on_level_activated(menu, level); });
}

void MenuWindowSignals::ime_area_changed() {
    run([&](KeyedMenu& menu) { on_input_method_allowed(menu); });
}

void MenuWindowSignals::composition_changed(const QString& text) {
    run([&](KeyedMenu& menu) { on_composition_text(menu, text); });
}

void MenuWindowSignals::search_cleared(int level) {
    run([&](KeyedMenu& menu) { on_search_cleared(menu, level); });
}

void MenuWindowSignals::search_focus_requested(int level) {
    run([&](KeyedMenu& menu) { on_search_focus_requested(menu, level); });
}

void MenuWindowSignals::window_dragged() {
    run([&](KeyedMenu& menu) { on_move_started(menu); });
}

void MenuWindowSignals::resize_dragged(double dx, double dy) {
    run([&](KeyedMenu& menu) { on_size_dragged(menu, dx, dy); });
}

void MenuWindowSignals::resize_released() {
    run([&](KeyedMenu& menu) { on_size_drag_finished(menu); });
}

void MenuWindowSignals::resize_double_clicked(bool width) {
    run([&](KeyedMenu& menu) { on_size_limits_reset(menu, width); });
}

void MenuWindowSignals::new_folder_requested(int level) {
    run([&](KeyedMenu& menu) { on_new_folder(menu, level); });
}

void MenuWindowSignals::new_divider_requested(int level) {
    run([&](KeyedMenu& menu) { on_new_divider(menu, level); });
}

void MenuWindowSignals::level_folder_requested(int level) {
    run([&](KeyedMenu& menu) { on_open_level_folder(menu, level); });
}

void MenuWindowSignals::paste_requested(int level) {
    run([&](KeyedMenu& menu) { on_paste_into_level(menu, level); });
}

void MenuWindowSignals::edit_committed(int level) {
    run([&](KeyedMenu& menu) { on_level_edit_left(menu, level); });
}

void MenuWindowSignals::edit_cancelled(int level) {
    run([&](KeyedMenu& menu) { on_rename_cancel(menu, level); });
}

void MenuWindowSignals::header_pressed(int level, double x, double y, bool title_shown) {
    run([&](KeyedMenu& menu) { on_title_click(menu, level, x, y, title_shown); });
}

void MenuWindowSignals::row_reveal_requested(int level, int row) {
    run([&](KeyedMenu& menu) { on_reveal_entry(menu, level, row); });
}

void MenuWindowSignals::folder_rules_requested(int level, int row) {
    run([&](KeyedMenu& menu) { on_folder_rules_for_entry(menu, level, row); });
}

void MenuWindowSignals::order_reset_requested(int level) {
    run([&](KeyedMenu& menu) { on_reset_level_order(menu, level); });
}

void MenuWindowSignals::row_moved(int level, int source_row, int insert_index) {
    run([&](KeyedMenu& menu) { menu.move_entry_in_order(level < 0 ? 0 : static_cast<std::size_t>(level), source_row, insert_index); });
}

void MenuWindowSignals::drop_into_folder_requested(int level, int source_row, int folder_row) {
    run([&](KeyedMenu& menu) { menu.drop_entry_on_folder(level, source_row, folder_row); });
}

void MenuWindowSignals::drag_out_started(int level, int row, bool right_button) {
    run([&](KeyedMenu& menu) { menu.drag_entry_out(level, row, right_button); });
}

void MenuWindowSignals::drag_left_list(int level, int row) {
    run([&](KeyedMenu& menu) { menu.request_drag_out(level, row); });
}

void MenuWindowSignals::reorder_drag_active(bool active) {
    run([&](KeyedMenu& menu) { on_reorder_drag_active(menu, active); });
}

void MenuWindowSignals::hover_cancelled(int) {
    run([](KeyedMenu& menu) { on_hover_cancelled(menu); });
}

void MenuWindowSignals::feedback_requested() {
    run([](KeyedMenu& menu) { menu.open_feedback_window(); });
}

void MenuWindowSignals::visible_rows_changed(int level, int first_row, int row_count) {
    run([&](KeyedMenu& menu) { on_visible_lines(menu, level, first_row, row_count); });
}

void MenuWindowSignals::background_menu_shown(bool shown) {
    run([&](KeyedMenu& menu) { kvn::background_menu_shown(menu, shown); });
}

bool MenuWindowSignals::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::Close) return false;
    // The close goes on and hides the window (it shows again with the next menu). Refusing it
    // would also refuse the program's own quit, which closes every visible window first.
    run([&](KeyedMenu& menu) { on_window_close_requested(menu); });
    return false;
}

}  // namespace kvn
