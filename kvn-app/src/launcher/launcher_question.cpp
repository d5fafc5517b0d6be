#include "launcher_question.h"

#include <algorithm>
#include <chrono>

#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QVariant>

#include "menu_window/menu_window.h"
#include "globals/appearance.h"
#include "launcher/launcher_menu.h"
#include "lib/main_thread.h"
#include "lib/thread.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "open_entry/open_path.h"
#include "placement/other_windows.h"
#include "run/run_state.h"
#include "texts/ui_context.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

QQuickWindow* launcher_menu_window(const LauncherMenu& menu) {
    return menu.menu_window ? menu.menu_window->window() : nullptr;
}

// Beside the open menu, on the side with room; a dialog already shown keeps its place.
void place_launcher_question(const LauncherMenu& shown, QQuickWindow& dialog) {
    QQuickWindow* menu = launcher_menu_window(shown);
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

}  // namespace

LauncherQuestionWindow::~LauncherQuestionWindow() = default;

void LauncherQuestionWindow::answered(LauncherAnswer answer) {
    auto step = open_timed_step();
    trust_and_start(menu_, answer);
}

void LauncherQuestionWindow::closed() {
    auto step = open_timed_step();
    on_launcher_question_closed(menu_);
}

Result<std::shared_ptr<LauncherQuestionWindow>> build_launcher_question_window(LauncherMenu& menu) {
    auto dialog = std::shared_ptr<LauncherQuestionWindow>(new LauncherQuestionWindow(menu));
    // The program's picture, as the menu window wears it.
    auto window = create_dialog_root(dialog->root_, "LauncherQuestionDialog.qml", "question", &dialog->question_,
                                     launcher_menu_window(menu));
    if (!window) return fail(window.error());
    dialog->window_ = *window;
    keep_dialog_above_menu(menu, *window);
    // Placed by its own height alone, the title bar still to come: kept inside once it has one.
    follow_dialog_growth(*window);
    LauncherQuestionWindow* answers = dialog.get();
    LauncherQuestionModel* question = &dialog->question_;
    QObject::connect(question, &LauncherQuestionModel::cancel, answers,
                     [answers] { answers->answered(LauncherAnswer::cancel); });
    QObject::connect(question, &LauncherQuestionModel::start_anyway, answers,
                     [answers] { answers->answered(LauncherAnswer::start_anyway); });
    QObject::connect(question, &LauncherQuestionModel::mark_trusted, answers,
                     [answers] { answers->answered(LauncherAnswer::mark_trusted); });
    QObject::connect(question, &LauncherQuestionModel::close_requested, answers, [answers] { answers->closed(); });
    return dialog;
}

void show_launcher_question(LauncherMenu& menu, const UntrustedLauncher& launcher, std::vector<fs::path> dropped_files) {
    LauncherQuestions& question = menu.launcher;
    if (!question.dialog) {
        auto dialog = build_launcher_question_window(menu);
        if (!dialog) {
            log_line("Starter-Frage nicht verfügbar: {}", dialog.error());
            return;
        }
        question.dialog = std::move(*dialog);
    }
    QQuickWindow& window = *question.dialog->window();
    if (menu.run.raw_config) apply_appearance(*question.dialog->globals(), *menu.run.raw_config, std::nullopt, false);
    LauncherQuestionModel& shown = question.dialog->question();
    shown.set_launcher_name(QString::fromStdString(launcher.name));
    shown.set_launcher_command(QString::fromStdString(launcher.command));
    shown.set_has_dropped_files(!dropped_files.empty());
    question.pending = LauncherQuestion{launcher.path, std::move(dropped_files)};

    if (!window.isVisible()) place_launcher_question(menu, window);
    window.show();
    if (!window.isVisible()) log_line("Starter-Frage nicht verfügbar: {}", "Fenster nicht gezeigt");
    window.requestActivate();
    Q_EMIT shown.cancel_focus_requested();
}

void drop_launch(const fs::path& launcher, const std::vector<fs::path>& files, bool mark_trusted) {
    if (auto started = launch_executable(launcher, files, mark_trusted); !started) {
        log_line("Öffnen mit {} fehlgeschlagen: {}", lossy_utf8(launcher.native()), started.error().message);
    }
    // Wakes the UI thread; nothing is handed back.
    post_to_main_thread([] {});
}

void trust_and_start(LauncherMenu& menu, LauncherAnswer answer) {
    std::optional<LauncherQuestion> pending = std::exchange(menu.launcher.pending, std::nullopt);
    if (!pending) return;
    if (const auto& dialog = menu.launcher.dialog; dialog && dialog->window()) dialog->window()->hide();
    if (answer == LauncherAnswer::cancel) return;

    const bool trusted = answer == LauncherAnswer::mark_trusted;
    const std::string launcher = lossy_utf8(pending->launcher.native());
    log_line("Starter {} auf Wunsch{}", launcher,
             trusted ? " als vertrauenswürdig markiert und gestartet" : " trotzdem gestartet");

    if (pending->files.empty()) {
        open_path(menu, pending->launcher, std::nullopt, pending->launcher, std::chrono::steady_clock::now(),
                  trusted ? OpenMode::launch_trusted : OpenMode::launch);
        return;
    }
    std::string joined;
    for (const auto& file : pending->files) {
        if (!joined.empty()) joined += ", ";
        joined += lossy_utf8(file.native());
    }
    std::string action = "würde mit " + launcher + " öffnen: " + joined;
    if (menu.run.test_mode) {
        log_line("[test] {}", action);
        menu.run.recorded_actions.push_back(std::move(action));
        return;
    }
    start_detached_thread("drop", [path = std::move(pending->launcher), files = std::move(pending->files),
                                   trusted] { drop_launch(path, files, trusted); });
}

void on_launcher_question_closed(LauncherMenu& menu) {
    menu.launcher.pending.reset();
}

void LauncherMenu::ask_launcher_question(const UntrustedLauncher& untrusted, std::vector<fs::path> dropped_files) {
    show_launcher_question(*this, untrusted, std::move(dropped_files));
}

}  // namespace kvn
