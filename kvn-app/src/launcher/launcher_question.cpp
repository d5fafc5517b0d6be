#include "launcher_question.h"

#include <algorithm>
#include <chrono>

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>
#include <QQuickItem>
#include <QScreen>

#include "app/app_state.h"
#include "menu_window/menu_window.h"
#include "globals/appearance.h"
#include "lib/main_thread.h"
#include "lib/thread.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "open_entry/open_path.h"
#include "texts/ui_context.h"
#include "text/utf8.h"
#include "windows/close_requests.h"
#include "tray/tray_item.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

LauncherDialog& launcher_dialog_state(App& app) {
    if (!app.launcher_dialog) app.launcher_dialog = std::make_shared<LauncherDialog>();
    return *app.launcher_dialog;
}

// Beside the open menu, on the side with room; a dialog already shown keeps its place.
void place_launcher_question(App& app, QQuickWindow& dialog) {
    QQuickWindow* menu = app.menu.menu_window ? app.menu.menu_window->window() : nullptr;
    if (!menu || !menu->isVisible()) return;
    constexpr int margin = 8;
    const QRect menu_frame = menu->frameGeometry();
    const QScreen* screen = menu->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const int width = std::max(dialog.width(), 1);
    int x = menu_frame.right() + 1 + margin;
    if (!area.isEmpty() && x + width > area.right() + 1) x = menu_frame.left() - margin - width;
    if (!area.isEmpty()) x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - width));
    int y = menu_frame.top();
    if (!area.isEmpty()) y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - dialog.height()));
    dialog.setPosition(x, y);
}

void focus_launcher_cancel(QQuickWindow& window) {
    if (auto* cancel = window.contentItem()->findChild<QQuickItem*>(QStringLiteral("cancel"))) {
        cancel->forceActiveFocus(Qt::OtherFocusReason);
    }
}

}  // namespace

LauncherQuestionWindow::~LauncherQuestionWindow() = default;

void LauncherQuestionWindow::cancel() {
    auto step = open_timed_step();
    with_app([](App& app) { trust_and_start(app, LauncherAnswer::cancel); });
}

void LauncherQuestionWindow::start_anyway() {
    auto step = open_timed_step();
    with_app([](App& app) { trust_and_start(app, LauncherAnswer::start_anyway); });
}

void LauncherQuestionWindow::mark_trusted() {
    auto step = open_timed_step();
    with_app([](App& app) { trust_and_start(app, LauncherAnswer::mark_trusted); });
}

void LauncherQuestionWindow::close_requested() {
    with_app(on_launcher_question_closed);
}

Result<std::shared_ptr<LauncherQuestionWindow>> build_launcher_question_window() {
    auto dialog = std::shared_ptr<LauncherQuestionWindow>(new LauncherQuestionWindow);
    auto root = create_window_root(
        QUrl(QStringLiteral("qrc:/qt-project.org/imports/Korvelin/LauncherQuestionDialog.qml")), ui_context());
    if (!root) return fail(root.error());
    dialog->root_ = std::move(*root);
    dialog->window_ = qobject_cast<QQuickWindow*>(dialog->root_.root());
    if (!dialog->window_) return fail("kein Fenster");
    dialog->window_->setIcon(QIcon(QPixmap::fromImage(builtin_tray_picture())));
    QObject::connect(dialog->window_, SIGNAL(cancel()), dialog.get(), SLOT(cancel()));
    QObject::connect(dialog->window_, SIGNAL(start_anyway()), dialog.get(), SLOT(start_anyway()));
    QObject::connect(dialog->window_, SIGNAL(mark_trusted()), dialog.get(), SLOT(mark_trusted()));
    QObject::connect(dialog->window_, SIGNAL(close_requested()), dialog.get(), SLOT(close_requested()));
    return dialog;
}

void show_launcher_question(App& app, const UntrustedLauncher& launcher, std::vector<fs::path> dropped_files) {
    LauncherDialog& question = launcher_dialog_state(app);
    if (!question.dialog) {
        auto dialog = build_launcher_question_window();
        if (!dialog) {
            log_line("Starter-Frage nicht verfügbar: {}", dialog.error());
            return;
        }
        question.dialog = std::move(*dialog);
    }
    QQuickWindow& window = *question.dialog->window();
    if (app.run.raw_config) apply_appearance(*question.dialog->globals(), *app.run.raw_config, std::nullopt, false);
    window.setProperty("launcher_name", QString::fromStdString(launcher.name));
    window.setProperty("launcher_command", QString::fromStdString(launcher.command));
    window.setProperty("has_dropped_files", !dropped_files.empty());
    app.launcher_question = std::make_shared<LauncherQuestion>(LauncherQuestion{launcher.path, std::move(dropped_files)});

    if (!window.isVisible()) place_launcher_question(app, window);
    window.show();
    if (!window.isVisible()) log_line("Starter-Frage nicht verfügbar: {}", "Fenster nicht gezeigt");
    window.requestActivate();
    focus_launcher_cancel(window);
}

void drop_launch(const fs::path& launcher, const std::vector<fs::path>& files, bool mark_trusted) {
    if (auto started = launch_executable(launcher, files, mark_trusted); !started) {
        log_line("Öffnen mit {} fehlgeschlagen: {}", lossy_utf8(launcher.native()), started.error().message);
    }
    // Wakes the UI thread; nothing is handed back.
    post_to_main_thread([] {});
}

void trust_and_start(App& app, LauncherAnswer answer) {
    const std::shared_ptr<LauncherQuestion> pending = std::exchange(app.launcher_question, nullptr);
    if (!pending) return;
    if (app.launcher_dialog && app.launcher_dialog->dialog && app.launcher_dialog->dialog->window()) {
        app.launcher_dialog->dialog->window()->hide();
    }
    if (answer == LauncherAnswer::cancel) return;

    const bool trusted = answer == LauncherAnswer::mark_trusted;
    const std::string launcher = lossy_utf8(pending->launcher.native());
    log_line("Starter {} auf Wunsch{}", launcher,
             trusted ? " als vertrauenswürdig markiert und gestartet" : " trotzdem gestartet");

    if (pending->files.empty()) {
        open_path(app, pending->launcher, std::nullopt, pending->launcher, std::chrono::steady_clock::now(),
                  trusted ? OpenMode::launch_trusted : OpenMode::launch);
        return;
    }
    std::string joined;
    for (const auto& file : pending->files) {
        if (!joined.empty()) joined += ", ";
        joined += lossy_utf8(file.native());
    }
    std::string action = "würde mit " + launcher + " öffnen: " + joined;
    if (app.run.test_mode) {
        log_line("[test] {}", action);
        app.run.recorded_actions.push_back(std::move(action));
        return;
    }
    start_detached_thread("drop", [path = std::move(pending->launcher), files = std::move(pending->files),
                                   trusted] { drop_launch(path, files, trusted); });
}

void on_launcher_question_closed(App& app) {
    launcher_question_close_requested(app);
}

}  // namespace kvn
