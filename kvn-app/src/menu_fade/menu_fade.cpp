#include "menu_fade/menu_fade.h"

#include <QQuickWindow>
#include <QTimer>

#include <mutex>

#include "app_menu/app_menu_window.h"
#include "app/app_state.h"
#include "menu_window/menu_window.h"
#include "level_ui/level_arithmetic.h"
#include "linux/desktop_settings.h"
#include "linux/qt_x11_link.h"
#include "linux/x11_window_look.h"
#include "levels/level_layout.h"
#include "levels/level_row.h"
#include "placement/level_frames.h"

namespace kvn {

namespace {

QQuickWindow* menu_fade_window(const App& app) {
    return app.menu.menu_window ? app.menu.menu_window->window() : nullptr;
}

bool menu_fade_set_opacity(std::uint32_t window, double opacity) {
    const auto link = qt_x11_link();
    return link && set_window_opacity_x11(*link, window, opacity);
}

void menu_fade_stop(MenuWindowLookState& look) {
    if (look.fade_timer) look.fade_timer->stop();
    look.fade_restart_pending = false;
}

void menu_fade_step(App& app) {
    auto& look = app.menu.look;
    const FadeTick tick = fade_tick(look.fade, std::chrono::steady_clock::now());
    const auto window = menu_x11_window(app);
    if (window && menu_fade_set_opacity(*window, tick.opacity)) look.opacity = tick.opacity;
    if (!tick.done) return;
    if (look.fade_timer) look.fade_timer->stop();
    auto done = std::move(look.fade_done);
    look.fade_done = nullptr;
    if (done) done(app, tick.opacity);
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

}  // namespace

std::optional<std::uint32_t> menu_x11_window(const App& app) {
    if (app.run.test_mode || !qt_uses_x11()) return std::nullopt;
    QQuickWindow* window = menu_fade_window(app);
    if (!window || !window->handle()) return std::nullopt;
    return static_cast<std::uint32_t>(window->winId());
}

void update_active_look(App& app) {
    const auto& look = app.menu.look;
    const InactiveLookFacts facts{look.menu_shown,    look.focus_seen,
                                  look.has_focus,     look.pinned,
                                  look.app_menu_open, look.button_recheck_running,
                                  app.menu.pending_start.has_value()};
    const bool inactive = menu_looks_inactive(facts);
    if (QQuickWindow* window = menu_fade_window(app)) window->setProperty("levels_faded", inactive);
    // The app menu draws its inactive look together with the levels.
    if (app.app_menu && app.app_menu->window) app.app_menu->window->setProperty("inactive", inactive);
}

bool start_opacity_fade(App& app, std::uint32_t window, FadeDone on_done, double target) {
    auto& look = app.menu.look;
    menu_fade_stop(look);
    const double from = look.opacity;
    const double seconds = fade_duration_seconds(from, target);
    if (!(seconds > 0)) {
        if (!menu_fade_set_opacity(window, target)) return false;
        look.opacity = target;
        if (on_done) on_done(app, target);
        return true;
    }
    // The window system's opacity first matches the recorded one.
    if (!menu_fade_set_opacity(window, from)) return false;
    look.opacity = from;
    look.fade = {from, target, std::chrono::steady_clock::now(), std::chrono::duration<double>(seconds)};
    look.fade_done = std::move(on_done);
    if (!look.fade_timer) {
        look.fade_timer = std::make_shared<QTimer>();
        look.fade_timer->setInterval(16);
        App* const owner = &app;  // the timer lives in the App it calls back into
        QObject::connect(look.fade_timer.get(), &QTimer::timeout, [owner] { menu_fade_step(*owner); });
    }
    look.fade_timer->start();
    return true;
}

void finish_show_fade(App& app) {
    auto& look = app.menu.look;
    const auto window = menu_x11_window(app);
    const bool faded = window && menu_config(app.menu).use_fading && !reduce_motion_wanted() &&
                       start_opacity_fade(app, *window, nullptr, 1.0);
    if (!faded) {
        menu_fade_stop(look);
        if (window && look.opacity < 1.0 && menu_fade_set_opacity(*window, 1.0)) look.opacity = 1.0;
    }
    look.pending_focus.reset();
}

std::vector<LogicalRect> level_rects(const App& app) {
    const auto& metrics = app.menu.metrics;
    ShapeWindow window{app.menu.placement.max_level_height, metrics.levels_from_bottom, metrics.window_height};
    if (const QQuickWindow* quick = menu_fade_window(app)) window.height = quick->height();
    std::vector<ShapeColumn> levels;
    levels.reserve(app.menu.levels.size());
    for (const auto& level : app.menu.levels) {
        levels.push_back({level.x, level.anchor_y, level.width,
                          level_content_height(app.menu, static_cast<std::size_t>(&level - app.menu.levels.data()), level),
                          level.loading});
    }
    std::vector<ShapeColumn> frames;
    if (const auto& model = app.menu.placement.frames)
        for (const auto& frame : model->rows()) frames.push_back({frame.x, frame.y, frame.width, frame.height, false});
    return level_rects(window, levels, frames);
}

void set_window_shape(App& app) {
    // The levels never fill the menu window: the space around them lets clicks through.
    const auto window = menu_x11_window(app);
    if (!window) return;
    const QQuickWindow* quick = menu_fade_window(app);
    const auto rects = physical_shape_rects(level_rects(app), quick->devicePixelRatio());
    const auto link = qt_x11_link();
    auto& sent = menu_fade_sent_shape();
    const std::lock_guard guard(sent.lock);
    const ShapeRequest request = shape_request_for(sent.shape, *window, rects);
    bool accepted = false;
    if (request == ShapeRequest::set) accepted = link && set_input_shape_x11(*link, *window, rects);
    if (request == ShapeRequest::clear) accepted = link && clear_input_shape_x11(*link, *window);
    sent.shape = shape_after_request(request, accepted, *window, rects, std::move(sent.shape));
}

void connect_menu_fade(App& app) {
    App* const owner = &app;  // the hook lives in the App it calls back into
    app.menu_input.hooks.set_window_shape = [owner] { set_window_shape(*owner); };
}

}  // namespace kvn
