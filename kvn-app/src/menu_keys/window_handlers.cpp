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

#include "app/app_state.h"
#include "cache/folder_cache.h"
#include "entry/menu_entry.h"
#include "globals/window_globals.h"
#include "level_actions/row_tooltip.h"
#include "linux/qt_x11_link.h"
#include "level_ui/input_method_keys.h"
#include "log/log.h"
#include "levels/level_layout.h"
#include "levels/level_open.h"
#include "levels/level_row.h"
#include "levels/menu_level.h"
#include "levels/menu_levels.h"
#include "levels/row_select.h"
#include "menu_keys/menu_keys.h"
#include "menu_keys/window_signals.h"
#include "open_entry/open_entry.h"
#include "placement/menu_move.h"
#include "placement/menu_size.h"
#include "search/entry_search.h"

namespace kvn {

namespace {

std::size_t handler_level(std::int32_t level) { return level < 0 ? 0 : static_cast<std::size_t>(level); }

bool handler_commit_rename(App& app) {
    if (!app.menu.edit) return false;
    app.menu.commit_rename();
    return true;
}

}  // namespace

void on_row_activated(App& app, std::int32_t level, std::int32_t row) {
    activate_row_by_pointer(app.menu, handler_level(level), row);
}

void on_row_pressed_with_modifiers(App& app, std::int32_t level_number, std::int32_t row, bool ctrl, bool shift) {
    if (handler_commit_rename(app)) return;
    const std::size_t index = handler_level(level_number);
    const MenuLevel* level = index < app.menu.levels.size() ? &app.menu.levels[index] : nullptr;
    const MenuEntry* entry = level && row >= 0 ? level_entry_at(*level, static_cast<std::size_t>(row)) : nullptr;
    if (!entry || entry_separator_text(*entry)) {
        activate_row_by_pointer(app.menu, index, row);
        return;
    }
    const std::filesystem::path path = entry_path(*entry);
    select_row(app.menu, index, row);
    MenuLevel& pressed = app.menu.levels[index];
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
    set_level_marks(app.menu, index, std::move(marks));
}

void on_row_double_clicked(App& app, std::int32_t level, std::int32_t row) { on_row_double_click(app, level, row); }

void on_row_entered(App& app, std::int32_t level, std::int32_t row) {
    const std::size_t index = handler_level(level);
    app.menu.keys.pointer_row = std::pair(index, row);
    if (!app.menu_input.pointer_moved || app.menu.placement.menu_moving) return;
    if (app.menu.drag_over_menu()) return;
    hover_row(app.menu, index, row);
}

void on_row_left(App& app, std::int32_t level, std::int32_t row) {
    auto& pointer_row = app.menu.keys.pointer_row;
    if (pointer_row == std::pair(handler_level(level), row)) pointer_row.reset();
}

void on_level_position(App& app, std::int32_t level, double x, double y) {
    auto& positions = app.menu.keys.level_positions;
    const std::size_t index = handler_level(level);
    if (positions.size() <= index) positions.resize(index + 1);
    positions[index] = QPointF(x, y);
}

void on_level_list_top(App& app, std::int32_t level, double y) {
    const std::size_t index = handler_level(level);
    auto& tops = app.menu.top_offsets;
    while (tops.size() <= index) {
        const std::size_t n = tops.size();
        const bool search_row = n < app.menu.levels.size() && level_shows_search_row(app.menu.levels[n]);
        tops.push_back(level_top_offset(app.menu, n == 0, search_row));
    }
    const auto top = static_cast<float>(y);
    if (tops[index] == top) return;
    tops[index] = top;
    // The rename field would no longer sit on its row.
    if (app.menu.edit && app.menu.edit->level == index) handler_commit_rename(app);
}

bool on_key_pressed(App& app, const std::string& text, bool ctrl, bool shift) {
    if (app.menu_input.bare_modifier_key) return false;
    return run_key_command(app, text, ctrl, shift);
}

void on_level_activated(App& app, std::int32_t level) {
    const std::size_t index = handler_level(level);
    if (index >= app.menu.levels.size() || app.menu.active_level == index) return;
    set_active_level(app.menu, index);
    refresh_all_level_rows(app.menu);
}

void on_input_method_allowed(App& app) {
    if (const auto& enable = app.menu.keys.window.enable_input_method) enable();
    update_ime_area(app, false);
}

void on_composition_text(App& app, const QString& text) { set_preedit_text(app, text.toStdString()); }

void on_search_cleared(App& app, std::int32_t level) { clear_level_search(app, handler_level(level)); }

void on_search_focus_requested(App& app, std::int32_t level) { focus_level_search(app, handler_level(level)); }

void on_window_close_requested(App& app) {
    if (app.hooks.close_menu) app.hooks.close_menu();
    else log_key_action_unavailable("Menü schließen");
}

void on_move_started(App& app) { begin_user_move(app.menu); }

void on_size_dragged(App& app, double dx, double dy) {
    resize_menu_by(app.menu, static_cast<float>(dx), static_cast<float>(dy));
}

void on_size_drag_finished(App& app) { remember_menu_size(app.menu); }

void on_size_limits_reset(App& app, bool width) { apply_menu_width_setting(app.menu, width); }

bool install_menu_window_handlers(App& app, QQuickWindow& window, const std::shared_ptr<UiGlobals>& globals) {
    auto* receiver = new MenuWindowSignals(&window);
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
    install_row_tooltips(window);

    if (QJSEngine* engine = qmlEngine(&window)) {
        QJSEngine::setObjectOwnership(receiver, QJSEngine::CppOwnership);
        QJSValue make = engine->evaluate(QStringLiteral(
            "(function (keys) { return function (event) { return keys.key(event.key, event.text, event.modifiers) } })"));
        window.setProperty("key_handler", QVariant::fromValue(make.call({engine->newQObject(receiver)})));
    }

    QPointer<QQuickWindow> guarded(&window);
    std::weak_ptr<UiGlobals> weak_globals = globals;
    auto& access = app.menu.keys.window;
    access.focus_menu_keys = [guarded] {
        if (guarded) QMetaObject::invokeMethod(guarded, "focus_menu_keys");
    };
    access.paste_clipboard_text = [guarded] {
        QVariant text;
        if (guarded) QMetaObject::invokeMethod(guarded, "paste_clipboard_text", Q_RETURN_ARG(QVariant, text));
        return text.toString();
    };
    access.request_context_menu = [guarded](std::int32_t level) {
        if (guarded) QMetaObject::invokeMethod(guarded, "request_context_menu", Q_ARG(QVariant, QVariant(level)));
    };
    access.own_context_menu = [weak_globals] {
        const auto held = weak_globals.lock();
        return held && held->menu_interaction && held->menu_interaction->own_context_menu();
    };
    access.search_field_height = [] {
        float height = 0;
        with_app([&](App& current) { height = current.menu.metrics.heading_height; });
        return height;
    };
    const auto input_item = [guarded]() -> InputMethodKeys* {
        return guarded ? guarded->findChild<InputMethodKeys*>(QStringLiteral("menu_input")) : nullptr;
    };
    access.enable_input_method = [input_item] {
        InputMethodKeys* item = input_item();
        if (!item || item->flags().testFlag(QQuickItem::ItemAcceptsInputMethod)) return;
        item->setFlag(QQuickItem::ItemAcceptsInputMethod, true);
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    };
    access.set_input_area = [input_item](QRectF area) {
        InputMethodKeys* item = input_item();
        if (!item) return;
        item->set_input_area(QRectF(item->mapFromScene(area.topLeft()), area.size()));
        QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    };
    access.window_position = [guarded] { return guarded ? QPointF(guarded->position()) : QPointF(); };
    access.window_size = [guarded] {
        return guarded ? std::pair(static_cast<float>(guarded->width()), static_cast<float>(guarded->height()))
                       : std::pair(0.0f, 0.0f);
    };
    access.clipboard_usable = [] { return qt_uses_x11(); };

    app.menu_input.hooks.update_ime_area = [](bool forced) {
        with_app([&](App& current) { update_ime_area(current, forced); });
    };
    if (!app.hooks.run_key_command) {
        app.hooks.run_key_command = [](const std::string& text, bool control) {
            with_app([&](App& current) { run_key_command(current, text, control, false); });
        };
    }
    return complete;
}

}  // namespace kvn
