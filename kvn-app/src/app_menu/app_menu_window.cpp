#include "app_menu/app_menu_window.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <utility>

#include "app_menu/app_menu_bridge.h"
#include "app/app_state.h"
#include "menu_window/menu_window.h"
#include "entry/menu_entry.h"
#include "menu_fade/menu_fade.h"
#include "globals/appearance.h"
#include "globals/look.h"
#include "globals/window_globals.h"
#include "instance/instance_run.h"
#include "linux/qt_x11_link.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "placement/other_windows.h"
#include "placement/screen_monitors.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

namespace {

constexpr int app_menu_place_attempts = 21;

const char* const app_menu_window_url = "qrc:/qt-project.org/imports/Korvelin/AppMenuWindow.qml";

QQuickWindow* app_menu_owner_window(const App& app) {
    return app.menu.menu_window ? app.menu.menu_window->window() : nullptr;
}

bool app_menu_menu_shown(const App& app) {
    return app.hooks.menu_shown && app.hooks.menu_shown();
}

// The menu window's scale and its screen position (0, 0 where the window system keeps it).
struct AppMenuAnchorFrame {
    double scale = 1;
    double x = 0;
    double y = 0;
};

AppMenuAnchorFrame app_menu_anchor_frame(const App& app) {
    AppMenuAnchorFrame frame;
    if (QQuickWindow* menu = app_menu_owner_window(app)) {
        frame.scale = menu->devicePixelRatio() > 0 ? menu->devicePixelRatio() : 1.0;
        if (!qt_uses_wayland()) {
            std::tie(frame.x, frame.y) = toolkit_to_physical(menu->screen(), menu->x(), menu->y());
        }
    }
    return frame;
}

const Config& app_menu_config(const App& app) {
    static const Config defaults = config_default_values();
    if (app.run.effective_config) return *app.run.effective_config;
    return app.run.raw_config ? *app.run.raw_config : defaults;
}

// The menu stops closing on its own while the app menu is open.
void begin_app_menu_request(App& app) {
    AppMenuState& state = app_menu_state(app);
    if (state.hooks.stop_menu_timers) state.hooks.stop_menu_timers();
    app.menu.look.app_menu_open = true;
}

void restore_menu_after_app_menu(App& app) {
    app.menu.look.app_menu_open = false;
    update_active_look(app.menu);
    AppMenuState& state = app_menu_state(app);
    if (app_menu_menu_shown(app) && state.hooks.restore_pointer_state) state.hooks.restore_pointer_state();
}

void show_app_menu_request(App& app, const AppMenuRequest& request) {
    begin_app_menu_request(app);
    if (!build_app_menu_window(app, request)) restore_menu_after_app_menu(app);
}

// In an engine of its own: the app menu keeps its own look.
bool create_app_menu_window(App& app, AppMenuState& state) {
    auto root = create_window_root(QUrl(QString::fromLatin1(app_menu_window_url)), ui_context());
    if (!root) {
        log_line("Menü „{}“: {}", "Einstellungen und mehr", root.error());
        return false;
    }
    auto* window = qobject_cast<QQuickWindow*>(root->root());
    if (!window) {
        log_line("Menü „{}“: {}", "Einstellungen und mehr", "kein Fenster");
        return false;
    }
    state.root = std::move(*root);
    state.window = window;
    state.rows_model = std::make_unique<AppMenuRowsModel>();
    auto* bridge = new AppMenuBridge(app);
    bridge->setParent(window);
    window->setTitle(QStringLiteral("Korvelin"));
    window->setProperty("rows", QVariant::fromValue<QObject*>(state.rows_model.get()));
    window->setProperty("keys", QVariant::fromValue<QObject*>(bridge));
    QObject::connect(window, SIGNAL(chosen(int)), bridge, SLOT(chosen(int)));
    QObject::connect(window, SIGNAL(context(int, double, double)), bridge, SLOT(context(int, double, double)));
    // Only a window that had the focus can lose it to a click elsewhere.
    QObject::connect(window, &QWindow::activeChanged, bridge, [&app, window] {
        AppMenuState& current = app_menu_state(app);
        if (window->isActive()) {
            current.had_focus = true;
        } else if (current.had_focus) {
            current.had_focus = false;
            const TimedStep step = open_timed_step();
            choose_app_menu_row(app, -2);
        }
    });
    return true;
}

std::optional<WorkArea> app_menu_workarea(const AppMenuRequest& request) {
    const auto [x, y] = std::visit(
        [](const auto& r) -> std::pair<double, double> {
            if constexpr (std::is_same_v<std::decay_t<decltype(r)>, ButtonMenuRequest>) {
                return {r.x, r.y + r.height};
            } else {
                return {r.x, r.y};
            }
        },
        request);
    return workarea_at_point(x, y);
}

// Applied once the native window exists; the window manager is then asked to activate it,
// so the keys reach it and a click elsewhere dismisses it.
void place_app_menu_window(QPointer<QQuickWindow> window, WindowPoint place, int attempt) {
    if (!window) return;
    if (!window->handle() && attempt + 1 < app_menu_place_attempts) {
        QTimer::singleShot(0, window, [window, place, attempt] { place_app_menu_window(window, place, attempt + 1); });
        return;
    }
    const auto [x, y] = physical_to_toolkit(window->screen(), place.x, place.y);
    window->setPosition(x, y);
    window->requestActivate();
}

}  // namespace

AppMenuState::AppMenuState() = default;

AppMenuState::~AppMenuState() {
    // The window goes before the model it shows.
    root = WindowRoot();
}

AppMenuState& app_menu_state(App& app) {
    if (!app.app_menu) app.app_menu = std::make_shared<AppMenuState>();
    return *app.app_menu;
}

bool AppMenuBridge::key_pressed(const QString& text) {
    const TimedStep step = open_timed_step();
    return on_app_menu_letter_key(app_, text.toStdString());
}

void AppMenuBridge::chosen(int index) {
    const TimedStep step = open_timed_step();
    choose_app_menu_row(app_, index);
}

void AppMenuBridge::context(int index, double x, double y) {
    const TimedStep step = open_timed_step();
    // The markup reports the toolkit's screen coordinates; requests are in physical pixels.
    QWindow* window = app_menu_state(app_).window;
    const auto [px, py] = toolkit_to_physical(window ? window->screen() : nullptr, x, y);
    on_app_menu_row_context(app_, index, px, py);
}

void open_app_menu_from_button(App& app, double x, double y, double width, double height) {
    open_app_menu_from_button(app, x, y, width, height, std::chrono::steady_clock::now());
}

void open_app_menu_from_button(App& app, double x, double y, double width, double height,
                               std::chrono::steady_clock::time_point now) {
    AppMenuState& state = app_menu_state(app);
    const auto dismissed = std::exchange(state.dismissed_at, std::nullopt);
    // The click that took the focus from the app menu closed it: it does not open it again.
    if (dismissed && now - *dismissed < app_menu_reopen_pause) return;
    const AppMenuAnchorFrame frame = app_menu_anchor_frame(app);
    ButtonMenuRequest request{frame.x + x * frame.scale, frame.y + y * frame.scale, width * frame.scale,
                              height * frame.scale, current_other_root(app)};
    show_app_menu_request(app, request);
}

void open_part_menu(App& app, std::int64_t level, MenuPart part, std::optional<std::string> command_id, double x,
                    double y) {
    if (!app.run.header_footer_changes_allowed || app_menu_config(app).settings_locked) return;
    const std::uint64_t index = level < 0 ? 0 : static_cast<std::uint64_t>(level);
    const AppMenuAnchorFrame frame = app_menu_anchor_frame(app);
    PartMenuRequest request;
    request.part = part;
    request.title_options_allowed = index == 0 && !current_other_root(app);
    request.size_reset_allowed = app.run.size_drag_allowed;
    request.new_entries_allowed = index < app.menu.levels.size() && !split_zip_path(app.menu.levels[index].path);
    request.level = index;
    request.command_id = std::move(command_id);
    request.x = frame.x + x * frame.scale;
    request.y = frame.y + y * frame.scale;
    show_app_menu_request(app, request);
}

bool build_app_menu_window(App& app, const AppMenuRequest& request) {
    AppMenuState& state = app_menu_state(app);
    if (!state.window && !create_app_menu_window(app, state)) return false;
    QQuickWindow* window = state.window;
    const Config& config = app_menu_config(app);
    if (const auto& globals = state.root.globals()) {
        apply_window_look(*globals, config, config.appearance, false);
    }

    PartMenuFacts facts{state.hooks.tray_host_registered};
    std::vector<AppMenuItem> items = app_menu_items(request, config, facts);
    std::vector<AppMenuRow> rows = app_menu_rows(request, items, config, app.menu.look.pinned,
                                                 tr(ui_context(), txt::key_ctrl).toStdString());
    int separators = 0;
    for (const AppMenuRow& row : rows) separators += row.separator_before ? 1 : 0;
    state.rows_model->set_rows(std::move(rows));
    window->setProperty("separator_count", separators);
    window->setProperty("highlighted", -1);

    const AppMenuAnchorFrame frame = app_menu_anchor_frame(app);
    const bool right_to_left = state.root.globals() && state.root.globals()->look->right_to_left;
    const WindowPoint place = app_menu_position(request, app_menu_workarea(request), window->width(),
                                                window->height(), frame.scale, right_to_left);

    // A header-button menu replaces the open button menu in the same window.
    if (std::holds_alternative<HeaderButtonMenuRequest>(request)) {
        state.open_request.reset();
        state.open_items.clear();
    } else {
        (void)close_app_menu(app);
    }
    state.open_request = request;
    state.open_items = std::move(items);

    if (QQuickWindow* menu = app_menu_owner_window(app)) window->setTransientParent(menu);
    const auto [x, y] = physical_to_toolkit(window->screen(), place.x, place.y);
    window->setPosition(x, y);
    window->show();
    if (!window->isVisible()) {
        log_line("Menü „{}“ konnte nicht angezeigt werden: {}", "Einstellungen und mehr", "das Fenstersystem zeigt es nicht");
        state.open_request.reset();
        state.open_items.clear();
        return false;
    }
    place_app_menu_window(window, place, 0);
    return true;
}

std::optional<ClosedAppMenu> close_app_menu(App& app) {
    AppMenuState& state = app_menu_state(app);
    std::optional<ClosedAppMenu> closed;
    if (state.open_request) closed = ClosedAppMenu{std::move(*state.open_request), std::move(state.open_items)};
    state.open_request.reset();
    state.open_items.clear();
    // Hiding takes the focus away: that is no dismissal of a menu that is already closed.
    state.had_focus = false;
    if (state.window) state.window->hide();
    return closed;
}

void choose_app_menu_row(App& app, std::int32_t index) {
    choose_app_menu_row(app, index, std::chrono::steady_clock::now());
}

void choose_app_menu_row(App& app, std::int32_t index, std::chrono::steady_clock::time_point now) {
    auto closed = close_app_menu(app);
    if (!closed) return;
    AppMenuState& state = app_menu_state(app);
    if (index == -2 && std::holds_alternative<ButtonMenuRequest>(closed->request)) state.dismissed_at = now;
    std::optional<AppMenuItem> item;
    if (index >= 0 && static_cast<std::size_t>(index) < closed->items.size()) {
        item = closed->items[static_cast<std::size_t>(index)];
    }
    QObject* context = state.window ? static_cast<QObject*>(state.window) : QCoreApplication::instance();
    QTimer::singleShot(0, context, [&app, request = std::move(closed->request), item = std::move(item), index] {
        const TimedStep step = open_timed_step();
        run_chosen_app_menu_item(app, request, item, index);
    });
}

void run_chosen_app_menu_item(App& app, const AppMenuRequest& request, const std::optional<AppMenuItem>& item,
                              std::int32_t index) {
    AppMenuState& state = app_menu_state(app);
    const bool menu_shown = app_menu_menu_shown(app);
    restore_menu_after_app_menu(app);
    // Escape leaves the focus where it was; a dismissal may have taken it from the menu too.
    if (menu_shown && !item && index != -1 && state.hooks.menu_has_focus && !state.hooks.menu_has_focus()) {
        if (state.hooks.on_focus_lost) state.hooks.on_focus_lost();
    }
    if (!item) return;
    using ItemKind = AppMenuItem::Kind;
    if (item->kind == ItemKind::pin_command) {
        if (state.hooks.toggle_pin) state.hooks.toggle_pin();
    } else if (item->kind == ItemKind::command) {
        if (item->request.kind == InstanceRequest::Kind::menu) {
            if (menu_shown) {
                if (app.hooks.close_menu) app.hooks.close_menu();
            } else if (app.hooks.open_main_menu) {
                app.hooks.open_main_menu(std::chrono::steady_clock::now());
            }
        } else {
            run_instance_request(app, item->request, RequestOrigin::app_menu);
        }
    } else if (state.hooks.run_app_menu_action) {
        const auto* part = std::get_if<PartMenuRequest>(&request);
        state.hooks.run_app_menu_action(*item, part ? static_cast<std::size_t>(part->level) : 0);
    }
}

bool on_app_menu_letter_key(App& app, std::string_view text) {
    AppMenuState& state = app_menu_state(app);
    if (!state.open_request || !std::holds_alternative<ButtonMenuRequest>(*state.open_request)) return false;
    const auto row = app_menu_letter_row(state.open_items, text);
    if (!row) return false;
    choose_app_menu_row(app, static_cast<std::int32_t>(*row));
    return true;
}

void on_app_menu_row_context(App& app, std::int32_t index, double x, double y) {
    AppMenuState& state = app_menu_state(app);
    if (!state.open_request || !std::holds_alternative<ButtonMenuRequest>(*state.open_request)) return;
    if (index < 0 || static_cast<std::size_t>(index) >= state.open_items.size()) return;
    auto id = app_menu_item_id(state.open_items[static_cast<std::size_t>(index)]);
    if (!id) return;
    QObject* context = state.window ? static_cast<QObject*>(state.window) : QCoreApplication::instance();
    QTimer::singleShot(0, context, [&app, request = HeaderButtonMenuRequest{x, y, std::move(*id)}] {
        const TimedStep step = open_timed_step();
        if (!app.run.header_footer_changes_allowed || app_menu_config(app).settings_locked) return;
        (void)build_app_menu_window(app, request);
    });
}

std::optional<std::pair<AppMenuRequest, QQuickWindow*>> current_app_menu(App& app) {
    AppMenuState& state = app_menu_state(app);
    if (!state.open_request || !state.window) return std::nullopt;
    return std::pair<AppMenuRequest, QQuickWindow*>{*state.open_request, state.window};
}

}  // namespace kvn
