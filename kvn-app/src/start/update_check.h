#pragma once

// The update check of a run: a minute after the start (three after a watched restart) and
// then hourly. With `auto_update` on it installs a newer release, which the program restarts
// into once no window is open; with "notify" it only tells the user, once per version.

#include <QPointer>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "config/config.h"
#include "update/update_feed.h"
#include "update/update_install.h"

namespace kvn {

class Menus;

struct UpdateCheckPlan {
    UpdateTarget target;
    AutoUpdate mode = AutoUpdate::on;
    bool prereleases = false;
    UpdateInstall install;
    std::filesystem::path notified_file;  // "gemeldet.txt": the last version the user was told of
};

// One round of the check; the version the user is to be told of in "notify" mode, when new.
// False in `go_on` once an update is installed.
std::optional<std::string> run_update_check(const UpdateCheckPlan& plan, bool& go_on);

// Starts the thread "update-check" unless `auto_update` is off or the program file has no
// update target.
void start_update_checks(const Config& config, bool watched, const std::filesystem::path& config_folder, Menus& menus);

}  // namespace kvn
