#pragma once

// The configuration of the running program in its three forms (raw: the file's record with
// the policy; per menu: derived for other menus with their own settings; effective: of the
// menu shown now), and what a changed configuration does to the open windows and menus.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "config/config.h"
#include "config/policy.h"

namespace kvn {

std::shared_ptr<const Config> effective_config(const App& app);

// Installs `config` as the raw configuration; returns the configuration of the open menu.
std::shared_ptr<const Config> replace_config(App& app, Config config);

// Applies `config` to the windows and makes it the effective one: the menu window's
// appearance, the background picture, the menu's look and sizes; true when the row metrics
// changed (the icons are then asked for anew).
bool apply_config_to_windows(App& app, std::shared_ptr<const Config> config);

// The header's command buttons of `config` in the menu window, with the window's sizes after them.
void show_menu_header(Menus& menu, const Config& config);

// The whole re-apply of a changed configuration. What the policy pins keeps the policy's
// value: the presentation fields are taken over from the policy-applied record. Without a
// policy handed in, the one last read off the UI thread (RunState::policy) is laid over it.
void apply_config_change(App& app, const Config& changed);
void apply_config_change(App& app, const Config& changed, const Policy& policy);

// What the settings window applied: its hot keys registered anew at once where the desktop
// lets them change while the program runs, its folder-read settings taken (the open levels read
// again when they changed), then the re-apply of apply_config_change.
void apply_settings_change(App& app, const Config& saved);

// The folder rules at or below `folders` changed: every folder cached or being read there is
// read again off the UI thread with the configuration the cache holds now, and a read begun
// before stores nothing; the open levels whose listing changed follow.
void reread_listings_below(App& app, std::vector<std::filesystem::path> folders);

// A configuration the "config-watch" thread published, on the UI thread: applied when it is
// newer than the last one taken. Besides the presentation settings it takes those of the
// folder listings (the cached folders are read again) and of the search; the log names the
// settings taken and those that wait for a restart, under the policy's name when only the
// policy changed. Its policy is the one in force from then on.
void apply_watched_config(App& app, const ConfigPublisher::Published& published);

// The top-level keys whose values differ between two records.
std::vector<std::string> changed_setting_keys(const Config& before, const Config& after);

// The desktop's text scale in the configuration in force: the menus are sized anew.
void apply_desktop_text_scale(App& app, float scale);
// Asks the desktop for its text scale off the UI thread; its answer is applied as it comes.
void follow_desktop_text_scale(App& app);

// Keeps the file manager's action of the program in step with the setting; starts the
// "folder-action" thread only when the label changes.
void start_folder_action(App& app, bool enabled);

}  // namespace kvn
