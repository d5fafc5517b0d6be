#include "launcher/launcher.h"

#include <chrono>
#include <utility>

#include <QQuickWindow>

#include "lib/thread.h"
#include "log/log.h"
#include "menu_window/menu_window.h"
#include "levels/entry_rows.h"
#include "levels/levels.h"
#include "placement/other_windows.h"
#include "run/post_to.h"
#include "run/run_state.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Beside the open menu, as the other dialogs; a dialog already shown keeps its place.
void place_launcher_question(const Levels& shown, QQuickWindow& dialog) {
    QQuickWindow* menu = shown.menu_window() ? shown.menu_window()->window() : nullptr;
    place_dialog_beside_menu(shown, &dialog, menu && menu->isVisible());
}

}  // namespace

Launcher::Launcher(const Levels& menu, Opening& opening) : menu_(menu), opening_(opening) {}

Launcher::~Launcher() = default;

void Launcher::ask(const UntrustedLauncher& launcher, std::vector<fs::path> dropped_files) {
    // One that could not be made is tried again.
    if (!dialog_ || (!dialog_->window() && !dialog_->building()))
        dialog_ = start_launcher_question_window(*this, menu_);
    LauncherQuestionModel& shown = dialog_->question();
    shown.set_launcher_name(entry_row_text(launcher.name));
    shown.set_launcher_command(QString::fromStdString(launcher.command));
    shown.set_has_dropped_files(!dropped_files.empty());
    pending_ = LauncherQuestion{launcher.path, std::move(dropped_files), launcher.text};
    if (!dialog_->building()) show_question();
}

void Launcher::show_question() {
    QQuickWindow& window = *dialog_->window();
    const auto place = [&] {
        if (!window.isVisible()) place_launcher_question(menu_, window);
    };
    if (show_menu_dialog(menu_, window, *dialog_->globals(), "Starter-Frage", place))
        Q_EMIT dialog_->question().cancel_focus_requested();
}

void Launcher::answer(LauncherAnswer answer) {
    std::optional<LauncherQuestion> pending = std::exchange(pending_, std::nullopt);
    if (!pending) return;
    if (dialog_ && dialog_->window()) dialog_->window()->hide();
    if (answer == LauncherAnswer::cancel) return;

    const bool trusted = answer == LauncherAnswer::mark_trusted;
    const std::string launcher = lossy_utf8(pending->launcher.native());
    log_line("Starter {} auf Wunsch{}", launcher,
             trusted ? " als vertrauenswürdig markiert und gestartet" : " trotzdem gestartet");

    if (pending->files.empty()) {
        opening_.open_path(pending->launcher, std::nullopt, pending->launcher, std::chrono::steady_clock::now(),
                           trusted ? OpenMode::launch_trusted : OpenMode::launch, std::move(pending->text));
        return;
    }
    std::string joined;
    for (const auto& file : pending->files) {
        if (!joined.empty()) joined += ", ";
        joined += lossy_utf8(file.native());
    }
    std::string action = "würde mit " + launcher + " öffnen: " + joined;
    if (menu_.run().test_mode) {
        log_line("[test] {}", action);
        menu_.run().recorded_actions.push_back(std::move(action));
        return;
    }
    // A launcher changed since the question is asked about again; the menus' controller owns
    // the launcher, so once it is gone nobody asks.
    start_detached_thread("drop", [owner = QPointer<QObject>(&menu_.post_target()), self = this,
                                   path = std::move(pending->launcher), files = std::move(pending->files),
                                   asked = std::move(pending->text), trusted] {
        if (auto again = drop_launch(path, files, trusted, asked)) {
            post_to(owner, [self, again = std::move(*again), files] { self->ask(again, files); });
        }
    });
}

void Launcher::close_question() {
    pending_.reset();
}

}  // namespace kvn
