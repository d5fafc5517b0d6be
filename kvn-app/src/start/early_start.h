#pragma once

// The first thing the start does: make an AppImage's display libraries loadable, install the
// crash hook, check and read the command line, serve the switches of short-lived helper
// processes, install a downloaded copy into ~/.local/bin and hand over to it, and find and
// load the configuration.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "config/config.h"
#include "lib/result.h"
#include "lib/unique_fd.h"
#include "log/timing.h"
#include "start/start_info.h"

namespace kvn {

// How the start ends when it cannot go on.
struct StartError {
    std::string message;
    int exit_status = 1;  // 2: the command line was wrong
};

struct EarlyStartGoOn {
    StartInfo info;
};
struct EarlyStartDone {};
using EarlyStartOutcome = std::variant<EarlyStartGoOn, EarlyStartDone>;

// Marks "Ort" and "Pfad" on `stages`. Finds the configuration file but leaves it unread.
std::expected<EarlyStartOutcome, StartError> early_start(std::vector<std::string> args, StartStages& stages);

// Reads the configuration file `info` names (repaired unless in keys mode); the defaults, logged,
// when it cannot be read. Sets `config_missing`, `config_defaulted` and `config_damage`.
Config load_start_config(StartInfo& info);

// Whether the drive of the configuration file answers a look-up of it within `wait`; asked in
// a process of its own, so that this one can end while that look-up hangs.
bool settings_file_answers(const std::filesystem::path& config_path, std::chrono::milliseconds wait);

// The configuration file of this start: "--config", else KVN_CONFIG (both made absolute and
// then the custom file), else the default place.
struct ConfigChoice {
    std::filesystem::path path;
    bool custom = false;
};
ConfigChoice choose_config_path(const std::vector<std::string>& args);

// --- self-installation ---

// Whether a program file at `exe` is an unpacked download that installs itself: no "target"
// component (a build folder), its folder's name begins with "korvelin-" in any case, and no
// config.toml lies beside it (a portable set-up).
bool is_unpacked_download(const std::filesystem::path& exe);

struct SelfInstallPlaces {
    std::filesystem::path exe;           // this program's file
    std::filesystem::path target;        // ~/.local/bin/korvelin
    std::filesystem::path desktop_entry;  // applications/korvelin.desktop in the data home
};

enum class SelfInstallStep {
    not_installed,    // go on from the current place
    installed,        // copied: start the copy with "--installed"
    already_current,  // this version is there: start it
    newer_there,      // a newer version is there: start it, touch nothing
};

// Copies this program to the target unless a newer version is there, or the target is no
// copy of this program (never overwritten). Writes the application entry when the target
// holds this version. Logs every outcome. With `folder_lock`, an installed or current target
// leaves the lock on its folder held there, for the caller to keep until its start is done.
SelfInstallStep install_self(const SelfInstallPlaces& places, UniqueFd* folder_lock = nullptr);

}  // namespace kvn
