// The menu window's header and notice callbacks: the app-menu button, part menus, the header
// buttons' own menus and commands, the notices' buttons.

#include <QQuickWindow>

#include <algorithm>
#include <array>
#include <string>

#include "app_menu/app_menu.h"
#include "app_menu/app_menu_bridge.h"
#include "menu_window/menu_window.h"
#include "log/timed_step.h"
#include "menus/menus.h"
#include "notices/level_notices.h"

namespace kvn {

namespace {

constexpr std::array<std::string_view, 7> known_command_ids = {"pin",   "settings",       "feedback", "open_folder",
                                                               "reset_position", "restart", "quit"};

// Level −1 becomes 0 and 2 stays 2. Without the test, the cast would turn −1 into the largest
// std::size_t.
std::size_t callback_level(std::int32_t level) {
    return level < 0 ? 0 : static_cast<std::size_t>(level);
}

}  // namespace

void AppMenu::app_button_clicked(double x, double y, double width, double height) {
    open_from_button(x, y, width, height);
}

void AppMenu::part_menu_requested(std::int32_t level, double x, double y, std::int32_t kind) {
    // The bounds are MenuPart's first and last values: kind 3 gives function_buttons, while −1 or
    // 5 falls back to title. A new enumerator past 4 needs the upper bound raised too.
    const auto part = kind >= 0 && kind <= 4 ? static_cast<MenuPart>(kind) : MenuPart::title;
    open_part_menu(level, part, std::nullopt, x, y);
}

void AppMenu::command_menu_requested(std::string_view id, std::int32_t level, double x, double y) {
    // The match is exact, and an id outside the list returns before any menu opens.
    if (std::ranges::find(known_command_ids, id) == known_command_ids.end()) return;
    open_part_menu(level, MenuPart::function_buttons, std::string(id), x, y);
}

void AppMenu::notice_action(std::int32_t level) {
    menus_.notices().run_notice_action(callback_level(level));
}

void AppMenu::notice_dismissed(std::int32_t level) {
    menus_.notices().dismiss_level_notice(callback_level(level));
}

void AppMenu::connect_menu_window(MenuWindow& menu_window) {
    // Connecting again replaces the bridge. Destroying the old one makes Qt drop its connections,
    // so a signal is not handled twice.
    menu_window_bridge_ = std::make_unique<MenuWindowAppMenuBridge>(*this);
    MenuWindowAppMenuBridge* bridge = menu_window_bridge_.get();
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
    // The model's signals stay connected without a window; only the closing along with it is left
    // out.
    if (!window) return;
    // The app menu belongs to the shown menu: it goes when the menu window goes.
    QObject::connect(window, &QWindow::visibleChanged, bridge, [this](bool visible) {
        // close() returns none when no app menu was open, so the open flag is cleared only after a
        // hide that really closed one. The bridge is the connection's context and belongs to this
        // object, which bounds the life of the captured pointer.
        if (visible || !close()) return;
        menus_.showing().set_app_menu_open(false);
    });
}

void MenuWindowAppMenuBridge::app_button(double x, double y, double width, double height) {
    // The step needs a name: it then lasts until the handler returns, where an unnamed result
    // would end at once.
    const TimedStep step = open_timed_step();
    app_menu_.app_button_clicked(x, y, width, height);
}

void MenuWindowAppMenuBridge::part_menu(int level, double x, double y, int kind) {
    const TimedStep step = open_timed_step();
    app_menu_.part_menu_requested(level, x, y, kind);
}

void MenuWindowAppMenuBridge::command_menu(const QString& id, int level, double x, double y) {
    const TimedStep step = open_timed_step();
    // The temporary string outlives the call but not the statement, so the handler may use its
    // view only during the call; command_menu_requested copies the id it passes on.
    app_menu_.command_menu_requested(id.toStdString(), level, x, y);
}

void MenuWindowAppMenuBridge::command(const QString& id) {
    const TimedStep step = open_timed_step();
    app_menu_.run_head_command(id.toStdString());
}

void MenuWindowAppMenuBridge::notice_action(int level) {
    const TimedStep step = open_timed_step();
    app_menu_.notice_action(level);
}

void MenuWindowAppMenuBridge::notice_dismissed(int level) {
    const TimedStep step = open_timed_step();
    app_menu_.notice_dismissed(level);
}

}  // namespace kvn
