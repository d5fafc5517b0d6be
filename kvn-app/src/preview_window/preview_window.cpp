#include "preview_window/preview_window.h"

#include <QEvent>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickWindow>
#include <QScreen>
#include <QSurfaceFormat>
#include <QUrl>
#include <QVariant>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "config/config.h"
#include "globals/appearance.h"
#include "globals/window_globals.h"
#include "x11/qt_x11_link.h"
#include "placement/monitors.h"
#include "placement/screen_monitors.h"
#include "preview_window/preview_drag.h"
#include "preview_window/preview_model.h"
#include "preview_window/preview_picture_source.h"
#include "texts/ui_context.h"
#include "window/program_picture.h"
#include "window/window_build.h"

namespace kvn {

namespace {

// The answer to a request that goes nowhere: refused, finished as soon as the event loop runs.
class RefusedReply : public QNetworkReply {
public:
    RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, QObject* parent)
        : QNetworkReply(parent) {
        setOperation(operation);
        setRequest(request);
        setUrl(request.url());
        open(QIODevice::ReadOnly);
        setError(QNetworkReply::ContentAccessDenied, QStringLiteral("Vorschau: kein Netzwerkzugriff"));
        setFinished(true);
        QMetaObject::invokeMethod(
            this,
            [this] {
                Q_EMIT errorOccurred(QNetworkReply::ContentAccessDenied);
                Q_EMIT finished();
            },
            Qt::QueuedConnection);
    }
    void abort() override {}

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

// Every request goes nowhere. Data addresses stay: they hold what they show.
class RefusingAccess : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override {
        if (request.url().scheme() == QLatin1String("data"))
            return QNetworkAccessManager::createRequest(operation, request, data);
        return new RefusedReply(operation, request, this);
    }
};

class RefusingAccessFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager* create(QObject* parent) override { return new RefusingAccess(parent); }
};

}  // namespace

void switch_off_network(QQmlEngine& engine) {
    // The engine keeps the factory it is given; one serves every engine.
    static RefusingAccessFactory* factory = new RefusingAccessFactory;
    engine.setNetworkAccessManagerFactory(factory);
}

PreviewWindow::~PreviewWindow() {
    if (window_) window_->removeEventFilter(this);
}

void PreviewWindow::apply_look(const Config& config) {
    if (const auto& held = root_.globals()) apply_window_look(*held, config, config.appearance, false);
}

void PreviewWindow::move_to(std::int32_t x, std::int32_t y) {
    if (!window_) return;
    // Converted on the monitor that holds the place: the window may still stand on another
    // monitor, of another scale.
    const std::vector<ScreenMonitor> monitors = screen_monitors();
    std::vector<MonitorRect> rects;
    for (const ScreenMonitor& m : monitors) rects.push_back(m.rect);
    const std::optional<std::size_t> on = monitor_index_at_point(rects, x, y);
    const auto [tx, ty] = physical_to_toolkit(on ? monitors[*on].screen : window_->screen(), x, y);
    window_->setPosition(tx, ty);
}

void PreviewWindow::resize_to(double width, double height) {
    // Whole logical pixels, cut as the markup cuts the bound size.
    if (window_) window_->resize(static_cast<int>(width), static_cast<int>(height));
}

std::optional<std::pair<double, double>> PreviewWindow::position() const {
    if (!window_) return std::nullopt;
    return toolkit_to_physical(window_->screen(), window_->x(), window_->y());
}

std::pair<double, double> PreviewWindow::size() const {
    if (!window_) return {0, 0};
    return {window_->width(), window_->height()};
}

double PreviewWindow::scale() const {
    return window_ && window_->devicePixelRatio() > 0 ? window_->devicePixelRatio() : 1.0;
}

Result<void> PreviewWindow::show() {
    if (!window_) return fail("kein Fenster");
    window_->show();
    if (!window_->isVisible()) return fail("das Fenstersystem zeigt es nicht");
    return {};
}

void PreviewWindow::hide() {
    if (window_) window_->hide();
}

bool PreviewWindow::visible() const {
    return window_ && window_->isVisible();
}

bool PreviewWindow::start_system_drag(int edges) {
    if (!window_) return false;
    // The window manager's drag ends at a release it sees under its own grab. A press taken
    // late, its button already up, would leave that drag following the pointer unpressed.
    if (const std::optional<X11Link> link = qt_x11_link(); link && !pointer_button_held(*link)) return false;
    if (edges == 0) return window_->startSystemMove();
    Qt::Edges sides;
    if (edges & drag_edge_left) sides |= Qt::LeftEdge;
    if (edges & drag_edge_right) sides |= Qt::RightEdge;
    if (edges & drag_edge_top) sides |= Qt::TopEdge;
    if (edges & drag_edge_bottom) sides |= Qt::BottomEdge;
    return window_->startSystemResize(sides);
}

bool PreviewWindow::pointer_button_down() const {
    const std::optional<X11Link> link = qt_x11_link();
    return link && pointer_button_held(*link);
}

std::optional<std::pair<double, double>> PreviewWindow::event_screen_point(double x, double y) const {
    if (!window_ || !event_window_point_) return std::nullopt;
    if (std::abs(event_window_point_->x() - x) > 0.01 || std::abs(event_window_point_->y() - y) > 0.01)
        return std::nullopt;
    return toolkit_to_physical(window_->screen(), event_screen_point_.x(), event_screen_point_.y());
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseMove:
            case QEvent::MouseButtonRelease: {
                // The window's own place runs ahead of the events while the window system
                // carries out a move; the screen place each event came with does not.
                const auto& mouse = static_cast<const QMouseEvent&>(*event);
                event_window_point_ = mouse.scenePosition();
                event_screen_point_ = mouse.globalPosition();
                break;
            }
            case QEvent::Leave:
                events_.window_pointer_left();
                break;
            case QEvent::Resize:
                events_.window_resized();
                break;
            case QEvent::Move:
                events_.window_moved();
                break;
            case QEvent::Close:
                // The window system's close goes the preview's own way, or the preview would stay
                // open, unseen, for the menu. Qt's own close at the program's end passes.
                if (!event->spontaneous()) break;
                event->ignore();
                events_.window_close_asked();
                return true;
            default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

namespace {

QUrl preview_window_url() { return QUrl(QStringLiteral("qrc:/qt-project.org/imports/Korvelin/PreviewWindow.qml")); }

QVariantMap preview_window_properties(PreviewModel& model) {
    return {{QStringLiteral("preview"), QVariant::fromValue(&model)}};
}

void prepare_preview_engine(QQmlEngine& engine) {
    switch_off_network(engine);
    install_preview_pictures(engine);
}

}  // namespace

Result<std::unique_ptr<PreviewWindow>> build_preview_window(PreviewModel& model, PreviewWindowEvents& events) {
    auto root = create_window_root(preview_window_url(), ui_context(), preview_window_properties(model),
                                   prepare_preview_engine);
    if (!root) return fail(root.error());
    return dress_preview_window(std::move(*root), model, events);
}

std::unique_ptr<WindowRootBuild> start_preview_window(PreviewModel& model, PreviewWindowEvents& events,
                                                      PreviewWindowDone done) {
    return build_window_root(
        preview_window_url(), ui_context(), preview_window_properties(model),
        [&model, &events, done = std::move(done)](Result<WindowRoot> made) {
            if (!made) {
                done(fail(made.error()));
                return;
            }
            done(dress_preview_window(std::move(*made), model, events));
        },
        std::chrono::milliseconds(4), prepare_preview_engine);
}

Result<std::unique_ptr<PreviewWindow>> dress_preview_window(WindowRoot root, PreviewModel& model,
                                                            PreviewWindowEvents& events) {
    auto preview = std::unique_ptr<PreviewWindow>(new PreviewWindow(events));
    preview->root_ = std::move(root);
    QQuickWindow* window = qobject_cast<QQuickWindow*>(preview->root_.root());
    if (!window) return fail("kein Fenster");
    preview->window_ = window;
    // Its rounded corners stay see-through under a compositor only with an alpha channel.
    if (!window->handle() && qt_uses_x11()) {
        QSurfaceFormat format = window->requestedFormat();
        if (format.alphaBufferSize() < 8) {
            format.setAlphaBufferSize(8);
            window->setFormat(format);
        }
    }
    window->setIcon(QIcon(QPixmap::fromImage(builtin_tray_picture())));
    window->installEventFilter(preview.get());
    PreviewWindow* self = preview.get();
    QObject::connect(window, &QQuickWindow::frameSwapped, self, [self] { self->events_.window_frame_drawn(); });
    // A view laid out at once: a step's new delegates are made and timed in the step.
    const auto lay_out = [window](const char* name) -> std::function<void()> {
        QPointer<QObject> view = window->findChild<QObject*>(QLatin1String(name));
        if (!view) return {};
        return [view] {
            if (view) QMetaObject::invokeMethod(view, "forceLayout");
        };
    };
    model.lay_out_steps_with(lay_out("textList"), lay_out("lineList"), lay_out("listingList"));
    const auto follow_scale = [self, model = &model] { model->set_scale(self->scale()); };
    QObject::connect(window, &QWindow::screenChanged, self, follow_scale);
    follow_scale();
    return preview;
}

}  // namespace kvn
