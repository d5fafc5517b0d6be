#include "placement/menu_move.h"

#include <QQuickWindow>
#include <QTimer>

#include <algorithm>

#include "app/app_state.h"
#include "menu_window/menu_window.h"
#include "level_ui/level_arithmetic.h"
#include "globals/theme.h"
#include "globals/window_globals.h"
#include "log/log.h"
#include "linux/pointer_button.h"
#include "linux/qt_x11_link.h"
#include "state/places_file.h"
#include "placement/level_columns.h"
#include "placement/level_frames.h"
#include "placement/menu_place.h"
#include "placement/menu_window_place.h"
#include "placement/screen_monitors.h"

namespace kvn {

namespace {

struct MoveMonitor {
    PlaceMonitor monitor;
    float level_width = 0;
    float visible_height = 0;
};

// The monitor under the menu's top band and the menu's logical sizes.
std::optional<MoveMonitor> menu_move_monitor(const App& app, std::int32_t x, std::int32_t top) {
    const auto screens = screen_monitors();
    const auto link = qt_x11_link();
    const auto monitors = place_monitors(screens, link ? &*link : nullptr);
    std::vector<MonitorRect> rects;
    for (const auto& m : monitors) rects.push_back(m.rect);
    const auto& metrics = app.menu.metrics;
    const float width = app.menu.levels.empty() ? metrics.base_level_width : app.menu.levels.front().width;
    QQuickWindow* window = app.menu.menu_window ? app.menu.menu_window->window() : nullptr;
    const double scale = window ? window->devicePixelRatio() : 1.0;
    const auto index = monitor_index_for_rect(rects, {static_cast<double>(x), static_cast<double>(top), width * scale,
                                                      std::max(metrics.heading_height, 1.0f) * scale});
    if (!index) return std::nullopt;
    float height = window ? static_cast<float>(window->height()) : 0;
    if (app.menu.placement.content_height > 0) height = std::min(height, app.menu.placement.content_height);
    return MoveMonitor{monitors[*index], width, height};
}

double menu_move_scale(const App& app) {
    const QQuickWindow* window = app.menu.menu_window ? app.menu.menu_window->window() : nullptr;
    return window ? window->devicePixelRatio() : 1.0;
}

bool menu_move_transparent(const App& app) {
    if (!app.menu.menu_window || !app.menu.menu_window->globals()) return false;
    const auto& theme = app.menu.menu_window->globals()->theme;
    return theme && theme->transparent_window();
}

// The room the deeper levels may take on either side of the first level while dragged.
float menu_move_margin(const App& app) {
    const auto& levels = app.menu.levels;
    const float gap = app.menu.metrics.submenu_gap;
    if (levels.size() <= 1) return app.menu.metrics.base_level_width + gap;
    float room = 0;
    for (std::size_t i = 1; i < levels.size(); ++i) room += levels[i].width + gap;
    return room;
}

}  // namespace

void begin_user_move(App& app) {
    auto& placement = app.menu.placement;
    if (app.menu.activity.open_delay_timer) app.menu.activity.open_delay_timer->stop();
    placement.user_dragging = true;
    QQuickWindow* window = app.menu.menu_window ? app.menu.menu_window->window() : nullptr;
    if (!placement.menu_moving && !app.menu.levels.empty()) {
        const float margin = menu_move_margin(app);
        if (margin > 0 && menu_move_transparent(app)) {
            const float first_x = app.menu.levels.front().x;
            placement.drag_margin = margin;
            if (layout_level_columns(app) && window) window->requestUpdate();
            if (window) {
                const double scale = menu_move_scale(app);
                const auto [px, py] = toolkit_to_physical(window->screen(), window->x(), window->y());
                const std::int32_t x = level_round(px + (first_x - margin) * scale);
                const std::int32_t y = level_round(py);
                const int width = std::max(level_round(placement.window_width), 1);
                if (window->width() != width) window->resize(width, window->height());
                const auto [tx, ty] = physical_to_toolkit(window->screen(), x, y);
                window->setPosition(tx, ty);
                note_given_window_place(placement, x, y);
            }
        }
    }
    start_move_timer(app);
    if (window && !window->startSystemMove()) log_line("Verschieben nicht möglich: {}", "vom Fenstersystem abgelehnt");
}

void take_menu_window_move(App& app, std::int32_t x, std::int32_t y) {
    auto& placement = app.menu.placement;
    if (is_given_window_place(placement, x, y)) return;
    QQuickWindow* window = app.menu.menu_window ? app.menu.menu_window->window() : nullptr;
    const double scale = window ? window->devicePixelRatio() : 1.0;
    const double height = (window ? window->height() : 0) * scale;
    MenuPosition position;
    // The saved place is the first level's: deeper levels cascading left or the drag margin
    // put it to the right of the window's edge.
    const float first_x = app.menu.levels.empty() ? 0 : app.menu.levels.front().x;
    position.x = level_round(x + first_x * scale);
    position.y = y;
    position.points = true;
    if (const auto under = menu_move_monitor(app, position.x, y)) {
        const auto& rect = under->monitor.rect;
        if (y + height / 2 > rect.y + rect.height / 2) {
            position.from_bottom = true;
            position.y = static_cast<std::int32_t>(std::min<double>(y + height, 2147483647.0));
        }
    }
    placement.menu_position = position;
    placement.anchor_edge_y = position.y;
    placement.anchor_edge_kind = position.from_bottom ? AnchorKind::bottom : AnchorKind::top;
    relayout_level_columns(app);
    if (placement.drag_margin > 0 && window) window->requestUpdate();
    start_move_timer(app);
}

void start_move_timer(App& app) {
    auto& placement = app.menu.placement;
    placement.menu_moving = true;
    if (!placement.move_timer) {
        placement.move_timer = std::make_shared<QTimer>();
        placement.move_timer->setInterval(100);
        App* const owner = &app;  // the timer lives in the App it calls back into
        QObject::connect(placement.move_timer.get(), &QTimer::timeout, [owner] { finish_menu_move(*owner); });
    }
    placement.move_timer->start();
}

void finish_menu_move(App& app) {
    if (pointer_button_held()) return;
    auto& placement = app.menu.placement;
    if (placement.move_timer) placement.move_timer->stop();
    placement.menu_moving = false;
    if (placement.drag_margin > 0) end_drag_layout(app);
    if (!placement.menu_position) {
        place_menu_window(app);
        return;
    }
    auto& position = *placement.menu_position;
    if (const auto under = menu_move_monitor(app, position.x, position.y)) {
        position = snap_menu_position(position, under->monitor.work, under->monitor.scale, under->level_width,
                                      under->visible_height);
    }
    place_menu_window(app);
    if (placement.menu_position) store_menu_position(app, placement.position_key, placement.menu_position);
}

void reset_menu_position(App& app, bool menu_shown) {
    auto& placement = app.menu.placement;
    const std::optional<std::filesystem::path> target = menu_shown ? placement.position_key : std::nullopt;
    if (placement.move_timer) placement.move_timer->stop();
    placement.menu_moving = false;
    if (placement.drag_margin > 0) end_drag_layout(app);
    if (target == placement.position_key) {
        placement.menu_position.reset();
        placement.anchor_edge_kind = AnchorKind::unset;
    }
    store_menu_position(app, target, std::nullopt);
    if (menu_shown) app.menu.refit_menu_window();
}

void store_menu_position(App& app, const std::optional<std::filesystem::path>& menu_key,
                         const std::optional<MenuPosition>& position) {
    if (app.run.keys_mode || app.run.test_mode || app.run.places_path.empty()) return;
    queue_places_update(app.run.places_path,
                        [menu_key, position](Places& places) { set_menu_position_in_places(places, menu_key, position); });
}

}  // namespace kvn
