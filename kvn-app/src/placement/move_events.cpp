#include "placement/move_events.h"

#include <QQuickWindow>

#include <algorithm>
#include <cmath>

#include "app/app_state.h"
#include "menu_window/menu_window.h"
#include "linux/pointer_button.h"
#include "levels/level_layout.h"
#include "levels/level_row.h"
#include "levels/line_layout.h"
#include "placement/menu_move.h"
#include "placement/menu_window_place.h"
#include "placement/screen_monitors.h"

namespace kvn {

std::optional<QPointF> keyboard_row_point(const App& app) {
    const auto active = app.menu.active_level;
    if (!active || *active >= app.menu.levels.size()) return std::nullopt;
    const std::size_t index = *active;
    const MenuLevel& level = app.menu.levels[index];
    if (level.selected_row < 0 || !level.layout) return std::nullopt;
    const auto place = row_line_place(level, level.selected_row);
    if (!place) return std::nullopt;
    const auto line = line_of_level(level.layout->layout, place->line);
    if (!line) return std::nullopt;
    const auto& m = app.menu.metrics;
    const bool root = index == 0;
    const bool search_row = level_shows_search_row(level);
    float height = level_content_height(app, index, level);
    if (m.window_level_height > 0) height = std::min(height, m.window_level_height);
    const float top = m.levels_from_bottom ? m.window_height - level.anchor_y - height : level.anchor_y;
    const float offset =
        index < app.menu.top_offsets.size() ? app.menu.top_offsets[index] : level_top_offset(app, root, search_row);
    // Lines scrolled out of view above.
    float scrolled = 0;
    if (const auto first = line_of_level(level.layout->layout, level.shown_first_line)) scrolled = first->y;
    const float cell = level.width / static_cast<float>(std::max<std::uint32_t>(line->count, 1));
    const float column = static_cast<float>(std::min<std::uint32_t>(place->column, std::max(line->count, 1u) - 1));
    return QPointF(level.x + cell * (column + 0.5f), top + offset + line->y - scrolled + line->height / 2);
}

std::optional<QPoint> given_window_position(const App& app) {
    const auto& given = app.menu.placement.requested_window_place;
    QQuickWindow* window = app.menu.menu_window ? app.menu.menu_window->window() : nullptr;
    if (!given || !window) return std::nullopt;
    const auto [x, y] = physical_to_toolkit(window->screen(), given->first, given->second);
    return QPoint(x, y);
}

void follow_user_window_move(App& app, QPoint position) {
    QQuickWindow* window = app.menu.menu_window ? app.menu.menu_window->window() : nullptr;
    if (!window) return;
    // Without a drag of the user's and no button held, the report is a late one of the
    // program's own placing.
    if (!app.menu.placement.user_dragging && !pointer_button_held()) return;
    const auto [x, y] = toolkit_to_physical(window->screen(), position.x(), position.y());
    take_menu_window_move(app, static_cast<std::int32_t>(std::lround(x)), static_cast<std::int32_t>(std::lround(y)));
}

void keep_move_timer_going(App& app) {
    if (app.menu.placement.menu_moving) start_move_timer(app);
}

void rescale_menu_levels(App& app) {
    if (const auto& request = app.menu.hooks.request_level_icons) {
        for (std::size_t i = 0; i < app.menu.levels.size(); ++i) request(i);
    }
    if (app.menu.hooks.refit_menu_window) app.menu.hooks.refit_menu_window();
    else place_menu_window(app);
}

}  // namespace kvn
