#pragma once

// The Folder rules page of the settings window: fills its list and editor from the edited
// configuration and handles its callbacks. Every change goes into the edited configuration,
// is saved and applied at once, and the page is filled again with the same folder selected.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/locations.h"
#include "io/io_error.h"
#include "settings/folder_rules.h"
#include "settings_window/settings_window_model.h"

namespace kvn {

class Settings;
struct SettingsSession;

// The manual orders of the folder cache, as the page lists and drops them.
class FolderOrders {
public:
    virtual ~FolderOrders() = default;
    // The folders the folder cache keeps a manual order for.
    virtual std::vector<std::filesystem::path> manual_order_folders() const = 0;
    // Drops a folder's manual order off the UI thread and then runs `done` on it.
    virtual void reset_order(const std::filesystem::path& folder, std::function<void()> done) = 0;
};

class FolderRulesPage : public FolderRulesActions {
public:
    FolderRulesPage(Settings& settings, FolderOrders& orders);

    // Rebuilds the rows and writes every property of the page; `selection` becomes the
    // selected row when it has one.
    void fill(std::optional<std::filesystem::path> selection);
    // The window's refill: first tab, no confirmation, the selected folder kept.
    void refresh();
    // Lists a folder on the page and selects it.
    void add_rules_folder(const std::filesystem::path& folder);
    // The selected row, as last filled.
    std::optional<RuleFolder> selected_folder() const;
    // A renamed folder: the listed folders and the selection follow it.
    void follow_renamed_path(const std::filesystem::path& from, const std::filesystem::path& to);

    void folder_rules_opened(int row) override;
    void remove_folder_rules(int row) override;
    void separate_menu_toggled() override;
    void menu_tray_icon_toggled() override;
    void menu_name_edited() override;
    void menu_icon_chosen(int choice) override;
    void filter_preset_chosen(int preset) override;
    void filter_patterns_edited() override;
    void rule_sort_chosen(int choice) override;
    void rule_extensions_chosen(int choice) override;
    void rule_without_icon_chosen(int choice) override;
    void rule_fuzzy_chosen(int choice) override;
    void rule_subfolders_chosen(int choice) override;
    void override_selected() override;
    void override_name_edited() override;
    void override_icon_reset() override;
    void override_removed() override;
    void custom_order_reset() override;
    void pick_override_item() override;
    void pick_override_icon() override;
    // The chosen item gets an override (unless it has one) and is shown selected in its folder.
    void add_entry_override(const std::filesystem::path& item);
    // A picture chosen for the override of `item`: copied into the configuration folder's
    // "icons" on a worker, then taken by override_icon_copied.
    void override_icon_picked(const std::filesystem::path& item, const std::filesystem::path& chosen);
    // The copy of a chosen picture (its path relative to the configuration folder) becomes the
    // icon of the override of `item`.
    void override_icon_copied(const std::filesystem::path& item, const std::filesystem::path& icon);
    void pick_rules_folder() override;
    void add_programs_menu() override;
    void pick_menu_icon() override;

    // Result steps, on the UI thread.
    void programs_folders_found(const std::vector<std::filesystem::path>& existing);
    // `ticket` numbers the menu's choices as they were made; a copy of an earlier one is dropped.
    void menu_icon_copied(const std::filesystem::path& menu_path, const std::filesystem::path& chosen,
                          IoResult<std::filesystem::path> copied, std::optional<std::uint64_t> ticket = std::nullopt);

private:
    SettingsSession* session() const;
    std::optional<std::size_t> selected_entry_override() const;
    void show_entry_override();
    void end_menu_hotkey_capture();
    void change_rule(const std::function<void(FolderFilter&)>& change);
    void change_separate_menu(const std::function<void(OtherRoot&)>& change);
    void change_entry_override(const std::function<void(EntryOverride&)>& change);
    void save_and_fill();
    void pick_menu_icon_file();

    Settings& settings_;
    FolderOrders& orders_;
    // The newest picture choice per separate menu, by its folder's path key.
    std::unordered_map<std::string, std::uint64_t> menu_icon_choices_;
    std::uint64_t menu_icon_tickets_ = 0;
};

}  // namespace kvn
