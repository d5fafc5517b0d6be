#pragma once

// The folder rules of the settings window. A folder's rules are spread over three lists of the
// configuration (its separate menu, its filter rule, the own names and icons of its items) and
// the folder cache's manual orders; the page shows them as one row per folder. Also the
// editor's choices as numbers and the built-in filter presets.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "config/locations.h"

namespace kvn {

// Presets 0 (all files) to 4 (music and videos) have a show text; 5 is every other text.
inline constexpr std::uint8_t filter_preset_custom = 5;
// The show text preset `preset` writes; none for the custom preset and beyond.
std::optional<std::string_view> filter_preset_text(int preset);
// The preset whose patterns the show text holds, in order, ignoring case and blanks.
std::uint8_t filter_preset_of(std::string_view show);

// One row per folder with rules, each folder once, sorted by its path without regard to case.
// `manual_order`: the folders with a manual order; `listed`: folders listed without rules.
std::vector<RuleFolder> gather_rule_folders(const Config& config, std::span<const std::filesystem::path> manual_order,
                                            std::span<const std::filesystem::path> listed);

// The editor's view of a filter rule. The options are 0 when unset; sort is the mode's index
// + 1; extensions 1 shown, 2 hidden; without_icon 1 show, 2 search, 3 hide; fuzzy and
// subfolders 1 on, 2 off.
struct RuleChoices {
    std::uint8_t preset = 0;
    std::string show_text;  // patterns joined by " | "
    std::string hide_text;
    int sort = 0;
    int extensions = 0;
    int without_icon = 0;
    int fuzzy = 0;
    int subfolders = 0;
};
RuleChoices rule_choices_of(const FolderFilter& rule);

enum class RuleOption : std::uint8_t { sort, extensions, without_icon, fuzzy, subfolders };
// Stores a choice of the editor; any number outside an option's choices unsets it.
void set_rule_option(FolderFilter& rule, RuleOption option, int choice);
// The typed pattern texts in their stored form: show joined by "|" alone, hide as a list.
void set_filter_patterns(FolderFilter& rule, std::string_view show_text, std::string_view hide_text);

// The index of the folder's filter rule, a new empty one appended when it has none.
std::size_t find_or_create_folder_filter(Config& config, const std::filesystem::path& folder);
// The text the rules already store for `folder` (a place as the menus name it): a rule's folder
// written with "~", a variable or relative to `config_folder` that names the same place; else
// `folder` itself. `listed`: folders listed without rules.
std::filesystem::path stored_rule_folder(const Config& config, const std::filesystem::path& config_folder,
                                         const std::filesystem::path& folder,
                                         std::span<const std::filesystem::path> listed);
// Every separate menu of the folder removed; they are returned, in their order.
std::vector<OtherRoot> remove_separate_menus(Config& config, const std::filesystem::path& folder);
// Every rule of the folder: its separate menus, filter rules and the own names and icons of
// the items directly in it (those of items in subfolders stay).
void remove_folder_rules(Config& config, const std::filesystem::path& folder);
// A separate menu for the folder, unless it is the menu folder or one already; true when added.
bool add_separate_menu(Config& config, const std::filesystem::path& folder);
// The index of the item's own name and icon entry, an empty one appended when it has none.
std::size_t find_or_add_entry_override(Config& config, const std::filesystem::path& item);

// "~" for the home folder itself, "~/…" inside it, otherwise the path as written.
std::string home_relative_text(const std::filesystem::path& path, const std::optional<std::filesystem::path>& home);

}  // namespace kvn
