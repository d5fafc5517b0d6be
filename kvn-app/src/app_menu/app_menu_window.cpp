// The app menu's window: created once, kept hidden between showings; the button menu, the
// part menus and the header-button menu shown in it, placed, closed and chosen from.

#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <utility>
#include <vector>

#include "app_menu/app_menu.h"
#include "app_menu/app_menu_models.h"
#include "app_menu/app_menu_view.h"
#include "entry/menu_entry.h"
#include "globals/appearance.h"
#include "globals/look.h"
#include "globals/window_globals.h"
#include "x11/qt_x11_link.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "menu_show/menu_show.h"
#include "menu_window/menu_window.h"
#include "menus/menus.h"
#include "levels/menu_level.h"
#include "placement/menu_size.h"
#include "placement/other_windows.h"
#include "placement/screen_monitors.h"
#include "run/run_state.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

namespace {

constexpr int app_menu_place_attempts = 21;

const char* const app_menu_window_url = "qrc:/qt-project.org/imports/Korvelin/AppMenuWindow.qml";

QQuickWindow* app_menu_owner_window(const Levels& menus) {
    return menus.menu_window() ? menus.menu_window()->window() : nullptr;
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

// The menu window's scale and its screen position (0, 0 where the window system keeps it).
struct AppMenu::AnchorFrame {
    double scale = 1;
    double x = 0;
    double y = 0;
};

AppMenu::AnchorFrame AppMenu::anchor_frame() const {
    AnchorFrame frame;
    if (QQuickWindow* menu = app_menu_owner_window(menus_.levels())) {
        frame.scale = menu->devicePixelRatio() > 0 ? menu->devicePixelRatio() : 1.0;
        if (!qt_uses_wayland()) {
            std::tie(frame.x, frame.y) = toolkit_to_physical(menu->screen(), menu->x(), menu->y());
        }
    }
    return frame;
}

const Config& AppMenu::config() const {
    static const Config defaults = config_default_values();
    if (run_.effective_config) return *run_.effective_config;
    return run_.raw_config ? *run_.raw_config : defaults;
}

// The menu stops closing on its own while the app menu is open.
void AppMenu::show_request(const AppMenuRequest& request) {
    menus_.showing().set_app_menu_open(true);
    if (!show(request)) restore_menu();
}

void AppMenu::restore_menu() {
    menus_.showing().set_app_menu_open(false);
    menus_.showing().update_active_look();
    if (menus_.menu_shown()) menus_.showing().set_pointer_inside(menus_.showing().pointer_inside());
}

// In an engine of its own: the app menu keeps its own look.
bool AppMenu::create_window() {
    QQmlEngine::setObjectOwnership(view_.get(), QQmlEngine::CppOwnership);
    auto root = create_window_root(QUrl(QString::fromLatin1(app_menu_window_url)), ui_context(),
                                   {{QStringLiteral("view"), QVariant::fromValue<QObject*>(view_.get())}});
    if (!root) {
        log_line("Menü „{}“: {}", "Einstellungen und mehr", root.error());
        return false;
    }
    auto* window = qobject_cast<QQuickWindow*>(root->root());
    if (!window) {
        log_line("Menü „{}“: {}", "Einstellungen und mehr", "kein Fenster");
        return false;
    }
    root_ = std::move(*root);
    window_ = window;
    window->setTitle(QStringLiteral("Korvelin"));
    // Only a window that had the focus can lose it to a click elsewhere.
    connect(window, &QWindow::activeChanged, this, [this, window] {
        if (window->isActive()) {
            had_focus_ = true;
        } else if (had_focus_) {
            had_focus_ = false;
            const TimedStep step = open_timed_step();
            choose_row(-2);
        }
    });
    connect(window, &QWindow::xChanged, this, &AppMenu::follow_window_move);
    connect(window, &QWindow::yChanged, this, &AppMenu::follow_window_move);
    connect(view_.get(), &AppMenuView::highlighted_changed, this, [this] {
        const int shown = view_->highlighted();
        const auto& rows = rows_model_->rows();
        if (shown < 0 || static_cast<std::size_t>(shown) >= rows.size()) return;
        const auto item = static_cast<std::size_t>(rows[static_cast<std::size_t>(shown)].index);
        if (item < open_items_.size() && open_items_[item].kind == AppMenuItem::Kind::command &&
            open_items_[item].request.kind == InstanceRequest::Kind::settings)
            Q_EMIT settings_pointed();
    });
    return true;
}

void AppMenu::open_from_button(double x, double y, double width, double height, Clock::time_point now) {
    const auto dismissed = std::exchange(dismissed_at_, std::nullopt);
    // The click that took the focus from the app menu closed it: it does not open it again.
    if (dismissed && now - *dismissed < app_menu_reopen_pause) return;
    // A window manager may leave the focus with the open app menu on that click: it closes it
    // all the same, as Escape does, and the keyboard stays with the menu clicked.
    if (open_request_ && std::holds_alternative<ButtonMenuRequest>(*open_request_)) {
        choose_row(-1, now);
        return;
    }
    const AnchorFrame frame = anchor_frame();
    ButtonMenuRequest request{frame.x + x * frame.scale, frame.y + y * frame.scale, width * frame.scale,
                              height * frame.scale, current_other_root()};
    show_request(request);
}

void AppMenu::open_part_menu(std::int64_t level, MenuPart part, std::optional<std::string> command_id, double x,
                             double y) {
    if (!run_.header_footer_changes_allowed || config().settings_locked) return;
    const std::uint64_t index = level < 0 ? 0 : static_cast<std::uint64_t>(level);
    const AnchorFrame frame = anchor_frame();
    PartMenuRequest request;
    request.part = part;
    request.title_options_allowed = index == 0 && !current_other_root();
    request.size_reset_allowed = run_.size_drag_allowed;
    request.new_entries_allowed = index < menus_.levels().count() && !level_shows_archive(menus_.levels().at(index));
    request.level = index;
    request.command_id = std::move(command_id);
    request.x = frame.x + x * frame.scale;
    request.y = frame.y + y * frame.scale;
    show_request(request);
}

bool AppMenu::show(const AppMenuRequest& request) {
    if (screen_went_ && !(window_ && window_->isVisible())) {
        screen_went_ = false;
        window_ = nullptr;
        root_ = WindowRoot();
    }
    if (!window_ && !create_window()) return false;
    QQuickWindow* window = window_;
    const Config& config = this->config();
    if (const auto& globals = root_.globals()) {
        apply_window_look(*globals, config, config.appearance, false);
    }

    const PartMenuFacts facts{[this] { return tray_host_registered(); }};
    std::vector<AppMenuItem> items = app_menu_items(request, config, facts);
    // Nothing to offer: an open app menu stays as it is.
    if (items.empty()) return open_request_.has_value();
    std::vector<AppMenuRow> rows = app_menu_rows(request, items, config, menus_.showing().pinned(),
                                                 kvn::tr(ui_context(), txt::key_ctrl).toStdString());
    int separators = 0;
    for (const AppMenuRow& row : rows) separators += row.separator_before ? 1 : 0;
    rows_model_->set_rows(std::move(rows));
    // The window's width, which its placement needs, follows the whole new rows.
    QMetaObject::invokeMethod(window, "rows_ready");
    QStringList letters;
    if (std::holds_alternative<ButtonMenuRequest>(request)) {
        for (const AppMenuItem& item : items) letters.push_back(QString::fromStdString(std::string(app_menu_item_letter(item))));
    }
    view_->set_letters(letters);
    view_->set_offers_settings(app_menu_offers_settings(items));
    view_->set_separator_count(separators);
    view_->set_highlighted(-1);

    const AnchorFrame frame = anchor_frame();
    const bool right_to_left = root_.globals() && root_.globals()->look->right_to_left;
    const WindowPoint place = app_menu_position(request, app_menu_workarea(request), window->width(),
                                                window->height(), frame.scale, right_to_left);

    // A header-button menu replaces the open button menu in the same window.
    if (std::holds_alternative<HeaderButtonMenuRequest>(request)) {
        open_request_.reset();
        open_items_.clear();
    } else {
        (void)close();
    }
    open_request_ = request;
    open_items_ = std::move(items);

    if (QQuickWindow* menu = app_menu_owner_window(menus_.levels())) window->setTransientParent(menu);
    const auto [x, y] = physical_to_toolkit(window->screen(), place.x, place.y);
    given_place_ = QPoint(x, y);
    place_retold_ = false;
    window->setPosition(x, y);
    // Kept between openings: made anew when a compositor came or went since, or its corners
    // would show black (or the server compose an opaque window at every frame).
    if (!window->isVisible() && root_.globals()) {
        create_menu_native_window(*window, window_wants_transparency(*root_.globals()));
        theme_follows_native_window(*window, *root_.globals());
    }
    window->show();
    if (!window->isVisible()) {
        log_line("Menü „{}“ konnte nicht angezeigt werden: {}", "Einstellungen und mehr", "das Fenstersystem zeigt es nicht");
        open_request_.reset();
        open_items_.clear();
        return false;
    }
    place_app_menu_window(window, place, 0);
    return true;
}

// A window manager taking the shown window into a frame can leave the toolkit believing a
// wrong place, through which a secondary click's pointer and accessibility are mapped. Only
// the program moves the app menu, so the toolkit is told the given place again.
void AppMenu::follow_window_move() {
    if (!window_ || !open_request_ || !given_place_ || place_retold_ || qt_uses_wayland()) return;
    if (!window_->isVisible() || window_->position() == *given_place_) return;
    place_retold_ = true;
    window_->setGeometry(QRect(*given_place_, window_->size()));
}

std::optional<ClosedAppMenu> AppMenu::close() {
    std::optional<ClosedAppMenu> closed;
    if (open_request_) closed = ClosedAppMenu{std::move(*open_request_), std::move(open_items_)};
    open_request_.reset();
    open_items_.clear();
    // Hiding takes the focus away: that is no dismissal of a menu that is already closed.
    had_focus_ = false;
    if (window_) window_->hide();
    return closed;
}

void AppMenu::choose_row(std::int32_t index, Clock::time_point now) {
    auto closed = close();
    if (!closed) return;
    if (index == -2 && std::holds_alternative<ButtonMenuRequest>(closed->request)) dismissed_at_ = now;
    std::optional<AppMenuItem> item;
    if (index >= 0 && static_cast<std::size_t>(index) < closed->items.size()) {
        item = closed->items[static_cast<std::size_t>(index)];
    }
    QTimer::singleShot(0, this, [this, request = std::move(closed->request), item = std::move(item), index] {
        const TimedStep step = open_timed_step();
        run_chosen(request, item, index);
    });
}

// After the app menu closed: restores the menu and runs the choice.
void AppMenu::run_chosen(const AppMenuRequest& request, const std::optional<AppMenuItem>& item, std::int32_t index) {
    const bool shown = menus_.menu_shown();
    restore_menu();
    // Escape leaves the focus where it was; a dismissal may have taken it from the menu too.
    if (shown && !item && index != -1 && !menus_.showing().has_focus()) menus_.showing().on_focus_lost(false);
    if (!item) return;
    using ItemKind = AppMenuItem::Kind;
    if (item->kind == ItemKind::pin_command) {
        menus_.showing().toggle_pin();
    } else if (item->kind == ItemKind::command) {
        if (item->request.kind == InstanceRequest::Kind::menu) {
            // The row is offered in an additional menu: it takes the main menu there.
            if (shown && !current_other_root()) {
                menus_.close_menu();
            } else {
                menus_.showing().open_main_menu_instead(Clock::now());
            }
        } else {
            Q_EMIT request_made(item->request, RequestOrigin::app_menu);
        }
    } else if (item->kind == ItemKind::reset_size) {
        menus_.placement().apply_menu_width_setting(true);
        menus_.placement().apply_menu_width_setting(false);
    } else {
        const auto* part = std::get_if<PartMenuRequest>(&request);
        Q_EMIT part_action_chosen(*item, part ? static_cast<std::size_t>(part->level) : 0);
    }
}

void AppMenu::open_row_context(std::int32_t index, double x, double y) {
    if (!open_request_ || !std::holds_alternative<ButtonMenuRequest>(*open_request_)) return;
    if (index < 0 || static_cast<std::size_t>(index) >= open_items_.size()) return;
    auto id = app_menu_item_id(open_items_[static_cast<std::size_t>(index)]);
    if (!id) return;
    QTimer::singleShot(0, this, [this, request = HeaderButtonMenuRequest{x, y, std::move(*id)}] {
        const TimedStep step = open_timed_step();
        if (!run_.header_footer_changes_allowed || config().settings_locked) return;
        (void)show(request);
    });
}

std::optional<std::pair<AppMenuRequest, QQuickWindow*>> AppMenu::current() const {
    if (!open_request_ || !window_) return std::nullopt;
    return std::pair<AppMenuRequest, QQuickWindow*>{*open_request_, window_};
}

QQuickWindow* AppMenu::shown_window() const {
    return open_request_ && window_ && window_->isVisible() ? window_.data() : nullptr;
}

}  // namespace kvn
