#include "placement/menu_window_place.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QRect>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "config/config.h"
#include "globals/theme.h"
#include "globals/window_globals.h"
#include "menu_window/menu_window.h"
#include "level_ui/level_arithmetic.h"
#include "level_ui/level_models.h"
#include "x11/qt_x11_link.h"
#include "levels/level_layout.h"
#include "levels/level_row.h"
#include "levels/relayout.h"
#include "placement/level_columns.h"
#include "placement/placement.h"
#include "placement/menu_place.h"
#include "placement/menu_size.h"
#include "levels/levels.h"
#include "placement/placement.h"
#include "run/run_state.h"
#include "placement/screen_monitors.h"

namespace kvn {

namespace {

void window_place_retry(Levels& menu, Placement& placement, int attempt) {
    if (attempt > 4 || !QCoreApplication::instance()) return;
    QTimer::singleShot(10, &menu.post_target(), [placed = &placement, attempt] { placed->place_menu_window(attempt + 1); });
}

float window_place_first_level_height(const Levels& menu, const PlacementState& placement) {
    if (menu.empty()) return 0;
    return std::min(level_content_height(menu, 0, menu.at(0)), placement.max_level_height);
}

}  // namespace

bool move_menu_window_x11(QWindow* window, std::int32_t x, std::int32_t y, double scale, float width,
                          float height, WrittenSizeHints* written) {
    if (!window || window->devicePixelRatio() != scale || x < 0 || y < 0) return false;
    if (!qt_uses_x11()) return false;
    const auto link = qt_x11_link();
    if (!link) return false;
    const auto w = static_cast<std::uint32_t>(std::max(level_round(width * scale), 1));
    const auto h = static_cast<std::uint32_t>(std::max(level_round(height * scale), 1));
    return configure_window_x11(*link, static_cast<std::uint32_t>(window->winId()), x, y, w, h, written);
}

void note_given_window_place(PlacementState& placement, std::int32_t x, std::int32_t y) {
    placement.requested_window_place = std::pair{x, y};
    if (is_given_window_place(placement, x, y)) return;
    placement.given_window_places[placement.next_given_place] = std::pair{x, y};
    placement.next_given_place = (placement.next_given_place + 1) % placement.given_window_places.size();
}

bool is_given_window_place(const PlacementState& placement, std::int32_t x, std::int32_t y) {
    return std::ranges::find(placement.given_window_places, std::optional{std::pair{x, y}}) !=
           placement.given_window_places.end();
}

void Placement::take_open_point(bool at_pointer) {
    auto& point = state_.open_point;
    point.reset();
    if (!at_pointer || menu_.run().test_mode || !qt_uses_x11()) return;
    if (const auto link = qt_x11_link()) point = pointer_root_position(*link);
}

bool Placement::place_menu_window(int attempt) {
    auto& placement = state_;
    auto& metrics = menu_.metrics();
    if (placement.drag_margin > 0) return true;
    QQuickWindow* window = menu_.menu_window() ? menu_.menu_window()->window() : nullptr;
    if (!window || !window->handle()) {
        window_place_retry(menu_, *this, attempt);
        return true;
    }
    const Config& config = menu_config(menu_);
    const auto screens = screen_monitors();
    const auto link = qt_x11_link();

    MenuPlaceInput in;
    in.monitors = place_monitors(screens, link ? &*link : nullptr);
    QScreen* corner = link ? QGuiApplication::primaryScreen() : nullptr;
    in.corner_monitor = screen_monitor_index(screens, corner ? corner : window->screen());
    if (!in.corner_monitor && corner) in.corner_monitor = screen_monitor_index(screens, window->screen());
    in.window_scale = window->devicePixelRatio();
    in.saved = placement.menu_position;
    if (placement.open_point) in.pointer = placement.open_point;
    in.open_left = config.open_direction == OpenDirection::left;
    in.direction_when_moved = config.open_direction_when_moved;
    in.last_direction = placement.last_direction;
    in.widths = level_widths(menu_);
    in.first_level_height = window_place_first_level_height(menu_, state_);
    in.heading_height = metrics.heading_height;
    in.row_height = metrics.row_height;
    in.cascade = {metrics.base_level_width, metrics.overlap_offset, metrics.submenu_gap};
    float window_height = static_cast<float>(window->height());
    if (placement.content_height > 0) window_height = std::min(window_height, placement.content_height);

    const auto plan = plan_menu_place(in, window_height);
    if (!plan) {
        window_place_retry(menu_, *this, attempt);
        return true;
    }
    const double s = plan->scale;
    const bool fb = plan->bottom_anchored;
    const std::int32_t edge =
        anchored_edge(fb, placement.anchor_edge_kind, placement.anchor_edge_y, plan->y, window_height * s);

    // Automatic bars stand on the side the menu hangs from; where they move, the levels are
    // laid out again with them, which places the window once more.
    if (const auto& globals = menu_.menu_window() ? menu_.menu_window()->globals() : nullptr;
        globals && globals->menu_globals) {
        MenuGlobals& bars = *globals->menu_globals;
        const bool search_bottom = bar_at_bottom(config.search_bar_position, fb);
        const bool keys_bottom = bar_at_bottom(config.function_keys_position, fb);
        if (bars.search_bar_at_bottom() != search_bottom || bars.function_keys_at_bottom() != keys_bottom) {
            bars.set_search_bar_at_bottom(search_bottom);
            bars.set_function_keys_at_bottom(keys_bottom);
            if (!menu_.empty()) {
                relayout_levels(menu_);
                return false;
            }
        }
    }

    // A position from before the placement confirmed it is written back once as its own.
    if (placement.menu_position && !placement.menu_position->points) {
        placement.menu_position->points = true;
        store_menu_position(placement.position_key, placement.menu_position);
    }

    const auto work_height = static_cast<float>(plan->work.height / s);
    // A size an older position.toml kept becomes the menu_'s limits; the new limits lay the
    // menu_ out and place it again.
    if (take_pending_menu_size(work_height)) return false;

    // A work area of another height changes the levels' room: they are laid out again, and
    // that places the window once more.
    if (work_height != metrics.workarea_height) {
        metrics.workarea_height = work_height;
        if (!menu_.empty()) {
            relayout_levels(menu_);
            return false;
        }
    }

    const float available = menu_available_height(fb, edge, plan->work, s, metrics.heading_height);
    const float window_max = std::max(available, 6 * metrics.row_height);
    const float percent = static_cast<float>(std::clamp<std::uint32_t>(config.height_max_percent, 20, 100));
    const float max_level_height = std::max(metrics.workarea_height * percent / 100.0f, 6 * metrics.row_height);
    float content = level_content_extent(menu_, 0, 0, false, false, false);
    for (const auto& place : apply_level_anchors(fb, max_level_height, window_max))
        content = std::max(content, place.y + place.height);
    placement.content_height = content;
    const auto vertical = menu_vertical_place(fb, edge, plan->work, s, metrics.heading_height, metrics.row_height,
                                              content, plan->layout.window_x);

    placement.window_max_height = vertical.window_max_height;
    placement.span_left = plan->layout.span_left;
    placement.span_right = plan->layout.span_right;
    placement.last_direction = plan->opens_left;
    apply_level_columns(plan->layout.entries, in.widths);
    metrics.levels_from_bottom = fb;
    metrics.window_height = vertical.height;
    placement.anchor_edge_y = vertical.anchor_edge;
    placement.anchor_edge_kind = fb ? AnchorKind::bottom : AnchorKind::top;
    note_given_window_place(placement, vertical.x, vertical.y);
    ++placement.placements;

    const int width = std::max(level_round(placement.window_width), 1);
    const int height = std::max(level_round(vertical.height), 1);
    // The toolkit is always told the place too, even where the exact pixels go to the window
    // system directly: a window it maps at a place of its own choosing is left to the window
    // manager's placement, and its next resize would move the window back to the place it knew.
    const auto [x, y] = physical_to_toolkit(screens[plan->monitor].screen, vertical.x, vertical.y);
    const QRect wanted_rect(x, y, width, height);
    const bool toolkit_knew = window->geometry() == wanted_rect;
    if (!toolkit_knew && !menu_.run().test_mode)
        hold_screen_while_placed(*window, wanted_rect,
                                 {vertical.x, vertical.y, std::max(level_round(placement.window_width * s), 1),
                                  std::max(level_round(vertical.height * s), 1)});
    if (!toolkit_knew) window->setGeometry(x, y, width, height);
    if (!menu_.run().test_mode) {
        const PlacementState::ConfiguredPlace wanted{static_cast<std::uint64_t>(window->winId()), vertical.x, vertical.y,
                                                     s, placement.window_width, vertical.height};
        // Where the toolkit saw the window move or resize since, it is told again.
        if (!toolkit_knew || placement.configured_place != wanted) {
            placement.configured_place.reset();
            if (move_menu_window_x11(window, vertical.x, vertical.y, s, placement.window_width, vertical.height,
                                     &placement.written_hints))
                placement.configured_place = wanted;
        }
    }
    if (shape_) shape_->shape_menu_window();
    return true;
}

// Without a compositor the window manager's steps show one by one: its frame moved before the
// window's resize carries the old picture along (a level growing up from the screen's bottom
// shows carried to the new top). A window only moved, or keeping its top-left corner, keeps
// its picture where it belongs.
void Placement::hold_screen_while_placed(const QWindow& window, const QRect& to, const X11ShapeRect& to_pixels) {
    const QRect from = window.geometry();
    if (!window.isExposed() || from.topLeft() == to.topLeft() || from.size() == to.size()) return;
    const auto& globals = menu_.menu_window() ? menu_.menu_window()->globals() : nullptr;
    if (!globals || !globals->theme || globals->theme->compositor()) return;
    if (const auto link = qt_x11_link())
        screen_hold_.hold(*link, static_cast<std::uint32_t>(window.winId()), to_pixels, globals->theme->window_fill());
}

void Placement::sync_menu_window() {
    QQuickWindow* window = menu_.menu_window() ? menu_.menu_window()->window() : nullptr;
    if (!window) return;
    ++state_.window_syncs;
    MenuWindowModel& shown = menu_.menu_window()->model();
    shown.set_levels(&levels_model(menu_));
    const auto& metrics = menu_.metrics();
    const auto& placement = state_;
    const auto finite_or = [](float value, float fallback) { return std::isfinite(value) ? value : fallback; };
    const double width = std::max(1.0f, placement.window_width > 0 ? placement.window_width : metrics.base_level_width);
    const double height = std::max(1.0f, metrics.window_height > 0 ? metrics.window_height : metrics.workarea_height);
    shown.set_font_size(metrics.font_size);
    shown.set_row_height(metrics.row_height);
    shown.set_measure_row_height(metrics.row_height);
    shown.set_icon_size(metrics.icon_size);
    shown.set_from_bottom(metrics.levels_from_bottom);
    shown.set_max_level_height(finite_or(placement.max_level_height, static_cast<float>(height)));
    shown.set_active_level(static_cast<int>(menu_.active_level().value_or(0)));
    // Whole pixels, rounded as the window system is asked: the window's size bindings would
    // cut a fraction off, and its size limits would then shrink it below that size at the map.
    const int w = std::max(level_round(width), 1);
    const int h = std::max(level_round(height), 1);
    shown.set_window_width(w);
    shown.set_window_height(h);
    // The size bindings may have met the window's old limits first.
    if (window->width() != w || window->height() != h) window->resize(w, h);
}

}  // namespace kvn
