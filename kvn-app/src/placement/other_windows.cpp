#include "placement/other_windows.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

#include "globals/appearance.h"
#include "levels/levels.h"
#include "log/log.h"
#include "menu_window/menu_window.h"
#include "level_ui/level_arithmetic.h"
#include "lib/thread.h"
#include "x11/qt_x11_link.h"
#include "x11/x11_frame_extents.h"
#include "state/places_file.h"
#include "placement/monitors.h"
#include "placement/screen_monitors.h"
#include "run/run_state.h"
#include "window/window_root.h"

namespace kvn {

namespace {

struct OtherWindowsMonitor {
    std::vector<PlaceMonitor> monitors;
    std::vector<ScreenMonitor> screens;
    std::optional<std::size_t> index;
};

OtherWindowsMonitor other_windows_monitor_at(double x, double y) {
    OtherWindowsMonitor found;
    found.screens = screen_monitors();
    const auto link = qt_x11_link();
    found.monitors = place_monitors(found.screens, link ? &*link : nullptr);
    std::vector<MonitorRect> rects;
    for (const auto& m : found.monitors) rects.push_back(m.rect);
    found.index = monitor_index_at_point(rects, x, y);
    return found;
}

// The frame's corner in physical pixels as the window system holds it. The toolkit's corner is
// rounded to logical pixels: at a fractional scale a window put back where it was read moved
// a few pixels at each opening.
std::pair<double, double> frame_corner(const QWindow* window) {
    if (const QPlatformWindow* native = window->handle()) {
        const QRect client = native->geometry();
        const QMargins frame = native->frameMargins();
        return {static_cast<double>(client.x() - frame.left()), static_cast<double>(client.y() - frame.top())};
    }
    const QRect frame = window->frameGeometry();
    return toolkit_to_physical(window->screen(), frame.x(), frame.y());
}

struct LearnedDialogFrame {
    std::mutex lock;
    std::optional<FrameExtents> extents;
};
LearnedDialogFrame& learned_dialog_frame() {
    static auto* learned = new LearnedDialogFrame;  // a late answer may come at the program's end
    return *learned;
}
std::optional<FrameExtents> dialog_frame_learned() {
    LearnedDialogFrame& learned = learned_dialog_frame();
    const std::lock_guard guard(learned.lock);
    return learned.extents;
}

// The frame a window has or, never framed yet, the one the window manager gives a dialog; none
// before that answer came.
std::optional<FrameSize> known_frame(const QWindow* window) {
    const QMargins own = window && window->handle() ? window->handle()->frameMargins() : QMargins();
    if (!own.isNull())
        return FrameSize{static_cast<double>(own.left() + own.right()), static_cast<double>(own.top() + own.bottom())};
    if (const auto learned = dialog_frame_learned())
        return FrameSize{static_cast<double>(learned->left + learned->right),
                         static_cast<double>(learned->top + learned->bottom)};
    return std::nullopt;
}

std::uint32_t other_windows_u32(double v) {
    if (!(v > 0)) return 0;
    return static_cast<std::uint32_t>(std::min(std::round(v), 4294967295.0));
}

}  // namespace

void learn_dialog_frame() {
    if (!qt_uses_x11()) return;
    start_detached_thread("frame-extents", [] {
        const auto extents = ask_dialog_frame_extents(std::chrono::seconds(10));
        if (!extents) return;
        LearnedDialogFrame& learned = learned_dialog_frame();
        const std::lock_guard guard(learned.lock);
        learned.extents = extents;
    });
}

void place_dialog_beside_menu(const Levels& menu, QWindow* dialog, bool menu_shown) {
    QQuickWindow* shown = menu.menu_window() ? menu.menu_window()->window() : nullptr;
    if (!menu_shown || !shown || !dialog) return;
    const double s = shown->devicePixelRatio();
    const auto [menu_x, menu_top] = toolkit_to_physical(shown->screen(), shown->x(), shown->y());
    double left = std::numeric_limits<double>::infinity();
    double right = -left;
    for (const auto& level : menu.shown()) {
        left = std::min(left, menu_x + level.x * s);
        right = std::max(right, menu_x + (level.x + level.width) * s);
    }
    if (menu.empty()) left = right = menu_x;
    const auto under = other_windows_monitor_at(left, menu_top);
    if (!under.index) return;
    // The toolkit moves a hidden window onto a monitor of another scale at its size in pixels and
    // maps the place by the scale of the monitor it left: the window is made anew on the menu's.
    QScreen* target = under.screens[*under.index].screen;
    if (target && dialog->screen() != target && !dialog->isVisible()) {
        if (dialog->handle() && dialog->devicePixelRatio() != target->devicePixelRatio()) dialog->destroy();
        dialog->setScreen(target);
    }
    double width = dialog->width() * s;
    double height = dialog->height() * s;
    // A window never framed yet has no margins of its own: the window manager's answer for a
    // dialog, else a title bar guessed.
    if (const auto frame = known_frame(dialog)) {
        width += frame->width;
        height += frame->height;
    } else if (!dialog->handle()) {
        height += 40 * s;
    }
    const auto place =
        dialog_beside_menu(left, right, menu_top, s, width, height, under.monitors[*under.index].work);
    const auto [x, y] = physical_to_toolkit(under.screens[*under.index].screen, place.x, place.y);
    // The place is the frame's: by the client's corner the title bar stood above the menu's top.
    dialog->setFramePosition(QPoint(x, y));
}

void keep_dialog_above_menu(const Levels& menu, QWindow* dialog) {
    QQuickWindow* shown = menu.menu_window() ? menu.menu_window()->window() : nullptr;
    if (!dialog || !shown) return;
    // Only a dialog's window tells the window manager whom it belongs to.
    dialog->setFlag(Qt::Dialog);
    dialog->setTransientParent(shown);
}

void keep_grown_dialog_inside(QWindow* dialog) {
    if (!dialog || !dialog->isVisible()) return;
    const double s = dialog->devicePixelRatio();
    const QRect frame = dialog->frameGeometry();
    const auto [x, top] = toolkit_to_physical(dialog->screen(), frame.x(), frame.y());
    const auto under = other_windows_monitor_at(x + frame.width() * s / 2, top);
    if (!under.index) return;
    const WorkArea& work = under.monitors[*under.index].work;
    const double overflow = top + frame.height() * s - (work.y + work.height);
    if (overflow <= 0) return;
    const double up = std::min(overflow, top - work.y);
    if (up <= 0) return;
    dialog->setY(dialog->y() - static_cast<int>(std::ceil(up / s)));
}

void follow_dialog_growth(QWindow* dialog) {
    if (!dialog) return;
    QObject::connect(dialog, &QWindow::heightChanged, dialog, [dialog] { keep_grown_dialog_inside(dialog); });
    // The window manager may still move a dialog it maps again (its frame put where the window
    // was asked to be): checked once more after such a move.
    QObject::connect(dialog, &QWindow::yChanged, dialog, [dialog] { keep_grown_dialog_inside(dialog); });
}

std::optional<CenteredWindow> center_window_on_monitor(const Levels& menu, QWindow* window,
                                                       std::optional<std::pair<double, double>> size) {
    QQuickWindow* shown = menu.menu_window() ? menu.menu_window()->window() : nullptr;
    if (!shown) return std::nullopt;
    const auto requested = size.value_or(std::pair<double, double>{window ? window->width() : 0.0,
                                                                   window ? window->height() : 0.0});
    auto [x, y] = toolkit_to_physical(shown->screen(), shown->x(), shown->y());
    // A menu not shown since the start has no monitor of its own: the user is where the pointer is.
    if (!menu.menu_window()->shown_once) {
        const QPoint pointer = QCursor::pos();
        if (const QScreen* screen = QGuiApplication::screenAt(pointer))
            std::tie(x, y) = toolkit_to_physical(screen, pointer.x(), pointer.y());
    }
    const auto under = other_windows_monitor_at(x, y);
    if (!under.index) return std::nullopt;
    const auto& monitor = under.monitors[*under.index];
    return center_in_workarea(requested.first, requested.second, monitor.work, monitor.scale, known_frame(window));
}

std::optional<WorkArea> workarea_at_point(double x, double y) {
    const auto under = other_windows_monitor_at(x, y);
    if (!under.index) return std::nullopt;
    return under.monitors[*under.index].work;
}

std::optional<WorkArea> saved_place_workarea(QWindow* window, const WindowPlace& place) {
    const double s = window ? window->devicePixelRatio() : 1.0;
    const double x = place.x + place.width * s / 2;
    const auto under = other_windows_monitor_at(x, place.y);
    std::vector<MonitorRect> rects;
    for (const auto& m : under.monitors) rects.push_back(m.rect);
    const auto on = monitor_index_holding_point(rects, x, place.y);
    if (!on) return std::nullopt;
    return under.monitors[*on].work;
}

void put_window(QWindow* window, std::optional<std::pair<double, double>> size, WindowPoint place) {
    if (!window) return;
    if (size) window->resize(static_cast<int>(std::lround(size->first)), static_cast<int>(std::lround(size->second)));
    const auto under = other_windows_monitor_at(place.x, place.y);
    const QScreen* screen = under.index ? under.screens[*under.index].screen : window->screen();
    const double s = screen ? screen->devicePixelRatio() : window->devicePixelRatio();
    const QPoint origin = screen && screen->handle() ? screen->handle()->geometry().topLeft() : QPoint();
    const std::optional<WorkArea> work =
        under.index ? std::optional(under.monitors[*under.index].work) : std::nullopt;
    // A framed window is put by its client's corner, which the toolkit converts to physical
    // pixels without rounding the frame's logical margins in.
    const QMargins frame = window->handle() ? window->handle()->frameMargins() : QMargins();
    // An edge of the frame that the work area holds stays inside it.
    const auto axis = [&](int origin_at, std::int32_t frame_at, int before, int after, int length, float work_at,
                          float work_length) {
        const std::int32_t client = frame_at + before;
        const std::int32_t outer = level_round(length * s) + before + after;
        std::int32_t low = std::numeric_limits<std::int32_t>::min();
        std::int32_t high = std::numeric_limits<std::int32_t>::max();
        if (work && frame_at >= work_at) low = static_cast<std::int32_t>(std::ceil(work_at)) + before;
        if (work && frame_at + outer <= work_at + work_length)
            high = static_cast<std::int32_t>(std::floor(work_at + work_length)) - outer + before;
        return toolkit_coordinate_within(origin_at, s, client, low, high);
    };
    const int x = axis(origin.x(), place.x, frame.left(), frame.right(), window->width(), work ? work->x : 0,
                       work ? work->width : 0);
    const int y = axis(origin.y(), place.y, frame.top(), frame.bottom(), window->height(), work ? work->y : 0,
                       work ? work->height : 0);
    if (frame.isNull()) {
        window->setFramePosition(QPoint(x, y));
    } else {
        window->setPosition(x, y);
    }
}

namespace {

// A window is placed before the window manager has framed it; once its frame is known (the
// manager moves the client inside it), a frame that stands out of the work area is moved in, and
// one wider or taller than the work area gives up the difference from its client.
void settle_framed_window(QWindow* window) {
    auto* watch = new QObject(window);
    const auto settle = [window, watch] {
        if (!window->isVisible()) {
            watch->deleteLater();
            return;
        }
        const QMargins margins = window->frameMargins();
        if (margins.isNull()) return;
        watch->deleteLater();
        const double s = window->devicePixelRatio();
        const QRect frame = window->frameGeometry();
        const auto [x, y] = frame_corner(window);
        const auto under = other_windows_monitor_at(x + frame.width() * s / 2, y + frame.height() * s / 2);
        if (!under.index) return;
        const PlaceMonitor& monitor = under.monitors[*under.index];
        const WindowPoint corner{level_round(x), level_round(y)};
        const auto excess = [s](int length, double room) {
            return std::max(static_cast<int>(std::ceil(length - room / s)), 0);
        };
        const int wider = excess(frame.width(), monitor.work.width);
        const int taller = excess(frame.height(), monitor.work.height);
        if (wider > 0 || taller > 0) window->resize(window->width() - wider, window->height() - taller);
        const RestoredWindow kept = restored_inside_workarea(corner, frame.width() - wider, frame.height() - taller,
                                                             monitor.work, s);
        if (kept.place == corner) return;
        put_window(window, std::nullopt, kept.place);
    };
    QObject::connect(window, &QWindow::xChanged, watch, settle);
    QObject::connect(window, &QWindow::yChanged, watch, settle);
    QObject::connect(window, &QWindow::visibleChanged, watch, settle);
}

}  // namespace

void restore_window_place(const Levels& menu, QWindow* window, const std::optional<WindowPlace>& stored,
                          std::optional<std::pair<double, double>> first_size) {
    if (!window) return;
    const auto centre = [&](std::optional<std::pair<double, double>> size) {
        if (const auto centred = center_window_on_monitor(menu, window, size)) {
            put_window(window, std::pair<double, double>(centred->width, centred->height), centred->place);
            settle_framed_window(window);
        }
    };
    if (!stored) return centre(first_size);
    // A window that cannot be smaller than it was kept grows to its least size at once.
    const std::pair<double, double> size(std::max<double>(stored->width, window->minimumWidth()),
                                         std::max<double>(stored->height, window->minimumHeight()));
    // Its scale is not known before it shows: the one of the monitor at its corner stands in.
    const auto found = other_windows_monitor_at(stored->x, stored->y);
    const auto& monitors = found.monitors;
    const double s = found.index ? monitors[*found.index].scale : window->devicePixelRatio();
    const MonitorRect rect{static_cast<double>(stored->x), static_cast<double>(stored->y), size.first * s,
                           size.second * s};
    std::optional<std::size_t> on;
    double most = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const MonitorRect& m = monitors[i].rect;
        const double w = std::min(rect.x + rect.width, m.x + m.width) - std::max(rect.x, m.x);
        const double h = std::min(rect.y + rect.height, m.y + m.height) - std::max(rect.y, m.y);
        if (w > 0 && h > 0 && w * h > most) {
            most = w * h;
            on = i;
        }
    }
    if (!on) return centre(size);
    const PlaceMonitor& monitor = monitors[*on];
    const auto whole = [](float length) { return static_cast<std::uint32_t>(std::lround(length)); };
    if (stored->work && (whole(monitor.work.width) != stored->work->width || whole(monitor.work.height) != stored->work->height))
        return centre(size);
    const RestoredWindow kept =
        restored_inside_workarea({stored->x, stored->y}, size.first, size.second, monitor.work, monitor.scale,
                                 known_frame(window));
    put_window(window, std::pair<double, double>(kept.width, kept.height), kept.place);
    settle_framed_window(window);
}

WorkareaFit center_window_in_workarea(QWindow* window) {
    if (!window || !window->handle() || !window->screen()) return {};
    const double s = window->devicePixelRatio();
    const QRect frame = window->frameGeometry();
    const auto [x, y] = toolkit_to_physical(window->screen(), frame.x(), frame.y());
    const double width = frame.width() * s;
    const double height = frame.height() * s;
    const auto under = other_windows_monitor_at(x + width / 2, y + height / 2);
    auto index = under.index;
    // A window off every monitor is centred on the one of its screen.
    if (!index) index = screen_monitor_index(under.screens, window->screen());
    if (!index || *index >= under.monitors.size()) return {};
    const PlaceMonitor& monitor = under.monitors[*index];
    return WorkareaFit{true, keep_inside_workarea(x, y, width, height, monitor.work, monitor.scale, !under.index)};
}

void apply_window_correction(QWindow* window, const WindowCorrection& correction) {
    if (!window) return;
    if (correction.smaller_size) {
        const double s = window->devicePixelRatio();
        const QMargins frame = window->frameMargins();
        window->resize(std::max(1, static_cast<int>(correction.smaller_size->first / s) - frame.left() - frame.right()),
                       std::max(1, static_cast<int>(correction.smaller_size->second / s) - frame.top() - frame.bottom()));
    }
    put_window(window, std::nullopt, correction.place);
}

void keep_size_across_scales(QWindow* window) {
    if (!window) return;
    struct Kept {
        QSize size;
        qreal scale = 0;
        // The size asked for at the new scale, until the window has it.
        std::optional<QSize> asked;
    };
    auto kept = std::make_shared<Kept>(Kept{window->size(), window->devicePixelRatio(), std::nullopt});
    const auto close_to = [](QSize a, QSize b) {
        return std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1;
    };
    // A size seen at another scale is the old pixels carried over, not one the user chose; the
    // size asked for, come back rounded through the new scale, stays as asked.
    const auto note = [window, kept, close_to] {
        if (window->devicePixelRatio() != kept->scale) return;
        if (kept->asked) {
            if (!close_to(window->size(), *kept->asked)) return;
            kept->size = *kept->asked;
            kept->asked.reset();
            return;
        }
        if (!close_to(window->size(), kept->size)) kept->size = window->size();
    };
    QObject::connect(window, &QWindow::widthChanged, window, note);
    QObject::connect(window, &QWindow::heightChanged, window, note);
    QObject::connect(window, &QWindow::screenChanged, window, [window, kept] {
        const qreal scale = window->devicePixelRatio();
        if (scale == kept->scale) return;
        kept->scale = scale;
        kept->asked.reset();
        // A hidden window is sized and placed by its opening.
        if (!window->isVisible() || !window->handle() || kept->size.isEmpty()) {
            kept->size = window->size();
            return;
        }
        // The least size the window manager holds to is in pixels of the old scale.
        window->handle()->propagateSizeHints();
        QSize size = kept->size.expandedTo(window->minimumSize());
        const auto [x, y] = frame_corner(window);
        const auto under = other_windows_monitor_at(x + size.width() * scale / 2, y + size.height() * scale / 2);
        std::optional<WindowPoint> place;
        if (under.index) {
            const PlaceMonitor& monitor = under.monitors[*under.index];
            // Fitted with its frame, so that its bottom edge and buttons stay on the monitor too.
            const FrameSize frame = known_frame(window).value_or(FrameSize{});
            const double fw = frame.width / monitor.scale, fh = frame.height / monitor.scale;
            const RestoredWindow fitted = restored_inside_workarea({level_round(x), level_round(y)},
                                                                   size.width() + fw, size.height() + fh, monitor.work,
                                                                   monitor.scale, FrameSize{});
            // Only what the work area cannot hold is given up.
            const auto within = [](int length, double frame_length, std::uint32_t outer) {
                if (outer >= std::lround(length + frame_length)) return length;
                return std::max(1, static_cast<int>(std::floor(outer - frame_length)));
            };
            size = QSize(within(size.width(), fw, fitted.width), within(size.height(), fh, fitted.height));
            place = fitted.place;
        }
        kept->asked = size;
        // A window manager that gives another size leaves the window to the user's sizes again.
        QTimer::singleShot(std::chrono::seconds(2), window, [window, kept, size] {
            if (kept->asked != size) return;
            kept->asked.reset();
            kept->size = window->size();
        });
        if (place) {
            put_window(window, std::pair<double, double>(size.width(), size.height()), *place);
        } else {
            window->resize(size);
        }
    });
}

std::optional<WindowPlace> window_place_of(QWindow* window) {
    if (!window || !window->handle()) return std::nullopt;
    if (window->windowStates() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return std::nullopt;
    const QRect frame = window->frameGeometry();
    const auto [x, y] = frame_corner(window);
    WindowPlace place;
    place.x = level_round(x);
    place.y = level_round(y);
    place.width = other_windows_u32(window->width());
    place.height = other_windows_u32(window->height());
    const auto under = other_windows_monitor_at(x + frame.width() * window->devicePixelRatio() / 2, y);
    if (under.index) {
        const auto& work = under.monitors[*under.index].work;
        place.work = SizePair{other_windows_u32(work.width), other_windows_u32(work.height)};
    }
    return place;
}

void remember_window_place(const RunState& run, QWindow* window, RememberedWindow which) {
    const auto place = window_place_of(window);
    if (!place || run.keys_mode || run.test_mode || run.places_path.empty()) return;
    queue_places_update(run.places_path, [place, which](Places& places) {
        (which == RememberedWindow::settings ? places.settings : places.feedback) = place;
    });
}

QQuickWindow* hold_menu_dialog(const Levels& menu, WindowRoot& root, WindowRoot made) {
    root = std::move(made);
    auto* window = qobject_cast<QQuickWindow*>(root.root());
    keep_dialog_above_menu(menu, window);
    follow_dialog_growth(window);
    return window;
}

bool show_menu_dialog(const Levels& menu, QQuickWindow& dialog, UiGlobals& globals, std::string_view what,
                      const std::function<void()>& place) {
    if (menu.run().raw_config) apply_dialog_appearance(globals, *menu.run().raw_config);
    place();
    dialog.show();
    if (!dialog.isVisible()) {
        log_line("{} nicht verfügbar: {}", what, "Fenster nicht gezeigt");
        return false;
    }
    dialog.requestActivate();
    return true;
}

}  // namespace kvn
