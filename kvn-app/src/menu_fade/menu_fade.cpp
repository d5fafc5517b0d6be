#include "menu_fade/menu_fade.h"

#include <QQuickWindow>
#include <QSurfaceFormat>

#include <mutex>

#include "globals/theme.h"
#include "globals/window_globals.h"
#include "level_ui/level_arithmetic.h"
#include "levels/level_layout.h"
#include "x11/qt_x11_link.h"
#include "x11/x11_window_look.h"
#include "menu_window/menu_window.h"
#include "menu_window/window_events.h"
#include "level_ui/level_frames.h"
#include "levels/levels.h"
#include "run/run_state.h"

namespace kvn {

namespace {

QQuickWindow* menu_fade_window(const Levels& menu) {
    return menu.menu_window() ? menu.menu_window()->window() : nullptr;
}

// The last shape sent to the window system, for every menu window of the process.
struct MenuFadeSentShape {
    std::mutex lock;
    std::optional<SentShape> shape;
};

MenuFadeSentShape& menu_fade_sent_shape() {
    static MenuFadeSentShape sent;
    return sent;
}

// A window without a compositor, or made without an alpha channel, cannot show the space around
// its levels transparent: the server would fill it. The native window's own format: the
// requested one follows the window's colour.
bool menu_fade_outlined(const Levels& menu, const QQuickWindow& window) {
    const auto& globals = menu.menu_window()->globals();
    const bool transparent = !globals || !globals->theme || globals->theme->transparent_window();
    return !transparent || window.format().alphaBufferSize() <= 0;
}

}  // namespace

std::optional<std::uint32_t> menu_x11_window(const Levels& menu) {
    if (menu.run().test_mode || !qt_uses_x11()) return std::nullopt;
    QQuickWindow* window = menu_fade_window(menu);
    if (!window || !window->handle()) return std::nullopt;
    return static_cast<std::uint32_t>(window->winId());
}

std::vector<LogicalRect> level_rects(const Levels& menu, float max_level_height, const LevelFramesModel* frames_model) {
    const auto& metrics = menu.metrics();
    ShapeWindow window{max_level_height, metrics.levels_from_bottom, metrics.window_height};
    if (const QQuickWindow* quick = menu_fade_window(menu)) window.height = quick->height();
    std::vector<ShapeColumn> levels;
    levels.reserve(menu.count());
    for (const auto& level : menu.shown()) {
        levels.push_back({level.x, level.anchor_y, level.width,
                          level_content_height(menu, static_cast<std::size_t>(&level - menu.shown().data()), level),
                          level.loading});
    }
    std::vector<ShapeColumn> frames;
    if (frames_model)
        for (const auto& frame : frames_model->rows()) frames.push_back({frame.x, frame.y, frame.width, frame.height, false});
    return level_rects(window, levels, frames);
}

void set_window_shape(const Levels& menu, float max_level_height, const LevelFramesModel* frames) {
    // The levels never fill the menu window: the space around them lets clicks through, and
    // shows what lies below where the window cannot show it transparent.
    const auto window = menu_x11_window(menu);
    if (!window) return;
    const QQuickWindow* quick = menu_fade_window(menu);
    const auto rects = physical_shape_rects(level_rects(menu, max_level_height, frames), quick->devicePixelRatio());
    const auto link = qt_x11_link();
    auto& sent = menu_fade_sent_shape();
    const std::lock_guard guard(sent.lock);
    const ShapeRequest outline = outline_request_for(sent.shape, *window, rects, menu_fade_outlined(menu, *quick));
    bool outline_sent = false;
    if (outline == ShapeRequest::set) outline_sent = link && set_visible_shape_x11(*link, *window, rects);
    if (outline == ShapeRequest::clear) outline_sent = link && clear_visible_shape_x11(*link, *window);
    const ShapeRequest request = shape_request_for(sent.shape, *window, rects);
    bool accepted = false;
    if (request == ShapeRequest::set) accepted = link && set_input_shape_x11(*link, *window, rects);
    if (request == ShapeRequest::clear) accepted = link && clear_input_shape_x11(*link, *window);
    sent.shape = shape_after_request(request, accepted, *window, rects, std::move(sent.shape));
    outline_after_request(outline, outline_sent, sent.shape);
}

}  // namespace kvn
