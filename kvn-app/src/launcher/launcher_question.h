#pragma once

// The dialog of the question before a launcher the desktop does not trust is started, and the
// start of a launcher with dropped files.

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

class Launcher;
class Levels;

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
    explicit LauncherQuestionWindow(Launcher& launcher) : launcher_(launcher) {}
    friend Result<std::shared_ptr<LauncherQuestionWindow>> build_launcher_question_window(Launcher& launcher,
                                                                                          const Levels& menu);
    void answered(LauncherAnswer answer);
    void closed();

    // The launcher owns the window: it outlives it.
    Launcher& launcher_;
    // Before the root: the root's bindings read it until the root is gone.
    LauncherQuestionModel question_;
    WindowRoot root_;
    QPointer<QQuickWindow> window_;
};

// The dialog of `launcher`'s questions beside `menu`, in an engine of its own: the dialog keeps
// its own look.
Result<std::shared_ptr<LauncherQuestionWindow>> build_launcher_question_window(Launcher& launcher,
                                                                               const Levels& menu);

// Starts the launcher with the dropped files; with `mark_trusted` the launcher is made
// executable for each class that may read it first. Runs on the "drop" thread.
void drop_launch(const std::filesystem::path& launcher, const std::vector<std::filesystem::path>& files,
                 bool mark_trusted);

}  // namespace kvn
