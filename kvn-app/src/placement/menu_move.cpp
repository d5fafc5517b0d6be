#include "placement/placement.h"

#include <QQuickWindow>
#include <QTimer>

#include <algorithm>

#include "globals/theme.h"
#include "globals/window_globals.h"
#include "level_ui/level_arithmetic.h"
#include "x11/pointer_button.h"
#include "x11/qt_x11_link.h"
#include "log/log.h"
#include "menu_window/menu_window.h"
#include "placement/level_columns.h"
#include "level_ui/level_frames.h"
#include "placement/menu_place.h"
#include "placement/menu_window_place.h"
#include "levels/levels.h"
#include "placement/placement.h"
#include "placement/screen_monitors.h"
#include "run/run_state.h"
#include "state/places_file.h"

namespace kvn {

namespace {

struct MoveMonitor {
    PlaceMonitor monitor;
    float level_width = 0;
    float visible_height = 0;
};

// The monitor under the menu's top band and the menu's logical sizes.
std::optional<MoveMonitor> menu_move_monitor(const Levels& menu, const PlacementState& placement, std::int32_t x, std::int32_t top) {
    const auto screens = screen_monitors();
    const auto link = qt_x11_link();
    const auto monitors = place_monitors(screens, link ? &*link : nullptr);
    std::vector<MonitorRect> rects;
    for (const auto& m : monitors) rects.push_back(m.rect);
    const auto& metrics = menu.metrics();
    const float width = menu.empty() ? metrics.base_level_width : menu.at(0).width;
    QQuickWindow* window = menu.menu_window() ? menu.menu_window()->window() : nullptr;
    const double scale = window ? window->devicePixelRatio() : 1.0;
    const auto index = monitor_index_for_rect(rects, {static_cast<double>(x), static_cast<double>(top), width * scale,
                                                      std::max(metrics.heading_height, 1.0f) * scale});
    if (!index) return std::nullopt;
    float height = window ? static_cast<float>(window->height()) : 0;
    if (placement.content_height > 0) height = std::min(height, placement.content_height);
    return MoveMonitor{monitors[*index], width, height};
}

double menu_move_scale(const Levels& menu) {
    const QQuickWindow* window = menu.menu_window() ? menu.menu_window()->window() : nullptr;
    return window ? window->devicePixelRatio() : 1.0;
}

bool menu_move_transparent(const Levels& menu) {
    if (!menu.menu_window() || !menu.menu_window()->globals()) return false;
    const auto& theme = menu.menu_window()->globals()->theme;
    return theme && theme->transparent_window();
}

// The room the deeper levels may take on either side of the first level while dragged.
float menu_move_margin(const Levels& menu) {
    const auto& levels = menu.shown();
    const float gap = menu.metrics().submenu_gap;
    if (levels.size() <= 1) return menu.metrics().base_level_width + gap;
    float room = 0;
    for (std::size_t i = 1; i < levels.size(); ++i) room += levels[i].width + gap;
    return room;
}

}  // namespace

void Placement::begin_user_move() {
    auto& placement = state_;
    if (menu_.activity().open_delay_timer) menu_.activity().open_delay_timer->stop();
    placement.user_dragging = true;
    QQuickWindow* window = menu_.menu_window() ? menu_.menu_window()->window() : nullptr;
    if (!placement.menu_moving && !menu_.empty()) {
        const float margin = menu_move_margin(menu_);
        if (margin > 0 && menu_move_transparent(menu_)) {
            const float first_x = menu_.at(0).x;
            placement.drag_margin = margin;
            if (layout_level_columns() && window) window->requestUpdate();
            if (window) {
                const double scale = menu_move_scale(menu_);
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
    start_move_timer();
    if (window && !window->startSystemMove()) log_line("Verschieben nicht möglich: {}", "vom Fenstersystem abgelehnt");
}

void Placement::take_menu_window_move(std::int32_t x, std::int32_t y) {
    auto& placement = state_;
    if (is_given_window_place(placement, x, y)) return;
    QQuickWindow* window = menu_.menu_window() ? menu_.menu_window()->window() : nullptr;
    const double scale = window ? window->devicePixelRatio() : 1.0;
    const double height = (window ? window->height() : 0) * scale;
    MenuPosition position;
    // The saved place is the first level's: deeper levels cascading left or the drag margin
    // put it to the right of the window's edge.
    const float first_x = menu_.empty() ? 0 : menu_.at(0).x;
    position.x = level_round(x + first_x * scale);
    position.y = y;
    position.points = true;
    if (const auto under = menu_move_monitor(menu_, state_, position.x, y)) {
        const auto& rect = under->monitor.rect;
        if (y + height / 2 > rect.y + rect.height / 2) {
            position.from_bottom = true;
            position.y = static_cast<std::int32_t>(std::min<double>(y + height, 2147483647.0));
        }
    }
    placement.menu_position = position;
    placement.open_point.reset();
    placement.anchor_edge_y = position.y;
    placement.anchor_edge_kind = position.from_bottom ? AnchorKind::bottom : AnchorKind::top;
    relayout_level_columns();
    if (placement.drag_margin > 0 && window) window->requestUpdate();
    start_move_timer();
}

void Placement::start_move_timer() {
    auto& placement = state_;
    placement.menu_moving = true;
    if (!placement.move_timer) {
        placement.move_timer = std::make_shared<QTimer>();
        placement.move_timer->setInterval(100);
        // The timer lives in the menu_ it calls back into.
        QObject::connect(placement.move_timer.get(), &QTimer::timeout, [this] { finish_menu_move(); });
    }
    placement.move_timer->start();
}

void Placement::finish_menu_move() {
    if (pointer_button_held()) return;
    auto& placement = state_;
    if (placement.move_timer) placement.move_timer->stop();
    placement.menu_moving = false;
    if (placement.drag_margin > 0) end_drag_layout();
    // Synced: let go in the screen's lower half the levels anchor at the bottom, and a window
    // keeping the old anchor draws its sub-levels apart from their rows.
    if (!placement.menu_position) {
        if (place_menu_window()) sync_menu_window();
        return;
    }
    auto& position = *placement.menu_position;
    if (const auto under = menu_move_monitor(menu_, state_, position.x, position.y)) {
        position = snap_menu_position(position, under->monitor.work, under->monitor.scale, under->level_width,
                                      under->visible_height);
    }
    if (place_menu_window()) sync_menu_window();
    if (placement.menu_position) store_menu_position(placement.position_key, placement.menu_position);
}

void Placement::reset_menu_position(bool menu_shown) {
    auto& placement = state_;
    const std::optional<std::filesystem::path> target = menu_shown ? placement.position_key : std::nullopt;
    if (placement.move_timer) placement.move_timer->stop();
    placement.menu_moving = false;
    if (placement.drag_margin > 0) end_drag_layout();
    if (target == placement.position_key) {
        placement.menu_position.reset();
        placement.anchor_edge_kind = AnchorKind::unset;
    }
    store_menu_position(target, std::nullopt);
    if (menu_shown) Q_EMIT menu_.level_signals().refit_menu_window();
}

void Placement::store_menu_position(const std::optional<std::filesystem::path>& menu_key,
                         const std::optional<MenuPosition>& position) {
    if (menu_.run().keys_mode || menu_.run().test_mode || menu_.run().places_path.empty()) return;
    queue_places_update(menu_.run().places_path,
                        [menu_key, position](Places& places) { set_menu_position_in_places(places, menu_key, position); });
}

}  // namespace kvn
