/*
 * Reads and edits the rules a folder has in the configuration: its separate menus, its filter
 * rules and the overrides of items directly inside it. Folders are matched by PathKey instead of
 * by their text, and an override counts for the folder that folder_rules_parent finds for its
 * item. The editor's numbers are translated in both directions, with 0 meaning unset throughout.
 * All changes are made to the Config in memory, and saving it is left to the caller. Returned
 * positions are plain indexes into the lists, so removing entries can make them stale.
 */
#include "settings/folder_rules.h"

#include <algorithm>
#include <array>
#include <utility>

#include "config/locations.h"
#include "filter/name_pattern.h"
#include "lib/path_key.h"
#include "text/lowercase.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// The position is the preset's number, and filter_preset_custom must stay equal to the number of
// texts. A sixth text would get the number 5, which already stands for the custom preset.
constexpr std::array<std::string_view, 5> folder_rules_preset_texts = {
    "",
    "*.desktop|*.sh|*.appimage",
    "*.pdf|*.txt|*.md|*.rtf|*.doc|*.docx|*.odt|*.pages|*.xls|*.xlsx|*.ods|*.numbers|*.csv|*.ppt|*.pptx|*.odp|*.key",
    "*.jpg|*.jpeg|*.png|*.gif|*.heic|*.webp|*.tif|*.tiff|*.bmp|*.svg",
    "*.mp3|*.m4a|*.aac|*.wav|*.flac|*.ogg|*.mp4|*.m4v|*.mov|*.mkv|*.avi",
};

std::string folder_rules_join(const std::vector<std::string_view>& pieces, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += separator;
        out += pieces[i];
    }
    return out;
}

// The folder an item lies directly in; none for a bare root or a name without a folder. A
// trailing separator does not make the item its own folder.
std::optional<fs::path> folder_rules_parent(const fs::path& item) {
    // With its trailing separator, "/a/b/" would have the parent "/a/b"; stripped, it has "/a". A
    // bare "/" has no relative part and a lone "name" has an empty parent, so both give none.
    std::string text = item.native();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    const fs::path path(text);
    if (!path.has_relative_path()) return std::nullopt;
    fs::path parent = path.parent_path();
    if (parent.empty()) return std::nullopt;
    return parent;
}

bool folder_rules_in_folder(const fs::path& item, const PathKey& folder) {
    const auto parent = folder_rules_parent(item);
    return parent && PathKey(*parent) == folder;
}

// A flag option's choices: 0 unset, `on_choice` (1 or 2) on, the other one off.
int folder_rules_flag_choice(const std::optional<bool>& value, int on_choice) {
    if (!value) return 0;
    // The choices are 1 and 2, so 3 minus one gives the other. Hidden extensions use `on_choice`
    // 2: true becomes 2 and false becomes 1. folder_rules_flag_of turns these back.
    return *value ? on_choice : 3 - on_choice;
}

// Any positive choice but `on_choice` switches the flag off.
std::optional<bool> folder_rules_flag_of(int choice, int on_choice) {
    if (choice <= 0) return std::nullopt;
    return choice == on_choice;
}

// The place a stored folder text names, as the running menus take it.
PathKey folder_rules_place(const fs::path& config_folder, const fs::path& stored, bool expand) {
    // Expansion has to come before the test for a leading "/": "~/x" does not start with one and
    // would otherwise land below the configuration folder.
    fs::path place = expand ? expand_path(stored) : stored;
    if (!place.native().starts_with('/')) place = config_folder / place;
    return PathKey(place);
}

}  // namespace

std::optional<std::string_view> filter_preset_text(int preset) {
    // The range is tested while the number is still signed, so a negative one is not turned into a
    // huge index. Preset 0 yields an empty text, which is different from no text.
    if (preset < 0 || preset >= static_cast<int>(folder_rules_preset_texts.size())) return std::nullopt;
    return folder_rules_preset_texts[static_cast<std::size_t>(preset)];
}

std::uint8_t filter_preset_of(std::string_view show) {
    const auto patterns = split_pattern_list(show);
    // A show text without patterns is preset 0, which is why the loop starts at 1.
    if (patterns.empty()) return 0;
    for (std::uint8_t preset = 1; preset < folder_rules_preset_texts.size(); ++preset) {
        // Both sides go through the same split, so differences it evens out do not matter. The
        // order does: the patterns of preset 1 in another order count as custom.
        if (split_pattern_list(folder_rules_preset_texts[preset]) == patterns) return preset;
    }
    return filter_preset_custom;
}

std::vector<RuleFolder> gather_rule_folders(const Config& config, std::span<const fs::path> manual_order,
                                            std::span<const fs::path> listed) {
    std::vector<RuleFolder> rows;
    // Each record is filled in the same statement that finds or adds it, because a later addition
    // can move the rows and invalidate a kept reference.
    for (std::size_t i = 0; i < config.other_roots.size(); ++i)
        find_or_add_folder_record(rows, config.other_roots[i].path).other_root = i;
    // With several filter rules for one folder the last index stays, matching
    // find_or_create_folder_filter, which searches from the end.
    for (std::size_t i = 0; i < config.folder_filter.size(); ++i)
        find_or_add_folder_record(rows, config.folder_filter[i].path).folder_filter = i;
    for (std::size_t i = 0; i < config.entry_override.size(); ++i) {
        // An override whose item has no parent folder gets no row.
        if (const auto parent = folder_rules_parent(config.entry_override[i].path))
            find_or_add_folder_record(rows, *parent).entry_overrides.push_back(i);
    }
    for (const auto& folder : manual_order) find_or_add_folder_record(rows, folder).custom_order = true;
    for (const auto& folder : listed) find_or_add_folder_record(rows, folder);

    std::vector<std::pair<std::string, RuleFolder>> keyed;
    keyed.reserve(rows.size());
    // std::move is only a cast here; the row is moved inside emplace_back, after the key has been
    // made from its path.
    for (auto& row : rows) keyed.emplace_back(lowercase_text(lossy_utf8(row.path.native())), std::move(row));
    // Paths that differ only in case have equal keys and keep the order in which they were
    // gathered.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    rows.clear();
    for (auto& [key, row] : keyed) rows.push_back(std::move(row));
    return rows;
}

RuleChoices rule_choices_of(const FolderFilter& rule) {
    RuleChoices choices;
    choices.preset = filter_preset_of(rule.show);
    choices.show_text = folder_rules_join(split_pattern_list_c(rule.show), " | ");
    choices.hide_text = join_pattern_list(rule.hide);
    // Shifted by one so that 0 remains free for unset: the mode with value 0 becomes choice 1.
    // set_rule_option subtracts the one again.
    if (rule.sort) choices.sort = static_cast<int>(*rule.sort) + 1;
    choices.extensions = folder_rules_flag_choice(rule.hide_extensions, 2);
    if (rule.without_icon) choices.without_icon = static_cast<int>(*rule.without_icon) + 1;
    choices.fuzzy = folder_rules_flag_choice(rule.search_fuzzy, 1);
    choices.subfolders = folder_rules_flag_choice(rule.search_subfolders, 1);
    return choices;
}

void set_rule_option(FolderFilter& rule, RuleOption option, int choice) {
    switch (option) {
    case RuleOption::sort:
        // The range test guards the cast. Choice 1 gives the mode with value 0, choice
        // sort_mode_count the last one, and 0 or anything beyond clears the option.
        rule.sort = choice >= 1 && choice <= sort_mode_count ? std::optional(static_cast<SortMode>(choice - 1))
                                                               : std::nullopt;
        break;
    case RuleOption::extensions:
        rule.hide_extensions = folder_rules_flag_of(choice, 2);
        break;
    case RuleOption::without_icon:
        rule.without_icon = choice >= 1 && choice <= 3 ? std::optional(static_cast<WithoutIcon>(choice - 1))
                                                         : std::nullopt;
        break;
    case RuleOption::fuzzy:
        rule.search_fuzzy = folder_rules_flag_of(choice, 1);
        break;
    case RuleOption::subfolders:
        rule.search_subfolders = folder_rules_flag_of(choice, 1);
        break;
    }
}

void set_filter_patterns(FolderFilter& rule, std::string_view show_text, std::string_view hide_text) {
    rule.show = folder_rules_join(split_pattern_list_c(show_text), "|");
    rule.hide = split_pattern_list_b(hide_text);
}

std::size_t find_or_create_folder_filter(Config& config, const fs::path& folder) {
    const PathKey key(folder);
    // Runs backwards so that the last of several rules for the folder is the one edited. The test
    // comes before the decrement takes effect, so an empty list ends the loop at once.
    for (std::size_t i = config.folder_filter.size(); i-- > 0;) {
        if (PathKey(config.folder_filter[i].path) == key) return i;
    }
    FolderFilter rule;
    rule.path = folder;
    config.folder_filter.push_back(std::move(rule));
    return config.folder_filter.size() - 1;
}

fs::path stored_rule_folder(const Config& config, const fs::path& config_folder, const fs::path& folder,
                            std::span<const fs::path> listed) {
    if (folder.empty()) return folder;
    // Entry override items are taken as written, without "~" or variables (as the menus do).
    std::vector<std::pair<fs::path, bool>> stored;
    // Stored texts are tried in this order, and the first match wins: menus, filter rules, parents
    // of overrides, listed folders. The flag says whether "~" and variables are expanded for that
    // text.
    for (const auto& menu : config.other_roots) stored.emplace_back(menu.path, true);
    for (const auto& rule : config.folder_filter) stored.emplace_back(rule.path, true);
    for (const auto& entry : config.entry_override) {
        if (const auto parent = folder_rules_parent(entry.path)) stored.emplace_back(*parent, false);
    }
    for (const auto& path : listed) stored.emplace_back(path, true);
    const PathKey key(folder);
    // A text that already names the folder directly takes precedence over every resolved match, so
    // this pass runs over the whole list first.
    for (const auto& [text, expand] : stored) {
        if (PathKey(text) == key) return folder;
    }
    const PathKey place = folder_rules_place(config_folder, folder, true);
    for (const auto& [text, expand] : stored) {
        // With the home folder "/home/u", a stored "~/Bilder" matches the folder "/home/u/Bilder"
        // and is returned as stored. An empty text is skipped, as it would be joined to the
        // configuration folder and could match that.
        if (!text.empty() && folder_rules_place(config_folder, text, expand) == place) return text;
    }
    return folder;
}

std::vector<OtherRoot> remove_separate_menus(Config& config, const fs::path& folder) {
    const PathKey key(folder);
    std::vector<OtherRoot> removed;
    std::vector<OtherRoot> kept;
    // Each menu is moved into one of the two lists, and both keep the original order. Indexes into
    // other_roots taken before this call may no longer fit.
    for (auto& menu : config.other_roots) (PathKey(menu.path) == key ? removed : kept).push_back(std::move(menu));
    config.other_roots = std::move(kept);
    return removed;
}

void remove_folder_rules(Config& config, const fs::path& folder) {
    // Made before any list changes, so the later steps compare with the key and do not read
    // `folder` again.
    const PathKey key(folder);
    remove_separate_menus(config, folder);
    std::erase_if(config.folder_filter, [&](const FolderFilter& rule) { return PathKey(rule.path) == key; });
    std::erase_if(config.entry_override,
                  [&](const EntryOverride& entry) { return folder_rules_in_folder(entry.path, key); });
}

bool add_separate_menu(Config& config, const fs::path& folder) {
    const PathKey key(folder);
    // The main menu's folder cannot get a separate menu as well, and a folder gets at most one
    // through this function.
    if (PathKey(config.root) == key) return false;
    for (const auto& menu : config.other_roots) {
        if (PathKey(menu.path) == key) return false;
    }
    OtherRoot menu;
    menu.path = folder;
    menu.tray_icon = true;
    config.other_roots.push_back(std::move(menu));
    return true;
}

std::size_t find_or_add_entry_override(Config& config, const fs::path& item) {
    const PathKey key(item);
    // Searches from the front, so the first of several entries for an item is used, unlike with
    // filter rules.
    for (std::size_t i = 0; i < config.entry_override.size(); ++i) {
        if (PathKey(config.entry_override[i].path) == key) return i;
    }
    config.entry_override.push_back(EntryOverride{item, {}, std::nullopt});
    return config.entry_override.size() - 1;
}

std::string home_relative_text(const fs::path& path, const std::optional<fs::path>& home) {
    if (home && !home->empty()) {
        const PathKey key(path);
        const PathKey home_key(*home);
        // A home of "/" would make every path a home path.
        if (home_key.str() == "/") return lossy_utf8(path.native());
        if (key == home_key) return "~";
        if (key.is_at_or_below(home_key)) {
            const std::string& folder = home_key.str();
            const std::size_t skip = folder.size() + (folder == "/" ? 0 : 1);
            // For the home "/home/u" (7 characters) and "/home/u/Bilder", 8 characters are skipped
            // and "~/Bilder" results. The rest comes from the key, not from the path as written.
            return "~/" + lossy_utf8(std::string_view(key.str()).substr(skip));
        }
    }
    return lossy_utf8(path.native());
}

}  // namespace kvn
