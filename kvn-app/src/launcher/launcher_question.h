#pragma once

// The question before a launcher the desktop does not trust is started: one dialog window per
// run, made on the first question and hidden after every answer; one pending launcher, the
// newest question's.

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "launcher/launcher_question_model.h"
#include "lib/result.h"
#include "desktop/launch_desktop.h"
#include "window/window_root.h"

namespace kvn {

struct LauncherMenu;

enum class LauncherAnswer : std::uint8_t { start_anyway = 0, mark_trusted = 1, cancel = 2 };

// The launcher waiting for the user's answer, with the files to open with it (none when it
// was opened from the menu).
struct LauncherQuestion {
    std::filesystem::path launcher;
    std::vector<std::filesystem::path> files;
};

class LauncherQuestionWindow : public QObject {
    Q_OBJECT

public:
    ~LauncherQuestionWindow() override;
    QQuickWindow* window() const { return window_; }
    const std::shared_ptr<UiGlobals>& globals() const { return root_.globals(); }
    LauncherQuestionModel& question() { return question_; }

private:
    explicit LauncherQuestionWindow(LauncherMenu& menu) : menu_(menu) {}
    friend Result<std::shared_ptr<LauncherQuestionWindow>> build_launcher_question_window(LauncherMenu& menu);
    void answered(LauncherAnswer answer);
    void closed();

    // The menu owns the window: it outlives it.
    LauncherMenu& menu_;
    // Before the root: the root's bindings read it until the root is gone.
    LauncherQuestionModel question_;
    WindowRoot root_;
    QPointer<QQuickWindow> window_;
};

// The dialog of `menu`'s questions, in an engine of its own: the dialog keeps its own look.
Result<std::shared_ptr<LauncherQuestionWindow>> build_launcher_question_window(LauncherMenu& menu);

// The question waiting for an answer and its window, kept for the program's lifetime once made.
struct LauncherQuestions {
    std::optional<LauncherQuestion> pending;
    std::shared_ptr<LauncherQuestionWindow> dialog;
};

// Asks about `launcher`; `dropped_files` are handed to it after a yes (empty when it was
// opened from the menu). A newer question replaces an unanswered one.
void show_launcher_question(LauncherMenu& menu, const UntrustedLauncher& launcher,
                            std::vector<std::filesystem::path> dropped_files);

// The answer of the dialog; a second answer to the same question does nothing. A launcher
// opened from the menu starts as an opened entry (busy row, start tracking); one with dropped
// files starts on the "drop" thread.
void trust_and_start(LauncherMenu& menu, LauncherAnswer answer);

// The title-bar close: like the cancel button, the pending launcher goes unstarted.
void on_launcher_question_closed(LauncherMenu& menu);

// Starts the launcher with the dropped files; with `mark_trusted` the launcher is made
// executable for each class that may read it first. Runs on the "drop" thread.
void drop_launch(const std::filesystem::path& launcher, const std::vector<std::filesystem::path>& files,
                 bool mark_trusted);

}  // namespace kvn
