#pragma once

// The question before a launcher the desktop does not trust is started: one dialog window per
// run, made over several turns from the first question on and hidden after every answer; one
// pending launcher, the newest question's.

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/launch_desktop.h"
#include "launcher/launcher_question.h"
#include "open_entry/opening.h"

namespace kvn {

class Levels;

class Launcher final : public LauncherQuestions {
public:
    // The dialog stands beside the menu; an answered launcher opens through `opening`, which
    // may be made after the launcher. Both outlive it.
    Launcher(const Levels& menu, Opening& opening);
    ~Launcher();
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    // Asks about `launcher`; `dropped_files` are handed to it after a yes (empty when it was
    // opened from the menu). A newer question replaces an unanswered one.
    void ask(const UntrustedLauncher& launcher, std::vector<std::filesystem::path> dropped_files) override;

    // The answer of the dialog; a second answer to the same question does nothing. A launcher
    // opened from the menu starts as an opened entry (busy row, start tracking); one with
    // dropped files starts on the "drop" thread.
    void answer(LauncherAnswer answer);

    // The title-bar close: like the cancel button, the pending launcher goes unstarted.
    void close_question();

    // The pending question in the made dialog, beside the menu.
    void show_question();

    // The launcher waiting for an answer, and the dialog from the first question on (its window
    // may still be under way).
    const std::optional<LauncherQuestion>& pending() const { return pending_; }
    LauncherQuestionWindow* dialog() const { return dialog_.get(); }

private:
    const Levels& menu_;
    Opening& opening_;
    std::optional<LauncherQuestion> pending_;
    std::shared_ptr<LauncherQuestionWindow> dialog_;
};

}  // namespace kvn
