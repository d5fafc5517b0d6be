#pragma once

// The menu that asks before an untrusted launcher starts: the pending question and its dialog.

#include "launcher/launcher_question.h"
#include "open_entry/opening_menu.h"

namespace kvn {

struct LauncherMenu : OpeningMenu {
    using OpeningMenu::OpeningMenu;
    LauncherQuestions launcher;

    void ask_launcher_question(const UntrustedLauncher& untrusted,
                               std::vector<std::filesystem::path> dropped_files) override;
};

}  // namespace kvn
