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
#include <string>
#include <vector>

#include "launcher/launcher_question_model.h"
#include "lib/result.h"
#include "desktop/launch_desktop.h"
#include "window/window_build.h"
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
    std::string text;  // the launcher as it was read for the question
};

class LauncherQuestionWindow : public QObject {
    Q_OBJECT

public:
    ~LauncherQuestionWindow() override;
    // None until made, and none when it could not be made.
    QQuickWindow* window() const { return window_; }
    const std::shared_ptr<UiGlobals>& globals() const { return root_.globals(); }
    LauncherQuestionModel& question() { return question_; }
    // The window is still being made; the pending question shows once it is.
    bool building() const { return build_ != nullptr; }

private:
    LauncherQuestionWindow(Launcher& launcher, const Levels& menu) : launcher_(launcher), menu_(menu) {}
    friend std::shared_ptr<LauncherQuestionWindow> start_launcher_question_window(Launcher& launcher,
                                                                                  const Levels& menu);
    void built(Result<WindowRoot> made);
    void answered(LauncherAnswer answer);
    void closed();

    // The launcher owns the window, the menu owns the launcher: both outlive it.
    Launcher& launcher_;
    const Levels& menu_;
    // Before the root and the build: their bindings read it until they are gone.
    LauncherQuestionModel question_;
    WindowRoot root_;
    QPointer<QQuickWindow> window_;
    std::unique_ptr<WindowRootBuild> build_;
};

// The dialog of `launcher`'s questions beside `menu`, in an engine of its own (the dialog keeps
// its own look), its window made over several turns (see build_dialog_root): made in the turn
// that asked, it held the UI thread 16 ms and more on a loaded machine.
std::shared_ptr<LauncherQuestionWindow> start_launcher_question_window(Launcher& launcher, const Levels& menu);

// Starts the launcher with the dropped files; with `mark_trusted` the launcher is made
// executable for each class that may read it first. Runs on the "drop" thread. A launcher
// changed since the question (`asked` its text then) and not trusted now starts nothing: its
// new record comes back, to be asked about again.
std::optional<UntrustedLauncher> drop_launch(const std::filesystem::path& launcher,
                                             const std::vector<std::filesystem::path>& files, bool mark_trusted,
                                             const std::string& asked);

}  // namespace kvn
