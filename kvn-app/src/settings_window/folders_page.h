#pragma once

// The Folder page: the menu folder, the additional folders with their options and the names of
// the separate menus, and the Interaction page's file manager program. Nothing here waits on
// the disk: the icons come from the window's icon loader, and whether a folder answers and
// which applications folders exist is asked on workers. The menus take their folders at a
// start, so every change here is saved with the program's restart due when the window closes.

#include <QImage>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings_window/settings_icons.h"
#include "settings_window/settings_session.h"
#include "settings_window/settings_window_model.h"
#include "texts/text_id.h"

namespace kvn {

class Settings;

class FoldersPage : public FoldersActions {
public:
    explicit FoldersPage(Settings& settings);

    // Writes the page's values from the edited configuration.
    void fill();
    // The icon of a row of the window's lists (a folder, or an own icon file), stored paths
    // taken from the configuration folder; never waits.
    SettingsIcon list_icon(const std::filesystem::path& path, const std::optional<std::filesystem::path>& own,
                           bool known_folder);
    // An icon that arrived goes into every row that waits for it.
    void folder_icon_arrived(const std::string& key, const QImage& image);

    void pick_menu_folder() override;
    void add_folder() override;
    void add_applications_folder() override;
    void remove_extra_folder(int index) override;
    void extra_folder_selected() override;
    void extra_folder_options_changed() override;
    void pick_file_manager() override;
    void file_manager_choice() override;

    // Result steps, on the UI thread.
    void menu_folder_picked(const std::filesystem::path& chosen);
    void extra_folder_picked(const std::filesystem::path& chosen);
    void applications_folders_found(const std::vector<std::filesystem::path>& folders);
    void file_manager_picked(const std::filesystem::path& chosen);

private:
    SettingsSession* session() const;
    // Its keys are the main menu's and may be pinned by the policy.
    bool editable(std::string_view key) const;
    void show_extra_folder_sample();
    FolderReach folder_reach(const std::filesystem::path& folder);
    void folder_answered(const std::string& key, bool answered);
    void pick_folder(TextId title, bool for_root);

    Settings& settings_;
};

}  // namespace kvn
