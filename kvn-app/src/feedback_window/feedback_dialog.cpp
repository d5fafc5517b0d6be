#include "feedback_window/feedback_dialog.h"

#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <chrono>
#include <utility>

#include "file_work/file_action_run.h"
#include "globals/appearance.h"
#include "lib/thread.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "menu_show/menu_show.h"
#include "levels/levels.h"
#include "menu_show/showing.h"
#include "menu_window/menu_window.h"
#include "open_entry/opening.h"
#include "placement/other_windows.h"
#include "run/post_to.h"
#include "run/run_state.h"
#include "state/places_file.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "window/desktop_in_view.h"
#include "xdg/xdg_paths.h"

namespace kvn {

namespace {

namespace fs = std::filesystem;

// The window's own preferred size.
constexpr double preferred_width = 460;
constexpr double preferred_height = 495;
constexpr std::uint32_t raise_retries = 20;
constexpr std::uint32_t fit_retries = 20;

// The local files a drag carries; none for anything else.
std::vector<fs::path> dragged_files(const QMimeData* data) {
    std::vector<fs::path> files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        // From the encoded form: a name that is not UTF-8 keeps its bytes.
        const QByteArray encoded = url.toEncoded();
        if (auto path = file_uri_to_path(std::string_view(encoded.constData(), static_cast<std::size_t>(encoded.size()))))
            files.push_back(std::move(*path));
    }
    return files;
}

FeedbackModel::Context dialog_context(Levels& menu, const Showing& showing, FeedbackWindows& windows) {
    FeedbackModel::Context context = FeedbackModel::program_context(menu.run().raw_config, menu.run().places_path);
    // A scripted or picture run asks no server about versions.
    if (menu.run().keys_mode || menu.run().test_mode) context.program_file.reset();
    // Asked again and again until the program restarts, also after the window went.
    const QPointer<QObject> owner(&windows);
    const Showing* const shown = &showing;
    context.restart_when_idle = [owner, shown] {
        if (owner) restart_for_update_when_due(*shown);
    };
    // The settings as saved now: error reports switched off while the window is open send no
    // copy, though the running program takes that setting only at its next start.
    context.current_config = [run = &menu.run()] { return run->file_config ? run->file_config : run->raw_config; };
    return context;
}

}  // namespace

FeedbackDialog::FeedbackDialog(Levels& menu, Opening& opening, FeedbackWindows& windows,
                               FeedbackModel::Context context)
    : menu_(menu), opening_(opening), windows_(windows), model_(std::move(context)) {
    fit_timer_.setSingleShot(true);
    fit_timer_.setInterval(10);
    connect(&fit_timer_, &QTimer::timeout, this, [this] {
        const TimedStep step = open_timed_step();
        fit_into_workarea(fit_attempt_ + 1);
    });
    raise_timer_.setSingleShot(true);
    raise_timer_.setInterval(10);
    connect(&raise_timer_, &QTimer::timeout, this, [this] {
        const TimedStep step = open_timed_step();
        raise_window(raise_tries_ + 1);
    });
    // The program's end with the window open keeps its place, as a close does.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            if (window_ && window_->isVisible()) remember_window_place(menu_.run(), window_, RememberedWindow::feedback);
        });
}

FeedbackDialog::~FeedbackDialog() {
    // The window's end still sends events, through a filter that would see only its QWindow part.
    if (window_) window_->removeEventFilter(this);
}

Result<std::unique_ptr<FeedbackDialog>> FeedbackDialog::build(Levels& menu, const Showing& showing, Opening& opening,
                                                              FeedbackWindows& windows) {
    // A window needs the toolkit's windowing; a run without it (a tool, a test) has none.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return fail("keine grafische Oberfläche");
    std::unique_ptr<FeedbackDialog> dialog(
        new FeedbackDialog(menu, opening, windows, dialog_context(menu, showing, windows)));
    FeedbackDialog* const self = dialog.get();
    FeedbackModel* const model = &dialog->model_;
    connect(model, &FeedbackModel::hideRequested, self, [self] {
        const TimedStep step = open_timed_step();
        on_feedback_window_close(self->windows_, 0);
    });
    connect(model, &FeedbackModel::releaseWanted, self, [self] { post_release_feedback_window(self->windows_); });
    // A window whose send runs stays made when it hides: the outcome still comes to it.
    connect(model, &FeedbackModel::changed, self, [self] {
        if (self->windows_.record && self->windows_.record->window.get() == self) {
            self->windows_.record->keep = self->model_.sending();
        }
    });
    connect(model, &FeedbackModel::chooseImageRequested, self, [self](const QString& start) {
        const TimedStep step = open_timed_step();
        self->choose_picture(start);
    });
    connect(model, &FeedbackModel::openRequested, self, [self](const QString& address) {
        const TimedStep step = open_timed_step();
        const fs::path target = address.toStdString();
        self->opening_.open_path(target, std::nullopt, target, std::chrono::steady_clock::now(),
                                 OpenMode::default_route);
    });
    // The program's picture, as the menu window wears it.
    const QQuickWindow* menu_window = menu.menu_window() ? menu.menu_window()->window() : nullptr;
    dialog->build_ = build_dialog_root("FeedbackWindow.qml", "feedback", model, menu_window,
                                       [self](Result<WindowRoot> made) {
                                           const TimedStep step = open_timed_step();
                                           self->built(std::move(made));
                                       });
    return dialog;
}

void FeedbackDialog::built(Result<WindowRoot> made) {
    retire_build(build_);
    if (!made) {
        log_line("Feedback-Fenster nicht verfügbar: {}", made.error());
        // Let go: the next opening tries again.
        show_wanted_ = false;
        post_release_feedback_window(windows_);
        return;
    }
    root_ = std::move(*made);
    window_ = qobject_cast<QQuickWindow*>(root_.root());
    window_->installEventFilter(this);
    keep_size_across_scales(window_);
    if (show_wanted_) open_made();
}

void FeedbackDialog::open() {
    show_wanted_ = true;
    if (window_) open_made();
}

void FeedbackDialog::open_made() {
    if (menu_.run().raw_config) {
        apply_dialog_appearance(*root_.globals(), *menu_.run().raw_config);
        model_.set_config(menu_.run().raw_config);
    }
    model_.prepare_opening();
    if (window_->handle()) {
        show_placed();
        return;
    }
    if (placing_) return;
    placing_ = true;
    // The place is read on a worker: the file may wait for a save, the disk may be slow.
    const fs::path places_path = menu_.run().keys_mode || menu_.run().test_mode ? fs::path() : menu_.run().places_path;
    const QPointer<QObject> owner(this);
    const bool started = start_detached_thread("feedback-place", [owner, places_path] {
        std::optional<WindowPlace> saved;
        if (!places_path.empty()) {
            if (auto places = load_places(places_path)) saved = places->feedback;
        }
        post_to(owner, [owner, saved] {
            static_cast<FeedbackDialog*>(owner.data())->place_and_show(saved);
        });
    });
    if (!started) place_and_show(std::nullopt);
}

void FeedbackDialog::place_and_show(const std::optional<WindowPlace>& saved) {
    placing_ = false;
    // Closed while its place was read: it stays hidden.
    if (!window_ || !show_wanted_) return;
    restore_window_place(menu_, window_, saved, std::pair<double, double>(preferred_width, preferred_height));
    show_placed();
}

void FeedbackDialog::show_placed() {
    fit_into_workarea(0);
    window_->show();
    if (!window_->isVisible()) log_line("Feedback-Fenster nicht verfügbar: {}", "Fenster nicht gezeigt");
    raise_window(0);
}

void FeedbackDialog::fit_into_workarea(std::uint32_t attempt) {
    fit_attempt_ = attempt;
    if (!window_) return;
    const WorkareaFit fit = center_window_in_workarea(window_);
    if (!fit.ready) {
        if (attempt < fit_retries) fit_timer_.start();
        return;
    }
    if (fit.correction) apply_window_correction(window_, *fit.correction);
}

void FeedbackDialog::raise_window(std::uint32_t tries) {
    raise_tries_ = tries;
    if (!window_) return;
    if (!window_->handle()) {
        if (tries < raise_retries) raise_timer_.start();
        return;
    }
    if (window_->windowStates() & Qt::WindowMinimized) window_->showNormal();
    // Raised on a desktop out of view it would stay unseen.
    bring_to_desktop_in_view(*window_);
    window_->raise();
    window_->requestActivate();
}

bool FeedbackDialog::visible() const {
    return window_ ? window_->isVisible() : building() && show_wanted_;
}

void FeedbackDialog::hide() {
    show_wanted_ = false;
    if (!window_) return;
    remember_window_place(menu_.run(), window_, RememberedWindow::feedback);
    window_->hide();
}

void FeedbackDialog::stop_pending_work() {
    fit_timer_.stop();
    raise_timer_.stop();
}

void FeedbackDialog::destroy() {
    stop_pending_work();
    if (window_) window_->removeEventFilter(this);
}

void FeedbackDialog::choose_picture(const QString& start_folder) {
    PickDialog dialog;
    dialog.kind = PickKind::picture;
    dialog.start_folder = start_folder.toStdString();
    dialog.title = kvn::tr(ui_context(), txt::choose_feedback_image).toStdString();
    const QPointer<FeedbackModel> model(&model_);
    windows_.chooser.pick(
        std::move(dialog),
        [model](const fs::path& chosen) {
            if (model) model->add_image(chosen);
        },
        [model] {
            if (model) model->show_chooser_notice();
        });
}

bool FeedbackDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: return dragged_over(static_cast<QDragMoveEvent&>(*event));
        case QEvent::DragLeave: {
            const TimedStep step = open_timed_step();
            model_.set_drag_over(false);
            return true;
        }
        case QEvent::Drop: return dropped(static_cast<QDropEvent&>(*event));
        default: return false;
    }
}

// Qt delivers a drop only when the drag was accepted on its way in.
bool FeedbackDialog::dragged_over(QDragMoveEvent& event) {
    if (dragged_files(event.mimeData()).empty()) return false;
    const TimedStep step = open_timed_step();
    model_.set_drag_over(true);
    event.acceptProposedAction();
    return true;
}

bool FeedbackDialog::dropped(QDropEvent& event) {
    const std::vector<fs::path> files = dragged_files(event.mimeData());
    if (files.empty()) return false;
    const TimedStep step = open_timed_step();
    model_.set_drag_over(false);
    // Each file on its own, in order: a fourth one is refused as too many.
    for (const fs::path& file : files) model_.add_image(file);
    event.acceptProposedAction();
    return true;
}

}  // namespace kvn
