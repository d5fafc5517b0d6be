#include "app_menu/app_menu.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include "app_menu/app_menu_bridge.h"
#include "app_menu/app_menu_models.h"
#include "app_menu/app_menu_view.h"
#include "globals/window_globals.h"
#include "lib/path_key.h"
#include "dbus/tray_host_check.h"
#include "log/timed_step.h"
#include "menu_show/menu_show.h"
#include "menu_window/menu_window.h"
#include "menus/menus.h"
#include "placement/screen_monitors.h"
#include "run/run_state.h"

namespace kvn {

bool AppMenu::tray_host_registered() const {
    // A scripted run asks the desktop nothing: its pictures are the same everywhere.
    return !run_.test_mode && kvn::tray_host_registered().value_or(false);
}

AppMenu::AppMenu(RunState& run, Menus& menus)
    : run_(run), menus_(menus), view_(std::make_unique<AppMenuView>()),
      rows_model_(std::make_unique<AppMenuRowsModel>()) {
    view_->set_rows(rows_model_.get());
    // The toolkit moves a window off a monitor that goes keeping its size in pixels, which the
    // markup's unchanged size does not undo on a monitor of another scale: the next opening
    // makes the window anew.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::screenRemoved, this, [this] { screen_went_ = true; });
    connect(view_.get(), &AppMenuView::chosen, this, [this](int index) {
        const TimedStep step = open_timed_step();
        choose_row(index);
    });
    connect(view_.get(), &AppMenuView::context_requested, this, [this](int index, double x, double y) {
        const TimedStep step = open_timed_step();
        // The markup reports the toolkit's screen coordinates; requests are in physical pixels.
        const auto [px, py] = toolkit_to_physical(window_ ? window_->screen() : nullptr, x, y);
        open_row_context(index, px, py);
    });
    // The app menu opened from the menu closes with it and looks inactive while the menu does.
    connect(&menus, &Menus::app_menu_close_requested, this, [this] { (void)close(); });
    connect(&menus, &Menus::app_menu_inactive_changed, view_.get(), &AppMenuView::set_inactive);
}

AppMenu::~AppMenu() {
    // The window goes before the view and the rows it shows.
    root_ = WindowRoot();
}

std::optional<std::size_t> AppMenu::current_other_root() const {
    if (menus_.levels().empty() || !run_.raw_config) return std::nullopt;
    return other_root_index(*run_.raw_config, menus_.levels().at(0).path);
}

std::vector<AppCommand> AppMenu::head_commands() const {
    std::vector<AppCommand> commands;
    if (!run_.effective_config) return commands;
    for (const AppMenuItem& item : split_app_menu_commands(*run_.effective_config, current_other_root()).header) {
        auto id = app_menu_item_id(item);
        if (!id) continue;
        if (item.kind == AppMenuItem::Kind::pin_command) {
            commands.push_back({std::move(*id), std::nullopt});
        } else {
            commands.push_back({std::move(*id), item.request});
        }
    }
    return commands;
}

void AppMenu::run_head_command(std::string_view id) {
    for (const AppCommand& command : head_commands()) {
        if (command.id != id) continue;
        if (!command.request) {
            menus_.showing().toggle_pin();
        } else {
            Q_EMIT request_made(*command.request, RequestOrigin::app_menu);
        }
        return;
    }
}

bool AppMenu::open_from_header() {
    QQuickWindow* menu = menus_.levels().menu_window() ? menus_.levels().menu_window()->window() : nullptr;
    QQuickItem* button = menu ? menus_.levels().menu_window()->model().more_button() : nullptr;
    if (!button || !button->isVisible()) return false;
    const QPointF at = button->mapToScene(QPointF(0, 0));
    open_from_button(at.x(), at.y(), button->width(), button->height());
    return current().has_value();
}

}  // namespace kvn
