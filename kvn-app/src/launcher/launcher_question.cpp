#include "launcher_question.h"

#include <QIcon>
#include <QPixmap>
#include <QVariant>

#include "menu_window/menu_window.h"
#include "launcher/launcher.h"
#include "levels/levels.h"
#include "lib/main_thread.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "placement/other_windows.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

QQuickWindow* launcher_menu_window(const Levels& menu) {
    return menu.menu_window() ? menu.menu_window()->window() : nullptr;
}

}  // namespace

LauncherQuestionWindow::~LauncherQuestionWindow() = default;

void LauncherQuestionWindow::answered(LauncherAnswer answer) {
    auto step = open_timed_step();
    launcher_.answer(answer);
}

void LauncherQuestionWindow::closed() {
    auto step = open_timed_step();
    launcher_.close_question();
}

std::shared_ptr<LauncherQuestionWindow> start_launcher_question_window(Launcher& launcher, const Levels& menu) {
    auto dialog = std::shared_ptr<LauncherQuestionWindow>(new LauncherQuestionWindow(launcher, menu));
    LauncherQuestionWindow* self = dialog.get();
    LauncherQuestionModel* question = &dialog->question_;
    QObject::connect(question, &LauncherQuestionModel::cancel, self,
                     [self] { self->answered(LauncherAnswer::cancel); });
    QObject::connect(question, &LauncherQuestionModel::start_anyway, self,
                     [self] { self->answered(LauncherAnswer::start_anyway); });
    QObject::connect(question, &LauncherQuestionModel::mark_trusted, self,
                     [self] { self->answered(LauncherAnswer::mark_trusted); });
    QObject::connect(question, &LauncherQuestionModel::close_requested, self, [self] { self->closed(); });
    // The program's picture, as the menu window wears it.
    dialog->build_ = build_dialog_root("LauncherQuestionDialog.qml", "question", question, launcher_menu_window(menu),
                                       [self](Result<WindowRoot> made) {
                                           const TimedStep step = open_timed_step();
                                           self->built(std::move(made));
                                       });
    return dialog;
}

void LauncherQuestionWindow::built(Result<WindowRoot> made) {
    retire_build(build_);
    if (!made) {
        log_line("Starter-Frage nicht verfügbar: {}", made.error());
        launcher_.close_question();
        return;
    }
    // Placed by its own height alone, the title bar still to come: kept inside once it has one.
    window_ = hold_menu_dialog(menu_, root_, std::move(*made));
    if (launcher_.pending()) launcher_.show_question();
}

std::optional<UntrustedLauncher> drop_launch(const fs::path& launcher, const std::vector<fs::path>& files,
                                             bool mark_trusted, const std::string& asked) {
    auto started = launch_executable(launcher, files, mark_trusted, asked);
    if (!started) {
        log_line("Öffnen mit {} fehlgeschlagen: {}", lossy_utf8(launcher.native()),
                 started.error().untrusted ? started.error().untrusted->message() : started.error().error.message);
    }
    // Wakes the UI thread.
    post_to_main_thread([] {});
    if (!started) return std::move(started.error().untrusted);
    return std::nullopt;
}

}  // namespace kvn
