#include "placement/move_events.h"

#include <QQuickWindow>

#include <algorithm>
#include <cmath>

#include "menu_window/menu_window.h"
#include "menu_window/window_events.h"
#include "x11/pointer_button.h"
#include "levels/level_icons.h"
#include "levels/level_layout.h"
#include "levels/level_row.h"
#include "level_ui/line_layout.h"
#include "placement/placement.h"
#include "placement/menu_window_place.h"
#include "levels/levels.h"
#include "placement/placement.h"
#include "placement/screen_monitors.h"

namespace kvn {

std::optional<QPointF> keyboard_row_point(const Levels& menu) {
    const auto active = menu.active_level();
    if (!active || *active >= menu.count()) return std::nullopt;
    const std::size_t index = *active;
    const MenuLevel& level = menu.at(index);
    if (level.selected_row < 0 || !level.layout) return std::nullopt;
    const auto place = row_line_place(level, level.selected_row);
    if (!place) return std::nullopt;
    const auto line = line_of_level(level.layout->layout, place->line);
    if (!line) return std::nullopt;
    const auto& m = menu.metrics();
    const bool root = index == 0;
    const bool search_row = level_shows_search_row(level);
    float height = level_content_height(menu, index, level);
    if (m.window_level_height > 0) height = std::min(height, m.window_level_height);
    const float top = m.levels_from_bottom ? m.window_height - level.anchor_y - height : level.anchor_y;
    // The list's top as the view reports it moves with the scroll already.
    const float offset =
        index < menu.top_offsets().size() ? menu.top_offsets()[index] : level_top_offset(menu, root, search_row);
    const float cell = level.width / static_cast<float>(std::max<std::uint32_t>(line->count, 1));
    const float column = static_cast<float>(std::min<std::uint32_t>(place->column, std::max(line->count, 1u) - 1));
    return QPointF(level.x + cell * (column + 0.5f), top + offset + line->y + line->height / 2);
}

std::optional<QPoint> Placement::given_window_position() const {
    const auto& given = state_.requested_window_place;
    QQuickWindow* window = menu_.menu_window() ? menu_.menu_window()->window() : nullptr;
    if (!given || !window) return std::nullopt;
    const auto [x, y] = physical_to_toolkit(window->screen(), given->first, given->second);
    return QPoint(x, y);
}

void Placement::follow_user_window_move(QPoint position) {
    QQuickWindow* window = menu_.menu_window() ? menu_.menu_window()->window() : nullptr;
    if (!window) return;
    // Without a drag of the user's and no button held, the report is a late one of the
    // program's own placing, or the window manager's place inside its frame when it takes the
    // window on at a showing. The toolkit then believes a wrong place and everything it maps
    // through it goes astray (pointer places, accessibility, popups): it is told the given one.
    if (!state_.user_dragging && !pointer_button_held()) {
        const auto& given = state_.requested_window_place;
        if (given && state_.retold_window_place != given) {
            state_.retold_window_place = given;
            const auto [gx, gy] = physical_to_toolkit(window->screen(), given->first, given->second);
            window->setGeometry(QRect(QPoint(gx, gy), window->size()));
        }
        return;
    }
    const auto [x, y] = toolkit_to_physical(window->screen(), position.x(), position.y());
    take_menu_window_move(static_cast<std::int32_t>(std::lround(x)), static_cast<std::int32_t>(std::lround(y)));
}

void Placement::keep_move_timer_going() {
    if (state_.menu_moving) start_move_timer();
}

void Placement::rescale_menu_levels() {
    request_all_level_icons(menu_);
    Q_EMIT menu_.level_signals().refit_menu_window();
}

}  // namespace kvn
