#include "menu_keys/window_handlers.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariant>

#include <algorithm>

#include "cache/folder_cache.h"
#include "entry/menu_entry.h"
#include "globals/window_globals.h"
#include "level_actions/row_tooltip.h"
#include "linux/qt_x11_link.h"
#include "log/log.h"
#include "levels/level_layout.h"
#include "levels/level_open.h"
#include "levels/level_row.h"
#include "levels/menu_level.h"
#include "levels/menu_levels.h"
#include "levels/row_select.h"
#include "menu_keys/keyed_menu.h"
#include "menu_keys/menu_keys.h"
#include "menu_keys/window_signals.h"
#include "menu_show/menu_show.h"
#include "menu_window/menu_window.h"
#include "open_entry/open_entry.h"
#include "placement/menu_move.h"
#include "placement/menu_size.h"
#include "search/entry_search.h"

namespace kvn {

namespace {

std::size_t handler_level(std::int32_t level) { return level < 0 ? 0 : static_cast<std::size_t>(level); }

bool handler_commit_rename(KeyedMenu& menu) {
    if (!menu.edit) return false;
    menu.commit_rename();
    return true;
}

}  // namespace

void on_row_activated(KeyedMenu& menu, std::int32_t level, std::int32_t row) {
    activate_row_by_pointer(menu, handler_level(level), row);
}

void on_row_pressed_with_modifiers(KeyedMenu& menu, std::int32_t level_number, std::int32_t row, bool ctrl, bool shift) {
    if (handler_commit_rename(menu)) return;
    const std::size_t index = handler_level(level_number);
    const MenuLevel* level = index < menu.levels.size() ? &menu.levels[index] : nullptr;
    const MenuEntry* entry = level && row >= 0 ? level_entry_at(*level, static_cast<std::size_t>(row)) : nullptr;
    if (!entry || entry_separator_text(*entry)) {
        activate_row_by_pointer(menu, index, row);
        return;
    }
    const std::filesystem::path path = entry_path(*entry);
    select_row(menu, index, row);
    MenuLevel& pressed = menu.levels[index];
    std::unordered_set<PathKey> marks = ctrl ? pressed.marked : std::unordered_set<PathKey>{};
    if (shift) {
        std::int32_t anchor = row;
        if (pressed.mark_anchor) {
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
        if (!marks.erase(key)) marks.insert(key);
        pressed.mark_anchor = path;
    }
    set_level_marks(menu, index, std::move(marks));
}

void on_row_double_clicked(KeyedMenu& menu, std::int32_t level, std::int32_t row) { on_row_double_click(menu, level, row); }

void on_row_entered(KeyedMenu& menu, std::int32_t level, std::int32_t row) {
    const std::size_t index = handler_level(level);
    menu.keys.pointer_row = std::pair(index, row);
    if (!menu.input.pointer_moved || menu.placement.menu_moving) return;
    if (menu.drag_over_menu()) return;
    hover_row(menu, index, row);
}

void on_row_left(KeyedMenu& menu, std::int32_t level, std::int32_t row) {
    auto& pointer_row = menu.keys.pointer_row;
    if (pointer_row == std::pair(handler_level(level), row)) pointer_row.reset();
}

void on_level_position(KeyedMenu& menu, std::int32_t level, double x, double y) {
    auto& positions = menu.keys.level_positions;
    const std::size_t index = handler_level(level);
    if (positions.size() <= index) positions.resize(index + 1);
    positions[index] = QPointF(x, y);
}

void on_level_list_top(KeyedMenu& menu, std::int32_t level, double y) {
    const std::size_t index = handler_level(level);
    auto& tops = menu.top_offsets;
    while (tops.size() <= index) {
        const std::size_t n = tops.size();
        const bool search_row = n < menu.levels.size() && level_shows_search_row(menu.levels[n]);
        tops.push_back(level_top_offset(menu, n == 0, search_row));
    }
    const auto top = static_cast<float>(y);
    if (tops[index] == top) return;
    tops[index] = top;
    // The rename field would no longer sit on its row.
    if (menu.edit && menu.edit->level == index) handler_commit_rename(menu);
}

bool on_key_pressed(KeyedMenu& menu, const std::string& text, bool ctrl, bool shift) {
    if (menu.input.bare_modifier_key) return false;
    return run_key_command(menu, text, ctrl, shift);
}

void on_level_activated(KeyedMenu& menu, std::int32_t level) {
    const std::size_t index = handler_level(level);
    if (index >= menu.levels.size() || menu.active_level == index) return;
    set_active_level(menu, index);
    refresh_all_level_rows(menu);
}

void on_input_method_allowed(KeyedMenu& menu) {
    if (menu.menu_window) menu.menu_window->enable_input_method();
    update_ime_area(menu, false);
}

void on_composition_text(KeyedMenu& menu, const QString& text) { set_preedit_text(menu, text.toStdString()); }

void on_search_cleared(KeyedMenu& menu, std::int32_t level) { clear_level_search(menu, handler_level(level)); }

void on_search_focus_requested(KeyedMenu& menu, std::int32_t level) { focus_level_search(menu, handler_level(level)); }

void on_window_close_requested(ShownMenu& menu) { close_menu(menu); }

void on_move_started(KeyedMenu& menu) { begin_user_move(menu); }

void on_size_dragged(KeyedMenu& menu, double dx, double dy) {
    resize_menu_by(menu, static_cast<float>(dx), static_cast<float>(dy));
}

void on_size_drag_finished(KeyedMenu& menu) { remember_menu_size(menu); }

void on_size_limits_reset(KeyedMenu& menu, bool width) { apply_menu_width_setting(menu, width); }

bool install_menu_window_handlers(KeyedMenu& menu, QQuickWindow& window) {
    auto* receiver = new MenuWindowSignals(menu, &window);
    bool complete = true;
    const auto link = [&](const char* signal, const char* slot) {
        if (QObject::connect(&window, signal, receiver, slot)) return;
        // SIGNAL() puts a code digit before the signature.
        log_line("Menüfenster ohne Signal {}", signal + 1);
        complete = false;
    };
    link(SIGNAL(row_clicked(int,int)), SLOT(row_clicked(int,int)));
    link(SIGNAL(row_clicked_with_modifiers(int,int,bool,bool)), SLOT(row_clicked_with_modifiers(int,int,bool,bool)));
    link(SIGNAL(row_opened(int,int)), SLOT(row_opened(int,int)));
    link(SIGNAL(row_hovered(int,int)), SLOT(row_hovered(int,int)));
    link(SIGNAL(row_unhovered(int,int)), SLOT(row_unhovered(int,int)));
    link(SIGNAL(anchor_changed(int,double,double)), SLOT(anchor_changed(int,double,double)));
    link(SIGNAL(list_origin_changed(int,double)), SLOT(list_origin_changed(int,double)));
    link(SIGNAL(level_activated(int)), SLOT(level_activated(int)));
    // A tap on a level counts as focusing it.
    link(SIGNAL(level_tapped(int)), SLOT(level_activated(int)));
    link(SIGNAL(ime_area_changed()), SLOT(ime_area_changed()));
    link(SIGNAL(composition_changed(QString)), SLOT(composition_changed(QString)));
    link(SIGNAL(search_cleared(int)), SLOT(search_cleared(int)));
    link(SIGNAL(search_focus_requested(int)), SLOT(search_focus_requested(int)));
    link(SIGNAL(window_dragged()), SLOT(window_dragged()));
    link(SIGNAL(resize_dragged(double,double)), SLOT(resize_dragged(double,double)));
    link(SIGNAL(resize_released()), SLOT(resize_released()));
    link(SIGNAL(resize_double_clicked(bool)), SLOT(resize_double_clicked(bool)));
    link(SIGNAL(new_folder_requested(int)), SLOT(new_folder_requested(int)));
    link(SIGNAL(new_divider_requested(int)), SLOT(new_divider_requested(int)));
    link(SIGNAL(open_level_folder(int)), SLOT(level_folder_requested(int)));
    link(SIGNAL(paste_requested(int)), SLOT(paste_requested(int)));
    link(SIGNAL(edit_committed(int)), SLOT(edit_committed(int)));
    link(SIGNAL(edit_cancelled(int)), SLOT(edit_cancelled(int)));
    link(SIGNAL(header_pressed(int,double,double,bool)), SLOT(header_pressed(int,double,double,bool)));
    link(SIGNAL(row_reveal_requested(int,int)), SLOT(row_reveal_requested(int,int)));
    link(SIGNAL(folder_rules_requested(int,int)), SLOT(folder_rules_requested(int,int)));
    link(SIGNAL(feedback_requested()), SLOT(feedback_requested()));
    window.installEventFilter(receiver);
    install_row_tooltips(window, menu);

    if (QJSEngine* engine = qmlEngine(&window)) {
        QJSEngine::setObjectOwnership(receiver, QJSEngine::CppOwnership);
        QJSValue make = engine->evaluate(QStringLiteral(
            "(function (keys) { return function (event) { return keys.key(event.key, event.text, event.modifiers) } })"));
        window.setProperty("key_handler", QVariant::fromValue(make.call({engine->newQObject(receiver)})));
    }

    return complete;
}

void remove_menu_window_handlers(QQuickWindow& window) {
    for (MenuWindowSignals* receiver : window.findChildren<MenuWindowSignals*>(Qt::FindDirectChildrenOnly))
        delete receiver;
}

}  // namespace kvn
