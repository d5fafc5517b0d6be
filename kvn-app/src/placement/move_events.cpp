#include "placement/move_events.h"

#include <QQuickWindow>

#include <algorithm>
#include <cmath>

#include "menu_window/menu_window.h"
#include "menu_window/window_events.h"
#include "linux/pointer_button.h"
#include "levels/level_icons.h"
#include "levels/level_layout.h"
#include "levels/level_row.h"
#include "level_ui/line_layout.h"
#include "placement/menu_move.h"
#include "placement/menu_window_place.h"
#include "placement/placed_menu.h"
#include "placement/screen_monitors.h"

namespace kvn {

std::optional<QPointF> keyboard_row_point(const MenuLevels& menu) {
    const auto active = menu.active_level;
    if (!active || *active >= menu.levels.size()) return std::nullopt;
    const std::size_t index = *active;
    const MenuLevel& level = menu.levels[index];
    if (level.selected_row < 0 || !level.layout) return std::nullopt;
    const auto place = row_line_place(level, level.selected_row);
    if (!place) return std::nullopt;
    const auto line = line_of_level(level.layout->layout, place->line);
    if (!line) return std::nullopt;
    const auto& m = menu.metrics;
    const bool root = index == 0;
    const bool search_row = level_shows_search_row(level);
    float height = level_content_height(menu, index, level);
    if (m.window_level_height > 0) height = std::min(height, m.window_level_height);
    const float top = m.levels_from_bottom ? m.window_height - level.anchor_y - height : level.anchor_y;
    const float offset =
        index < menu.top_offsets.size() ? menu.top_offsets[index] : level_top_offset(menu, root, search_row);
    // Lines scrolled out of view above.
    float scrolled = 0;
    if (const auto first = line_of_level(level.layout->layout, level.shown_first_line)) scrolled = first->y;
    const float cell = level.width / static_cast<float>(std::max<std::uint32_t>(line->count, 1));
    const float column = static_cast<float>(std::min<std::uint32_t>(place->column, std::max(line->count, 1u) - 1));
    return QPointF(level.x + cell * (column + 0.5f), top + offset + line->y - scrolled + line->height / 2);
}

void connect_menu_move_events(PlacedMenu& menu, MenuEventHooks& hooks) {
    PlacedMenu* const owner = &menu;  // the hooks live as long as the menu they call back into
    const auto fill = [](auto& hook, auto body) {
        if (!hook) hook = std::move(body);
    };
    const auto window_of = [owner]() -> QQuickWindow* {
        return owner->menu_window ? owner->menu_window->window() : nullptr;
    };
    fill(hooks.last_given_position, [owner, window_of]() -> std::optional<QPoint> {
        const auto& given = owner->placement.requested_window_place;
        QQuickWindow* window = window_of();
        if (!given || !window) return std::nullopt;
        const auto [x, y] = physical_to_toolkit(window->screen(), given->first, given->second);
        return QPoint(x, y);
    });
    fill(hooks.follow_user_move, [owner, window_of](QPoint position) {
        QQuickWindow* window = window_of();
        if (!window) return;
        // Without a drag of the user's and no button held, the report is a late one of the
        // program's own placing.
        if (!owner->placement.user_dragging && !pointer_button_held()) return;
        const auto [x, y] = toolkit_to_physical(window->screen(), position.x(), position.y());
        take_menu_window_move(*owner, static_cast<std::int32_t>(std::lround(x)),
                              static_cast<std::int32_t>(std::lround(y)));
    });
    // Only a move that was taken keeps the timer going: a late report of the program's own
    // place starts none.
    fill(hooks.start_move_timer, [owner] {
        if (owner->placement.menu_moving) start_move_timer(*owner);
    });
    fill(hooks.keyboard_row_position, [owner] { return keyboard_row_point(*owner); });
    fill(hooks.rescale_levels, [owner] {
        request_all_level_icons(*owner);
        owner->refit_menu_window();
    });
}

}  // namespace kvn
