#pragma once

// The feedback window itself: FeedbackWindow.qml in an engine of its own over its FeedbackModel,
// placed where it was last (or centred on the menu's monitor), kept inside the work area,
// brought to the front, and taking files dropped on it as pictures. What it cannot do itself
// (choosing a file) it asks of its owner.

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>

#include "feedback_window/feedback_model.h"
#include "feedback_window/feedback_window.h"
#include "lib/result.h"
#include "state/places.h"
#include "window/window_build.h"
#include "window/window_root.h"

class QDragMoveEvent;
class QDropEvent;

namespace kvn {

class Levels;
class Opening;
class Showing;

class FeedbackDialog : public QObject, public FeedbackWindow {
    Q_OBJECT

public:
    // Starts making the window (not yet shown) with the draft and the pictures of the last one,
    // over several turns (see build_dialog_root): made in the turn that asked, it held the UI
    // thread 16 ms and more on a loaded machine.
    static Result<std::unique_ptr<FeedbackDialog>> build(Levels& menu, const Showing& showing, Opening& opening,
                                                         FeedbackWindows& windows);
    ~FeedbackDialog() override;

    // An opening: the look and the form's states as at every opening, the remembered address
    // and the version lookup; placed and shown, then brought to the front. Asked for while the
    // window is being made, it happens once the window is there.
    void open();

    FeedbackModel& model() { return model_; }
    // None until made.
    QQuickWindow* window() const { return window_; }
    bool building() const { return build_ != nullptr; }
    // Its saved place is still being read (a first showing).
    bool placing() const { return placing_; }

    // Shown, or opened while its window is being made: it shows in a moment.
    bool visible() const override;
    // Records the window's place in position.toml, then hides it.
    void hide() override;
    // The placement and raising still being tried stop; a running send goes on.
    void stop_pending_work() override;
    void destroy() override;

    // Brings the window to the front and gives it the keyboard: tried again every 10 ms, at
    // most 20 times, until the window system has made it.
    void raise_window(std::uint32_t tries);
    // Keeps the shown window inside its work area: tried again every 10 ms while the window or
    // its monitor is not ready, 21 times in all.
    void fit_into_workarea(std::uint32_t attempt);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FeedbackDialog(Levels& menu, Opening& opening, FeedbackWindows& windows, FeedbackModel::Context context);
    void built(Result<WindowRoot> made);
    void open_made();

    void place_and_show(const std::optional<WindowPlace>& saved);
    void show_placed();
    bool dragged_over(QDragMoveEvent& event);
    bool dropped(QDropEvent& event);
    void choose_picture(const QString& start_folder);

    // The menu owns the opening and the windows' owner, which owns this window: all outlive it.
    Levels& menu_;
    Opening& opening_;
    FeedbackWindows& windows_;
    // Declared before the root and the build: their bindings read the model until they are gone.
    FeedbackModel model_;
    WindowRoot root_;
    QPointer<QQuickWindow> window_;
    std::unique_ptr<WindowRootBuild> build_;
    QTimer fit_timer_;
    QTimer raise_timer_;
    std::uint32_t fit_attempt_ = 0;
    std::uint32_t raise_tries_ = 0;
    // The saved place is being read (a first showing).
    bool placing_ = false;
    // Opened and not hidden since: a window made or a place read late shows only then.
    bool show_wanted_ = false;
};

}  // namespace kvn
