/*
 * Passes the window model's signals on to free handler functions, to Keys, Showing and
 * LevelActions, or to signals of Keys that others are connected to. Nearly everything goes through
 * run, which times the call and skips it once the menus' controller is gone. key makes the same
 * check itself because it has to return an answer. Close requests come in through eventFilter and
 * take the same path as the slots.
 */
#include "menu_keys/window_signals.h"

#include <QEvent>

#include "level_actions/level_callbacks.h"
#include "log/timed_step.h"
#include "menu_keys/key_codes.h"
#include "menu_keys/keys.h"
#include "level_actions/level_actions.h"
#include "levels/levels.h"
#include "menu_show/showing.h"
#include "menu_keys/window_handlers.h"
#include "menu_show/menu_show.h"

namespace kvn {

// The parent owns this object. controller_ watches the menu's post target, whose end marks the
// point from which the references kept here may no longer be used.
MenuWindowSignals::MenuWindowSignals(Keys& keys, Levels& menu, Placement& placement, Notices& notices, Showing& showing,
                                     Opening& opening, LevelActions& level_actions, QObject* parent)
    : MenuKeyAnswer(parent),
      keys_(keys),
      menu_(menu),
      placement_(placement),
      notices_(notices),
      showing_(showing),
      opening_(opening),
      level_actions_(level_actions),
      controller_(&menu.post_target()) {}

// The frame of every handler: a timed step named after the slot.
template <class F>
void MenuWindowSignals::run(F&& handler, CallSite site) {
    // site is a default argument, so it is evaluated where run is called and names the slot, not
    // run itself. The step is opened before the check, so a call that is dropped is timed too.
    const TimedStep step = open_timed_step(site);
    // The handler runs before run returns, which is why the slots may capture their arguments by
    // reference. Keeping it for later would leave those references dangling.
    if (controller_) handler();
}

// False leaves the key to the window, and that is also the answer once the controller is gone. All
// the modifiers help to form the key's text, but only Ctrl and Shift go on as flags.
bool MenuWindowSignals::key(int qt_key, const QString& text, int modifiers) {
    const TimedStep step = open_timed_step();
    if (!controller_) return false;
    const auto mods = Qt::KeyboardModifiers::fromInt(modifiers);
    return keys_.on_key_pressed(key_event_text(qt_key, text, mods), mods.testFlag(Qt::ControlModifier),
                          mods.testFlag(Qt::ShiftModifier));
}

void MenuWindowSignals::row_clicked(int level, int row) {
    run([&] { on_row_activated(menu_, level, row); });
}

// Ctrl and Shift decide how the marks change; a plain click comes through row_clicked and sets
// none here.
void MenuWindowSignals::row_clicked_with_modifiers(int level, int row, bool ctrl, bool shift) {
    run([&] { on_row_pressed_with_modifiers(menu_, level, row, ctrl, shift); });
}

void MenuWindowSignals::row_opened(int level, int row) {
    run([&] { on_row_double_clicked(opening_, level, row); });
}

void MenuWindowSignals::row_hovered(int level, int row) {
    run([&] { keys_.on_row_entered(level, row); });
}

void MenuWindowSignals::row_unhovered(int level, int row) {
    run([&] { keys_.on_row_left(level, row); });
}

void MenuWindowSignals::anchor_changed(int level, double x, double y) {
    run([&] { keys_.on_level_position(level, x, y); });
}

// Can end an open rename as well, when the list of the level being edited has moved.
void MenuWindowSignals::list_origin_changed(int level, double y) {
    run([&] { on_level_list_top(menu_, level, y); });
}

void MenuWindowSignals::notice_height_changed(int level, double extra) {
    run([&] { on_notice_height(notices_, level, extra); });
}

// Serves two signals of the model, level_activated and level_tapped.
void MenuWindowSignals::level_activated(int level) {
    run([&] { on_level_activated(menu_, level); });
}

void MenuWindowSignals::ime_area_changed() {
    run([&] { keys_.on_input_method_allowed(); });
}

void MenuWindowSignals::composition_changed(const QString& text) {
    run([&] { on_composition_text(menu_, text); });
}

void MenuWindowSignals::search_cleared(int level) {
    run([&] { on_search_cleared(menu_, level); });
}

void MenuWindowSignals::search_focus_requested(int level) {
    run([&] { on_search_focus_requested(menu_, level); });
}

void MenuWindowSignals::window_dragged() {
    run([&] { on_move_started(placement_); });
}

void MenuWindowSignals::resize_dragged(double dx, double dy) {
    run([&] { on_size_dragged(placement_, dx, dy); });
}

void MenuWindowSignals::resize_released() {
    run([&] { on_size_drag_finished(placement_); });
}

void MenuWindowSignals::resize_double_clicked(bool width) {
    run([&] { on_size_limits_reset(placement_, width); });
}

void MenuWindowSignals::new_folder_requested(int level) {
    run([&] { level_actions_.on_new_folder(level); });
}

void MenuWindowSignals::new_divider_requested(int level) {
    run([&] { level_actions_.on_new_divider(level); });
}

// Goes to a free function with the menu, while its neighbours for new folders, dividers and
// pasting need the state of level_actions_.
void MenuWindowSignals::level_folder_requested(int level) {
    run([&] { on_open_level_folder(menu_, level); });
}

void MenuWindowSignals::paste_requested(int level) {
    run([&] { level_actions_.on_paste_into_level(level); });
}

// Leaving the edit field and committing it are one case: both end in on_level_edit_left.
void MenuWindowSignals::edit_committed(int level) {
    run([&] { on_level_edit_left(menu_, level); });
}

void MenuWindowSignals::edit_cancelled(int level) {
    run([&] { on_rename_cancel(menu_, level); });
}

void MenuWindowSignals::header_pressed(int level, double x, double y, bool title_shown) {
    run([&] { level_actions_.on_title_click(level, x, y, title_shown); });
}

void MenuWindowSignals::row_reveal_requested(int level, int row) {
    run([&] { on_reveal_entry(menu_, level, row); });
}

void MenuWindowSignals::folder_rules_requested(int level, int row) {
    run([&] { level_actions_.on_folder_rules_for_entry(level, row); });
}

void MenuWindowSignals::order_reset_requested(int level) {
    run([&] { on_reset_level_order(menu_, level); });
}

void MenuWindowSignals::row_moved(int level, int source_row, int insert_index) {
    run([&] {
        // The signal carries an unsigned level, so one below 0 is turned into 0 first; a plain
        // cast of -1 would give a huge index. The drop and drag signals below carry the level
        // unchanged, and their receivers have to deal with a negative one.
        Q_EMIT keys_.order_move_requested(level < 0 ? 0 : static_cast<std::size_t>(level), source_row, insert_index);
    });
}

// Keys does nothing itself here: its signal is emitted for it, and whatever is connected to that
// signal does the work.
void MenuWindowSignals::drop_into_folder_requested(int level, int source_row, int folder_row) {
    run([&] { Q_EMIT keys_.entry_dropped_on_folder(level, source_row, folder_row); });
}

// Tells which button drags; drag_left_list has no such argument to pass on.
void MenuWindowSignals::drag_out_started(int level, int row, bool right_button) {
    run([&] { Q_EMIT keys_.drag_out_requested(level, row, right_button); });
}

void MenuWindowSignals::drag_left_list(int level, int row) {
    run([&] { Q_EMIT keys_.drag_out_at_next_move_requested(level, row); });
}

void MenuWindowSignals::reorder_drag_active(bool active) {
    run([&] { keys_.on_reorder_drag_active(active); });
}

// The level goes unused, since the menu has a single open delay timer for all its levels.
void MenuWindowSignals::hover_cancelled(int) {
    run([this] { on_hover_cancelled(menu_); });
}

void MenuWindowSignals::feedback_requested() {
    run([this] { keys_.on_feedback_requested(); });
}

// Returns before any icon is asked for, because on_visible_lines posts that work.
void MenuWindowSignals::visible_rows_changed(int level, int first_row, int row_count) {
    run([&] { on_visible_lines(menu_, level, first_row, row_count); });
}

void MenuWindowSignals::background_menu_shown(bool shown, bool focus_back) {
    run([&] { showing_.background_menu_shown(shown, focus_back); });
}

// Sees every event of the window it is installed on, so anything but a close is let through at
// once.
bool MenuWindowSignals::eventFilter(QObject*, QEvent* event) {
    if (event->type() != QEvent::Close) return false;
    // The close goes on and hides the window (it shows again with the next menu). Refusing it
    // would also refuse the program's own quit, which closes every visible window first.
    run([&] { on_window_close_requested(showing_); });
    // Also reached when the controller is gone: run then skips the handler and the window closes
    // all the same.
    return false;
}

}  // namespace kvn
