#pragma once

// The built-in preview's window: PreviewWindow.qml in an engine of its own, bound to the
// preview's view-model. The engine reaches no network: a preview's styled text (Markdown, a
// mail) never loads a picture or anything else from outside, and its links are not followed.
// The window reports its frames, the pointer leaving it and its new sizes; it is moved and
// sized in physical screen pixels.

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "lib/result.h"
#include "window/window_root.h"

class QQmlEngine;

namespace kvn {

class WindowRootBuild;

struct Config;
class PreviewModel;

// An engine's network access that refuses every request.
void switch_off_network(QQmlEngine& engine);

// What the window reports to its owner.
class PreviewWindowEvents {
public:
    virtual ~PreviewWindowEvents() = default;
    virtual void window_frame_drawn() = 0;
    virtual void window_pointer_left() = 0;
    // The native window reports a new size or position.
    virtual void window_resized() = 0;
    virtual void window_moved() = 0;
    // The window system asks the window to close (its frame's button, a task list, a pager).
    virtual void window_close_asked() = 0;
};

class PreviewWindow : public QObject {
public:
    ~PreviewWindow() override;

    QQuickWindow* window() const { return window_; }
    const std::shared_ptr<UiGlobals>& globals() const { return root_.globals(); }

    // The look of the settings (light or dark, corners, accent).
    void apply_look(const Config& config);
    // Moves the native window; physical screen pixels.
    void move_to(std::int32_t x, std::int32_t y);
    // Gives the native window the placed size, logical, also when its bound size is unchanged:
    // a window the toolkit moves off a monitor that goes keeps its size in pixels.
    void resize_to(double width, double height);
    // The native window's position, physical; none before the window system told it.
    std::optional<std::pair<double, double>> position() const;
    // The native window's size, logical.
    std::pair<double, double> size() const;
    double scale() const;
    // True when shown; the error otherwise.
    Result<void> show();
    void hide();
    bool visible() const;
    // Hands the drag to the window system (a move, or a resize from `edges`): false when it
    // does not take it, and the program follows the pointer itself.
    bool start_system_drag(int edges);
    // Whether a mouse button is held now, as the X server tells; false where it cannot say.
    bool pointer_button_down() const;
    // The pointer's place on the screen, physical, as the window system gave it with the mouse
    // event at window point (x, y); none for any other point.
    std::optional<std::pair<double, double>> event_screen_point(double x, double y) const;

private:
    friend Result<std::unique_ptr<PreviewWindow>> dress_preview_window(WindowRoot root, PreviewModel& model,
                                                                       PreviewWindowEvents& events);
    explicit PreviewWindow(PreviewWindowEvents& events) : events_(events) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

    WindowRoot root_;
    QPointer<QQuickWindow> window_;
    PreviewWindowEvents& events_;
    std::optional<QPointF> event_window_point_;
    QPointF event_screen_point_;
};

// The window, hidden, or why it could not be made.
Result<std::unique_ptr<PreviewWindow>> build_preview_window(PreviewModel& model, PreviewWindowEvents& events);

// The same made over several turns (see build_window_root): `done` gets the hidden window or the
// error in a turn of its own; dropping the build first stops it. The model and the events
// outlive the build.
using PreviewWindowDone = std::function<void(Result<std::unique_ptr<PreviewWindow>>)>;
std::unique_ptr<WindowRootBuild> start_preview_window(PreviewModel& model, PreviewWindowEvents& events,
                                                      PreviewWindowDone done);

// The window of a made root: its format, picture, events and view steps.
Result<std::unique_ptr<PreviewWindow>> dress_preview_window(WindowRoot root, PreviewModel& model,
                                                            PreviewWindowEvents& events);

}  // namespace kvn
