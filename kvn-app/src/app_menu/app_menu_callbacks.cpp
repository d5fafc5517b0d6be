#include "app_menu/app_menu_callbacks.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <array>
#include <string>

#include "app_menu/app_commands.h"
#include "app_menu/app_menu_bridge.h"
#include "app_menu/app_menu_models.h"
#include "app_menu/app_menu_window.h"
#include "app/app_state.h"
#include "menu_window/menu_window.h"
#include "globals/window_globals.h"
#include "log/timed_step.h"
#include "app_menu/menu_callbacks.h"
#include "menu_fade/menu_fade.h"
#include "notices/level_notices.h"

namespace kvn {

namespace {

constexpr std::array<std::string_view, 7> known_command_ids = {"pin",   "settings",       "feedback", "open_folder",
                                                               "reset_position", "restart", "quit"};

std::size_t callback_level(std::int32_t level) {
    return level < 0 ? 0 : static_cast<std::size_t>(level);
}

MenuGlobals* app_menu_menu_globals(const App& app) {
    if (!app.menu.menu_window || !app.menu.menu_window->globals()) return nullptr;
    return app.menu.menu_window->globals()->menu_globals.get();
}

}  // namespace

void on_app_button(App& app, double x, double y, double width, double height) {
    open_app_menu_from_button(app, x, y, width, height);
}

void on_app_menu_open(App& app, std::int32_t level, double x, double y, std::int32_t kind) {
    const auto part = kind >= 0 && kind <= 4 ? static_cast<MenuPart>(kind) : MenuPart::title;
    open_part_menu(app, level, part, std::nullopt, x, y);
}

void on_head_command_menu(App& app, std::string_view id, std::int32_t level, double x, double y) {
    if (std::ranges::find(known_command_ids, id) == known_command_ids.end()) return;
    open_part_menu(app, level, MenuPart::function_buttons, std::string(id), x, y);
}

void on_notice_action(App& app, std::int32_t level) {
    run_notice_action(app.menu, callback_level(level));
}

void on_notice_dismiss(App& app, std::int32_t level) {
    dismiss_level_notice(app.menu, callback_level(level));
}

void toggle_menu_pin(App& app) {
    app.menu.look.pinned = !app.menu.look.pinned;
    if (MenuGlobals* globals = app_menu_menu_globals(app)) globals->set_pinned(app.menu.look.pinned);
    update_active_look(app.menu);
}

void connect_app_menu(App& app) {
    App* current = &app;  // the hooks live inside this App
    app.menu_callbacks.app_commands = [current] {
        std::vector<AppCommand> commands;
        if (!current->run.effective_config) return commands;
        for (const AppMenuItem& item :
             split_app_menu_commands(*current->run.effective_config, current_other_root(*current)).header) {
            auto id = app_menu_item_id(item);
            if (!id) continue;
            if (item.kind == AppMenuItem::Kind::pin_command) {
                commands.push_back({std::move(*id), std::nullopt});
            } else {
                commands.push_back({std::move(*id), item.request});
            }
        }
        return commands;
    };
    if (!app.menu_callbacks.toggle_pin) app.menu_callbacks.toggle_pin = [current] { toggle_menu_pin(*current); };
    AppMenuHooks& hooks = app_menu_state(app).hooks;
    if (!hooks.toggle_pin) hooks.toggle_pin = [current] { current->menu_callbacks.toggle_pin(); };
    app.hooks.open_app_menu_from_header = [current] { return open_app_menu_at_header_button(*current); };
    app.hooks.shown_app_menu_window = [current]() -> QQuickWindow* {
        const auto open = current_app_menu(*current);
        return open && open->second->isVisible() ? open->second : nullptr;
    };
}

bool open_app_menu_at_header_button(App& app) {
    QQuickWindow* menu = app.menu.menu_window ? app.menu.menu_window->window() : nullptr;
    QQuickItem* button = menu ? app.menu.menu_window->model().more_button() : nullptr;
    if (!button || !button->isVisible()) return false;
    const QPointF at = button->mapToScene(QPointF(0, 0));
    open_app_menu_from_button(app, at.x(), at.y(), button->width(), button->height());
    return current_app_menu(app).has_value();
}

void show_header_buttons(MenuGlobals& globals, const Config& config) {
    // Owned by the globals, so the header never reads a model that is gone.
    auto* model = qobject_cast<HeadButtonsModel*>(globals.app_menu_row_model());
    if (!model) model = new HeadButtonsModel(&globals);
    model->set_buttons(header_button_rows(config));
    globals.set_app_menu_rows(model);
    globals.set_extra_row(!split_app_menu_commands(config, std::nullopt).menu.empty());
}

void connect_app_menu_callbacks(App& app, MenuWindow& menu_window) {
    AppMenuState& state = app_menu_state(app);
    state.menu_window_bridge = std::make_unique<MenuWindowAppMenuBridge>(app);
    MenuWindowAppMenuBridge* bridge = state.menu_window_bridge.get();
    using B = MenuWindowAppMenuBridge;
    using M = MenuWindowModel;
    MenuWindowModel* model = &menu_window.model();
    QObject::connect(model, &M::app_menu_button_clicked, bridge, &B::app_button);
    QObject::connect(model, &M::app_menu_requested, bridge, &B::part_menu);
    QObject::connect(model, &M::command_menu_requested, bridge, &B::command_menu);
    QObject::connect(model, &M::command_chosen, bridge, &B::command);
    QObject::connect(model, &M::notice_action, bridge, &B::notice_action);
    QObject::connect(model, &M::notice_dismissed, bridge, &B::notice_dismissed);
    QQuickWindow* window = menu_window.window();
    if (!window) return;
    // The app menu belongs to the shown menu: it goes when the menu window goes.
    QObject::connect(window, &QWindow::visibleChanged, bridge, [&app](bool visible) {
        if (visible || !close_app_menu(app)) return;
        app.menu.look.app_menu_open = false;
    });
}

void MenuWindowAppMenuBridge::app_button(double x, double y, double width, double height) {
    const TimedStep step = open_timed_step();
    on_app_button(app_, x, y, width, height);
}

void MenuWindowAppMenuBridge::part_menu(int level, double x, double y, int kind) {
    const TimedStep step = open_timed_step();
    on_app_menu_open(app_, level, x, y, kind);
}

void MenuWindowAppMenuBridge::command_menu(const QString& id, int level, double x, double y) {
    const TimedStep step = open_timed_step();
    on_head_command_menu(app_, id.toStdString(), level, x, y);
}

void MenuWindowAppMenuBridge::command(const QString& id) {
    const TimedStep step = open_timed_step();
    on_head_command(app_, id.toStdString());
}

void MenuWindowAppMenuBridge::notice_action(int level) {
    const TimedStep step = open_timed_step();
    on_notice_action(app_, level);
}

void MenuWindowAppMenuBridge::notice_dismissed(int level) {
    const TimedStep step = open_timed_step();
    on_notice_dismiss(app_, level);
}

}  // namespace kvn
