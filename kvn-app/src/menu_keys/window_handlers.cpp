/*
 * Turns what the menu window reports (presses, hovers, layout positions, drags, typing) into
 * changes of the levels, the keys' state, the placement and the notices. install_window_handlers
 * makes a MenuWindowSignals as a child of the window and connects the model's signals to it; its
 * slots then call the functions here. Hovering rests on shared state: pointer_moved and
 * reorder_drag in input_ decide whether a row reacts, while presses, reorder drags and cancelled
 * hovers all stop the one open delay timer. Layout reports arrive level by level and in no assured
 * order, so the stored positions and list tops grow on demand.
 */
#include "menu_keys/window_handlers.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

#include "cache/folder_cache.h"
#include "entry/menu_entry.h"
#include "globals/window_globals.h"
#include "level_actions/row_tooltip.h"
#include "x11/qt_x11_link.h"
#include "levels/level_icons.h"
#include "levels/level_layout.h"
#include "levels/level_open.h"
#include "levels/level_row.h"
#include "levels/menu_level.h"
#include "levels/levels.h"
#include "levels/row_select.h"
#include "menu_keys/keys.h"
#include "menu_show/showing.h"
#include "placement/placement.h"
#include "menu_keys/menu_keys.h"
#include "menu_keys/window_signals.h"
#include "menu_show/menu_show.h"
#include "menu_window/menu_window.h"
#include "notices/level_notices.h"
#include "open_entry/opening.h"
#include "placement/placement.h"
#include "placement/menu_size.h"
#include "run/post_to.h"
#include "search/entry_search.h"

namespace kvn {

namespace {

// A plain cast would turn -1 into the largest std::size_t, and code that grows a list up to the
// index, as on_level_list_top does, would run towards it. There is no upper bound here: callers
// that read a level compare the index with menu.count() themselves.
std::size_t handler_level(std::int32_t level) { return level < 0 ? 0 : static_cast<std::size_t>(level); }

// True tells only that an edit was open and its commit was asked for, not that the rename
// succeeded.
bool handler_commit_rename(Levels& menu) {
    if (!menu.edit()) return false;
    Q_EMIT menu.level_signals().commit_rename();
    return true;
}

}  // namespace

void on_row_activated(Levels& menu, std::int32_t level, std::int32_t row) {
    activate_row_by_pointer(menu, handler_level(level), row);
}

void on_row_pressed_with_modifiers(Levels& menu, std::int32_t level_number, std::int32_t row, bool ctrl, bool shift) {
    // While a name is being edited, the press only ends the edit: it neither selects nor marks the
    // row under it.
    if (handler_commit_rename(menu)) return;
    const std::size_t index = handler_level(level_number);
    const MenuLevel* level = index < menu.count() ? &menu.at(index) : nullptr;
    const MenuEntry* entry = level && row >= 0 ? level_entry_at(*level, static_cast<std::size_t>(row)) : nullptr;
    // Marks are kept by path, so a press on no row, in a level that is not there or on a separator
    // is handled as a plain press. Row -1, for example, leaves entry null and ends here.
    if (!entry || entry_separator_text(*entry)) {
        activate_row_by_pointer(menu, index, row);
        return;
    }
    // The path is copied out and the level fetched again below because select_row gets the menu to
    // change, while entry points into the level as it was before.
    const std::filesystem::path path = entry_path(*entry);
    select_row(menu, index, row);
    MenuLevel& pressed = menu.at(index);
    // With Ctrl the new set starts from the present marks, without it from nothing. It is a copy,
    // so the level's own marks stay as they are until set_level_marks takes the finished set.
    std::unordered_set<PathKey> marks = ctrl ? pressed.marked : std::unordered_set<PathKey>{};
    if (shift) {
        // The pressed row is the fallback: with no anchor, or one whose entry is not among the
        // visible rows, the range is that single row.
        std::int32_t anchor = row;
        if (pressed.mark_anchor) {
            // The anchor is stored as a path, not a row number, so it is looked up again among the
            // visible rows and still fits after they were sorted or filtered. If its entry now
            // stands at row 2 and row 5 is pressed, the range runs between 2 and 5. Shift leaves
            // mark_anchor alone, so the next Shift press measures from the same entry.
            for (std::size_t at = 0; at < pressed.visible.size(); ++at) {
                const MenuEntry* candidate = level_entry_at(pressed, at);
                if (candidate && entry_has_path(*candidate, *pressed.mark_anchor)) {
                    anchor = static_cast<std::int32_t>(at);
                    break;
                }
            }
        }
        marks.merge(rows_path_set(pressed, anchor, row));
    } else {
        const PathKey key(path);
        // Toggles the row: erase returns 0 when the path was not marked, and only then is it
        // inserted. With A and B marked, Ctrl on B leaves A. Without Ctrl the set is empty at this
        // point, so the pressed row always ends up as the only mark.
        if (!marks.erase(key)) marks.insert(key);
        pressed.mark_anchor = path;
    }
    set_level_marks(menu, index, std::move(marks));
}

void on_row_double_clicked(Opening& opening, std::int32_t level, std::int32_t row) {
    opening.on_row_double_click(level, row);
}

void Keys::on_row_entered(std::int32_t level, std::int32_t row) {
    const std::size_t index = handler_level(level);
    // Recorded before the checks below, so the row under the pointer is known even when it may not
    // hover.
    state_.pointer_row = std::pair(index, row);
    // A row that comes to lie under a resting pointer, as when the menu opens or moves, must not
    // take the selection; only a pointer that has moved hovers rows.
    if (!input_.pointer_moved || placement_.menu_moving()) return;
    // A drag over the menu hovers its rows itself; one inside or out of it hovers none.
    if (menu_.questions().drag_over_menu() || input_.reorder_drag || showing_.asks().drag_out_running()) return;
    hover_row(menu_, index, row);
}

void Keys::on_row_left(std::int32_t level, std::int32_t row) {
    auto& pointer_row = state_.pointer_row;
    // Clears only the row that is still recorded. If the pointer goes from row 4 to row 5 and the
    // enter of 5 comes before the leave of 4, the late leave does not wipe out row 5.
    if (pointer_row == std::pair(handler_level(level), row)) pointer_row.reset();
}

void Keys::on_level_position(std::int32_t level, double x, double y) {
    auto& positions = state_.level_positions;
    const std::size_t index = handler_level(level);
    // Levels may report out of order: a first report from level 2 makes three positions, with
    // levels 0 and 1 at (0, 0) until their own reports come.
    if (positions.size() <= index) positions.resize(index + 1);
    positions[index] = QPointF(x, y);
}

void on_level_list_top(Levels& menu, std::int32_t level, double y) {
    const std::size_t index = handler_level(level);
    const auto& tops = menu.top_offsets();
    // Fills the gap up to this level with computed offsets, so that tops[index] exists below. With
    // one offset stored and a report for level 3, levels 1, 2 and 3 are added. The loop ends
    // because add_top_offset grows the very list that tops refers to. A level not open yet counts
    // as having no search row.
    while (tops.size() <= index) {
        const std::size_t n = tops.size();
        const bool search_row = n < menu.count() && level_shows_search_row(menu.at(n));
        menu.add_top_offset(level_top_offset(menu, n == 0, search_row));
    }
    // Narrowed before the comparison: the stored value is a float, and a double such as 0.1 would
    // never equal its rounded copy, so each repeated report would pass for a change and end an
    // open rename.
    const auto top = static_cast<float>(y);
    if (tops[index] == top) return;
    menu.set_top_offset(index, top);
    // The rename field would no longer sit on its row.
    if (menu.edit() && menu.edit()->level == index) handler_commit_rename(menu);
}

void on_notice_height(Notices& notices, std::int32_t level, double extra) {
    notices.set_level_notice_extra(handler_level(level), static_cast<float>(extra));
}

bool Keys::on_key_pressed(const std::string& text, bool ctrl, bool shift) {
    // While this flag is set the press is reported as unused and no command runs.
    if (input_.bare_modifier_key) return false;
    return run_key_command(text, ctrl, shift);
}

void on_level_activated(Levels& menu, std::int32_t level) {
    const std::size_t index = handler_level(level);
    // The window may still report a level that has closed since, and a tap on the active level
    // must not move the keys again.
    if (index >= menu.count() || menu.active_level() == index) return;
    move_keys_to_level(menu, index);
}

void Keys::on_input_method_allowed() {
    // The window may be absent; the input area is updated either way, after the input method is
    // enabled.
    if (menu_.menu_window()) menu_.menu_window()->enable_input_method();
    update_ime_area(false);
}

// Levels keep their text as UTF-8, which is what toStdString yields.
void on_composition_text(Levels& menu, const QString& text) { set_preedit_text(menu, text.toStdString()); }

void on_search_cleared(Levels& menu, std::int32_t level) { clear_level_search(menu, handler_level(level)); }

void on_search_focus_requested(Levels& menu, std::int32_t level) { focus_level_search(menu, handler_level(level)); }

void on_window_close_requested(Showing& showing) { showing.close_menu(); }

void on_move_started(Placement& placement) { placement.begin_user_move(); }

// Takes the change since the last step, not a total. The size is remembered only once the drag
// ends, in on_size_drag_finished.
void on_size_dragged(Placement& placement, double dx, double dy) {
    placement.resize_menu_by(static_cast<float>(dx), static_cast<float>(dy));
}

void on_size_drag_finished(Placement& placement) { placement.remember_menu_size(); }

void on_size_limits_reset(Placement& placement, bool width) { placement.apply_menu_width_setting(width); }

void on_visible_lines(Levels& menu, std::int32_t level, std::int32_t first, std::int32_t count) {
    // The window reports while it lays the level out: the loads are asked for once it is done.
    Levels* const levels = &menu;
    post_to(&menu.post_target(), [levels, level, first, count] {
        // The check is made here instead of through handler_level: a level below 0 is dropped, so
        // it cannot overwrite the lines recorded for level 0. The numbers are captured by value,
        // as the caller has returned by the time this runs.
        if (level >= 0) set_level_shown_lines(*levels, static_cast<std::size_t>(level), first, count);
    });
}

// A button went down on a row or came up again; a press stops a folder's pending opening.
void Keys::on_pointer_pressed(bool pressed) {
    input_.pointer_pressed = pressed;
    if (!pressed) {
        // Movement counts per press, so the release clears it for the next one.
        input_.moved_while_pressed = false;
        return;
    }
    if (menu_.activity().open_delay_timer) menu_.activity().open_delay_timer->stop();
}

// Runs at both ends of a drag and stops the timer each time, so a folder hovered just before the
// drag or during it does not open afterwards.
void Keys::on_reorder_drag_active(bool active) {
    if (menu_.activity().open_delay_timer) menu_.activity().open_delay_timer->stop();
    input_.reorder_drag = active;
    if (active) return;
    // The row the entry was let go over must not open: rows hover again once the pointer moves.
    input_.pointer_moved = false;
    input_.motion.reset();
}

// Only the pending opening ends; the selection stays where it is.
void on_hover_cancelled(Levels& menu) {
    if (menu.activity().open_delay_timer) menu.activity().open_delay_timer->stop();
}

// Call it once per window, or again only after remove_menu_window_handlers: every call adds
// another receiver, and with two of them each signal would be handled twice.
void Keys::install_window_handlers(MenuWindow& menu_window) {
    QQuickWindow* window = menu_window.window();
    if (!window) return;
    MenuWindowModel& model = menu_window.model();
    // The window owns the receiver as its parent, so the connections end with the window at the
    // latest.
    auto* receiver =
        new MenuWindowSignals(*this, menu_, placement_, notices_, showing_, opening_, level_actions_, window);
    using S = MenuWindowSignals;
    using M = MenuWindowModel;
    QObject::connect(&model, &M::row_clicked, receiver, &S::row_clicked);
    QObject::connect(&model, &M::row_clicked_with_modifiers, receiver, &S::row_clicked_with_modifiers);
    QObject::connect(&model, &M::row_opened, receiver, &S::row_opened);
    QObject::connect(&model, &M::row_hovered, receiver, &S::row_hovered);
    QObject::connect(&model, &M::row_unhovered, receiver, &S::row_unhovered);
    QObject::connect(&model, &M::anchor_changed, receiver, &S::anchor_changed);
    QObject::connect(&model, &M::list_origin_changed, receiver, &S::list_origin_changed);
    QObject::connect(&model, &M::notice_height_changed, receiver, &S::notice_height_changed);
    QObject::connect(&model, &M::level_activated, receiver, &S::level_activated);
    // A tap on a level counts as focusing it.
    QObject::connect(&model, &M::level_tapped, receiver, &S::level_activated);
    QObject::connect(&model, &M::ime_area_changed, receiver, &S::ime_area_changed);
    QObject::connect(&model, &M::composition_changed, receiver, &S::composition_changed);
    QObject::connect(&model, &M::search_cleared, receiver, &S::search_cleared);
    QObject::connect(&model, &M::search_focus_requested, receiver, &S::search_focus_requested);
    QObject::connect(&model, &M::window_dragged, receiver, &S::window_dragged);
    QObject::connect(&model, &M::resize_dragged, receiver, &S::resize_dragged);
    QObject::connect(&model, &M::resize_released, receiver, &S::resize_released);
    QObject::connect(&model, &M::resize_double_clicked, receiver, &S::resize_double_clicked);
    QObject::connect(&model, &M::new_folder_requested, receiver, &S::new_folder_requested);
    QObject::connect(&model, &M::new_divider_requested, receiver, &S::new_divider_requested);
    QObject::connect(&model, &M::open_level_folder, receiver, &S::level_folder_requested);
    QObject::connect(&model, &M::paste_requested, receiver, &S::paste_requested);
    QObject::connect(&model, &M::edit_committed, receiver, &S::edit_committed);
    QObject::connect(&model, &M::edit_cancelled, receiver, &S::edit_cancelled);
    QObject::connect(&model, &M::header_pressed, receiver, &S::header_pressed);
    QObject::connect(&model, &M::row_reveal_requested, receiver, &S::row_reveal_requested);
    QObject::connect(&model, &M::folder_rules_requested, receiver, &S::folder_rules_requested);
    QObject::connect(&model, &M::order_reset_requested, receiver, &S::order_reset_requested);
    QObject::connect(&model, &M::row_moved, receiver, &S::row_moved);
    QObject::connect(&model, &M::drop_into_folder_requested, receiver, &S::drop_into_folder_requested);
    QObject::connect(&model, &M::drag_out_started, receiver, &S::drag_out_started);
    QObject::connect(&model, &M::drag_left_list, receiver, &S::drag_left_list);
    QObject::connect(&model, &M::feedback_requested, receiver, &S::feedback_requested);
    QObject::connect(&model, &M::visible_rows_changed, receiver, &S::visible_rows_changed);
    QObject::connect(&model, &M::background_menu_shown, receiver, &S::background_menu_shown);
    // This signal goes straight to Keys without a slot. The receiver is still the context object,
    // so deleting it ends this connection along with the others.
    QObject::connect(&model, &M::pointer_pressed_changed, receiver,
                     [keys = this](bool pressed) { keys->on_pointer_pressed(pressed); });
    QObject::connect(&model, &M::reorder_drag_active, receiver, &S::reorder_drag_active);
    QObject::connect(&model, &M::hover_cancelled, receiver, &S::hover_cancelled);
    model.set_key_answer(receiver);
    // Close requests come as window events, not as model signals, so the receiver has to filter
    // the window as well.
    window->installEventFilter(receiver);
    install_row_tooltips(model, menu_);
}

void remove_menu_window_handlers(QQuickWindow& window) {
    // A copy: each delete takes the child out of the window's list.
    const QObjectList children = window.children();
    for (QObject* child : children) {
        // Only the receivers go; the window's other children stay. Deleting at once, rather than
        // with deleteLater, means that nothing queued can reach a slot after this returns, and Qt
        // drops the connections and the event filter with the object.
        if (qobject_cast<MenuWindowSignals*>(child)) delete child;
    }
}

}  // namespace kvn
