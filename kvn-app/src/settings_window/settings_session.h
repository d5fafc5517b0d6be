#pragma once

// One open settings window and everything its handlers share: the window and its model, the
// edited configuration and the one last read or saved, the policy, the defaults, the slots of
// the resets that can still be undone, the edited menu, the key capture's state. It exists
// while the window is open and goes with it.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "config/config.h"
#include "config/locations.h"
#include "config/policy.h"
#include "io/io_error.h"
#include "settings/hotkey_capture.h"
#include "settings/menu_editing.h"
#include "state/places.h"
#include "settings_window/settings_window.h"
#include "settings_window/settings_window_model.h"
#include "v1import/v1_search.h"
#include "settings_stage/settings_stage.h"
#include "texts/text_id.h"

namespace kvn {

class SettingsIcons;

// A section reset that pressing the same reset again undoes: the section and the edited
// configuration as it was just before.
struct PendingSectionReset {
    std::uint8_t section = 0;
    Config before;
};

// Whether a folder the Folder page lists answered: a check on a worker, given a few seconds.
enum class FolderReach { checking, answered, unreachable };

// What a new window's fill takes from the files read on their thread.
struct OpenedFiles {
    Policy policy;
    std::optional<Config> config;
    std::optional<WindowPlace> stored;
    std::uint64_t saves_before = 0;
    // When its read of config.toml began, among all reads of it.
    std::uint64_t read_order = 0;
    std::optional<std::size_t> menu_index;
    std::optional<std::string> key;
};

// A line the window shows about something that happened, in the catalogue's words with their
// arguments: kept so that a language chosen while it shows tells it again.
struct ToldLine {
    TextId id;
    QStringList arguments;
    std::optional<IoError> reason = std::nullopt;  // the failure told after the arguments, in the language of the time
};
struct ToldLines {
    std::optional<ToldLine> save_status;
    std::optional<ToldLine> restore_defaults_note;
    std::optional<ToldLine> update_status;
    std::optional<ToldLine> config_file_result;
};

struct SettingsSession {
    SettingsSession();
    ~SettingsSession();
    SettingsSession(const SettingsSession&) = delete;
    SettingsSession& operator=(const SettingsSession&) = delete;

    // The folder of config.toml; where the pictures go and the pickers of files start.
    std::filesystem::path config_folder;
    Config defaults;
    // The model and the stage first: the window binds to them and goes before them.
    std::unique_ptr<SettingsStage> stage;
    std::unique_ptr<SettingsWindowModel> model;
    SettingsWindow window;
    // The page a new window opens on, built in a turn after the window's own.
    std::optional<std::int32_t> page_to_build;
    // The turns that make the page and give it the running settings and the stage are still to
    // come; files read meanwhile wait for them.
    bool preparing = false;
    std::optional<OpenedFiles> files_waiting;
    // The newest opening whose files came in, and the newest one filled from the running
    // settings while the drive of its files did not answer.
    std::uint64_t read_arrived = 0;
    std::uint64_t read_held = 0;

    // What the pages show and change.
    Config edited;
    // config.toml as last read or saved: the base of the merge with the file.
    Config on_disk;
    Policy policy;
    // The edited configuration just before the defaults were restored, for the undo; kept
    // through later changes until the undo or the window's end.
    std::optional<Config> pending;
    // A restore of the defaults waits for config.toml's copy aside.
    bool defaults_backup_running = false;
    // An import file's settings and where they came from, until the user takes them or not.
    std::optional<Config> import_pending;
    std::filesystem::path import_path;
    bool import_from_v1 = false;
    // The version-1 settings files found on this computer for the import window.
    std::vector<FoundV1File> v1_imports;
    std::optional<PendingSectionReset> pending_reset;
    // While an additional menu is edited: its index and the complete record of all menus.
    std::optional<EditedMenuSlot> edited_menu;

    // The edited appearance the window's look last took; the light or dark look chosen under
    // the sample menu holds until the appearance itself changes.
    std::optional<Appearance> look_appearance;
    // The pointer rests on the row that restores the defaults: the window shows their look.
    bool defaults_previewed = false;

    bool hotkey_capture_active = false;
    // The modifiers the window system last reported, and those seen during a key capture.
    ModifierSet modifiers = 0;
    KeyCaptureState capture;
    // The stage's one demo timer; its demos start only while the window has the focus.
    QTimer stage_timer;
    bool stage_follows = true;
    bool last_save_ok = true;
    ToldLines told;
    // The base of a save that failed (a full disk): later saves merge from it, so that its
    // change still reaches the file once one of them is written.
    std::optional<Config> unsaved_base;
    // Bumped with every save the window queues: a read of config.toml that started before
    // the last save is not taken over.
    std::uint64_t saves_queued = 0;
    // The newest read of config.toml taken: one that began before it found an older file.
    std::uint64_t newest_read_taken = 0;
    // Bumped with every look for the app icon: only the last one's answer is shown.
    std::uint64_t app_icon_requests = 0;
    // The background picture the window shows: the setting it was read for, and the serial of
    // the last read (only its answer is shown).
    std::optional<std::filesystem::path> background_shown;
    std::uint64_t background_requests = 0;

    std::unique_ptr<SettingsIcons> icons;

    // The Folder rules page: its rows as last filled, and the folders listed there without
    // rules (for as long as the window is open).
    std::vector<RuleFolder> rule_folders;
    std::vector<std::filesystem::path> rules_listed;
    // Separate menus switched off on that page: switching one on again brings back its name,
    // icon, hot key and settings.
    std::vector<OtherRoot> switched_off_menus;
    // By the folder's absolute path text.
    std::unordered_map<std::string, FolderReach> folder_reach;
};

}  // namespace kvn
