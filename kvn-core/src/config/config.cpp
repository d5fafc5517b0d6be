/*
 * Implements the Config record's defaults, copies, comparisons and limits, along with a few values
 * derived from it. Most whole-record work expands KVN_CONFIG_KEYS, and overloads or helpers chosen
 * by a field's type or group decide how that field is compared or copied. Functions that name keys
 * one by one, such as defaults_keeping_folders and clamp_config, do not follow the table and need
 * their own edit when a key is added. MenuSettings owns its TOML table through a pointer and
 * treats a missing table and an empty one as equal. The default root is read from the user's
 * desktop folder setting.
 */
#include "config/config.h"

#include "entry/link_target_extension.h"
#include "entry/menu_entry.h"
#include "io/whole_file.h"
#include "lib/home_folder.h"
#include "text/utf8.h"

#include <toml++/toml.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace kvn {

// --- MenuSettings ---

MenuSettings::MenuSettings() = default;
// The destructor and moves are defaulted here and not in the header, because the header only
// declares toml::table and unique_ptr needs the complete type to delete it.
MenuSettings::~MenuSettings() = default;
MenuSettings::MenuSettings(MenuSettings&& other) noexcept = default;
MenuSettings& MenuSettings::operator=(MenuSettings&& other) noexcept = default;

// A source that holds an empty table is copied as no table, so a copy drops an allocation that
// table() may have left behind.
MenuSettings::MenuSettings(const MenuSettings& other)
    : table_(other.empty() ? nullptr : std::make_unique<toml::table>(*other.table_)) {}

MenuSettings& MenuSettings::operator=(const MenuSettings& other) {
    // The new table is built before the old one is released, so a failed allocation leaves this
    // object as it was.
    if (this != &other) table_ = other.empty() ? nullptr : std::make_unique<toml::table>(*other.table_);
    return *this;
}

MenuSettings::MenuSettings(toml::table table) {
    if (!table.empty()) table_ = std::make_unique<toml::table>(std::move(table));
}

// Both forms of emptiness count: no table at all, and a table created by table() that received no
// keys or lost them again.
bool MenuSettings::empty() const { return !table_ || table_->empty(); }
std::size_t MenuSettings::size() const { return table_ ? table_->size() : 0; }
bool MenuSettings::contains(std::string_view key) const { return table_ && table_->contains(key); }

// The reference points into the owned table, so assigning to this object or moving from it can
// leave the reference dangling or tied to another object.
toml::table& MenuSettings::table() {
    if (!table_) table_ = std::make_unique<toml::table>();
    return *table_;
}

const toml::table& MenuSettings::table() const {
    // One shared empty table serves the objects that have none, so reading never allocates.
    static const toml::table empty_table;
    return table_ ? *table_ : empty_table;
}

bool operator==(const MenuSettings& a, const MenuSettings& b) {
    // Settles the cases where a table may be missing, so both pointers can be dereferenced below.
    if (a.empty() || b.empty()) return a.empty() == b.empty();
    return *a.table_ == *b.table_;
}

// --- paths ---

namespace {

// Read the way xdg-user-dirs reads its own file: blanks before the name and around "=", a
// double-quoted value with backslash escapes, "$HOME/..." or an absolute path; as when the
// shell sources the file, the last usable line wins.
std::optional<std::string> user_dirs_desktop(const std::filesystem::path& home) {
    std::filesystem::path config_home;
    // A relative XDG_CONFIG_HOME is ignored, as the base directory specification asks, and
    // ~/.config is used.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        config_home = xdg;
    } else {
        config_home = home / ".config";
    }
    const auto text = read_whole_file(config_home / "user-dirs.dirs", WholeFileRead{settings_file_max_bytes});
    if (!text) return std::nullopt;
    const auto skip_blanks = [](std::string_view& s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    };
    std::optional<std::string> found;
    std::string_view lines = *text;
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        std::string_view line = lines.substr(0, end);
        // The last line may lack a newline. Then the whole rest is consumed, which also ends the
        // loop.
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
        skip_blanks(line);
        const std::string_view key = "XDG_DESKTOP_DIR";
        if (!line.starts_with(key)) continue;
        line.remove_prefix(key.size());
        skip_blanks(line);
        // This also rejects longer names that merely begin with the key: for
        // "XDG_DESKTOP_DIR_OLD=..." the rest starts with "_OLD".
        if (!line.starts_with('=')) continue;
        line.remove_prefix(1);
        skip_blanks(line);
        if (!line.starts_with('"')) continue;
        line.remove_prefix(1);
        // Only a "$HOME" as written counts; an escaped one is a folder of that name.
        const bool below_home = line.starts_with("$HOME");
        if (below_home) line.remove_prefix(5);
        std::string value;
        bool closed = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') {
                closed = true;
                break;
            }
            // A backslash is dropped and the character after it is taken literally, so an escaped
            // quote does not end the value.
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            value += line[i];
        }
        // Without a closing quote the line is skipped, and a folder found on an earlier line stays
        // in force.
        if (!closed) continue;
        if (below_home) {
            // "$HOMEwork" leaves "work" after the variable, which is no path below the home
            // folder, so the line is skipped.
            if (!value.empty() && value.front() != '/') continue;
            std::string_view rest = value;
            while (rest.starts_with('/')) rest.remove_prefix(1);
            // The leading slashes had to go, because joining a path with an absolute one discards
            // the left side. "$HOME/Desktop" leaves "Desktop" and gives the home folder's Desktop,
            // while "$HOME/" gives the home folder itself.
            found = rest.empty() ? home.native() : (home / rest).native();
        } else if (value.starts_with('/')) {
            found = std::move(value);
        }
    }
    return found;
}

bool same_optional_path(const std::optional<std::filesystem::path>& a, const std::optional<std::filesystem::path>& b) {
    // After this check either both are present or both are absent, so one test of `a` is enough
    // before dereferencing.
    if (a.has_value() != b.has_value()) return false;
    return !a || same_path(*a, *b);
}

bool extra_path_eq(const ExtraPath& a, const ExtraPath& b) {
    return same_path(a.path, b.path) && a.recursive == b.recursive && a.only_files == b.only_files &&
           a.search_only == b.search_only;
}

bool folder_filter_eq(const FolderFilter& a, const FolderFilter& b) {
    return same_path(a.path, b.path) && a.show == b.show && a.hide == b.hide && a.sort == b.sort &&
           a.hide_extensions == b.hide_extensions && a.without_icon == b.without_icon &&
           a.search_fuzzy == b.search_fuzzy && a.search_subfolders == b.search_subfolders;
}

bool entry_override_eq(const EntryOverride& a, const EntryOverride& b) {
    return same_path(a.path, b.path) && a.name == b.name && same_optional_path(a.icon, b.icon);
}

template <class T, class Eq>
bool lists_eq(const std::vector<T>& a, const std::vector<T>& b, Eq eq) {
    // The form of std::equal with both ends returns false for different lengths. Position matters:
    // the same records in another order are unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), eq);
}

// Field comparison for config_eq, chosen by the field's type.
template <class T>
bool field_eq(const T& a, const T& b) {
    return a == b;
}
// For the same argument type these plain functions win over the template above. Paths need them
// because == would bypass same_path, and the record lists because their element types define no ==
// of their own.
bool field_eq(const std::filesystem::path& a, const std::filesystem::path& b) { return same_path(a, b); }
bool field_eq(const std::optional<std::filesystem::path>& a, const std::optional<std::filesystem::path>& b) {
    return same_optional_path(a, b);
}
bool field_eq(const std::vector<ExtraPath>& a, const std::vector<ExtraPath>& b) { return lists_eq(a, b, extra_path_eq); }
bool field_eq(const std::vector<OtherRoot>& a, const std::vector<OtherRoot>& b) { return lists_eq(a, b, other_root_eq); }
bool field_eq(const std::vector<FolderFilter>& a, const std::vector<FolderFilter>& b) { return folder_filters_eq(a, b); }
bool field_eq(const std::vector<EntryOverride>& a, const std::vector<EntryOverride>& b) { return entry_overrides_eq(a, b); }

// The group column of the key table picks one of these four helpers by name in copy_ui_fields. The
// two ui forms copy and the two core forms do nothing, so a new group name does not compile until
// it has a helper.
template <class T>
void copy_if_ui(T& target, const T& source) {
    target = source;
}
template <class T>
void copy_if_core(T&, const T&) {}
template <class T>
void copy_if_ui_menu(T& target, const T& source) {
    copy_if_ui(target, source);
}
template <class T>
void copy_if_core_menu(T& target, const T& source) {
    copy_if_core(target, source);
}

template <class T>
void clamp_to(T& value, T lower, T upper) {
    value = std::clamp(value, lower, upper);
}

}  // namespace

// --- defaults ---

std::filesystem::path default_menu_root() {
    const auto home = home_folder();
    if (home) {
        // The folder comes straight from the setting and may not exist. Without a usable setting
        // the home folder is used, and "." remains when that is unknown too.
        if (auto desktop = user_dirs_desktop(*home)) return std::filesystem::path(*desktop);
        return *home;
    }
    return std::filesystem::path(".");
}

Config config_default_values() { return Config{}; }

Config default_config() {
    Config config;
    config.root = default_menu_root();
    return config;
}

// Starts from defaults and copies the kept keys back, so a key not named here is reset, and so is
// scale_factor. A new folder key must be added by hand.
Config defaults_keeping_folders(const Config& current) {
    Config config = default_config();
    config.root = current.root;
    config.extra_paths = current.extra_paths;
    config.other_roots = current.other_roots;
    config.search_pattern = current.search_pattern;
    config.only_folders = current.only_folders;
    config.exclude = current.exclude;
    config.hide_gitignored = current.hide_gitignored;
    config.folder_filter = current.folder_filter;
    config.entry_override = current.entry_override;
    config.root_name = current.root_name;
    return config;
}

// --- copies and comparison ---

Config clone_config(const Config& config) { return config; }

std::vector<std::string_view> changed_config_keys(const Config& a, const Config& b) {
    std::vector<std::string_view> keys;
#define KVN_FIELD_CHANGED(name, type, default_value, kind, group) \
    if (!field_eq(a.name, b.name)) keys.emplace_back(#name);
    KVN_CONFIG_KEYS(KVN_FIELD_CHANGED)
#undef KVN_FIELD_CHANGED
    return keys;
}
Config clone_config_core(const Config& config) { return config; }

bool config_eq(const Config& a, const Config& b) {
#define KVN_FIELD_EQ(name, type, default_value, kind, group) \
    if (!field_eq(a.name, b.name)) return false;
    KVN_CONFIG_KEYS(KVN_FIELD_EQ)
#undef KVN_FIELD_EQ
    return a.scale_factor == b.scale_factor;
}

void copy_ui_fields(Config& target, const Config& source) {
// Pastes the group onto the helper's name: size_percent has group ui_menu and calls
// copy_if_ui_menu, which copies it, while sort has core_menu and stays as it was.
#define KVN_COPY_UI(name, type, default_value, kind, group) copy_if_##group(target.name, source.name);
    KVN_CONFIG_KEYS(KVN_COPY_UI)
#undef KVN_COPY_UI
}

bool config_differs(const Config& a, const Config& b) {
    // Gives a copy of `a` the presentation fields of `b`, so what still differs lies outside them.
    // A changed size_percent alone gives false and a changed sort gives true. scale_factor is not
    // taken over, so a difference there counts.
    Config copy = a;
    copy_ui_fields(copy, b);
    return !config_eq(copy, b);
}

// Keys whose lower limit is 0 need only std::min, as the types are unsigned. An open_delay_ms of
// 5000 becomes 1000, and a close_delay_ms of 50 becomes 100. Each key is limited by itself, so
// width_min_percent may still exceed width_max_percent; menu_min_width deals with that.
void clamp_config(Config& c) {
    c.open_delay_ms = std::min<std::uint64_t>(c.open_delay_ms, 1000);
    clamp_to<std::uint64_t>(c.close_delay_ms, 100, 5000);
    c.preload_depth = std::min<std::uint64_t>(c.preload_depth, 6);
    clamp_to<std::uint64_t>(c.preload_max_entries, 10000, 500000);
    clamp_to<std::uint32_t>(c.overlapping_offset_pixels, 20, 300);
    c.submenu_gap_pixels = std::min<std::uint32_t>(c.submenu_gap_pixels, 20);
    clamp_to<std::uint32_t>(c.size_percent, 50, 250);
    clamp_to<std::uint32_t>(c.icon_size_percent, 50, 200);
    clamp_to<std::uint32_t>(c.row_height_percent, 70, 200);
    clamp_to<std::uint32_t>(c.row_height_percent_touch, 70, 200);
    clamp_to<std::uint32_t>(c.scroll_bar_width_pixels, 8, 40);
    clamp_to<std::uint32_t>(c.scroll_bar_width_percent_touch, 100, 300);
    clamp_to<std::uint32_t>(c.height_max_percent, 20, 100);
    c.height_min_percent = std::min<std::uint32_t>(c.height_min_percent, 100);
    clamp_to<std::uint32_t>(c.columns_max, 1, 6);
    clamp_to<std::uint32_t>(c.width_max_percent, 50, 300);
    clamp_to<std::uint32_t>(c.width_min_percent, 50, 300);
    clamp_to<std::uint32_t>(c.transparency_percent, 5, 100);
    clamp_to<std::uint32_t>(c.corner_radius_percent, 25, 200);
    clamp_to<std::uint32_t>(c.border_width_pixels, 1, 4);
}

// --- small operations ---

std::string other_root_display_name(const OtherRoot& root) {
    if (!root.name.empty()) return root.name;
    PathComponents parts(root.path.native());
    std::string_view part, last;
    while (parts.next(part)) last = part;
    // "/data/Music" is shown as "Music". A path without a usable last component, such as "..", is
    // shown in full.
    if (!last.empty() && last != "." && last != "..") return lossy_utf8(last);
    return lossy_utf8(root.path.native());
}

bool extension_in_list(const TextList& items, std::string_view extension,
                       const std::optional<std::filesystem::path>& link_target) {
    // Holds views into `items`, which outlives the call. "*.pdf", ".pdf" and " pdf " all become
    // "pdf", while "*" alone leaves nothing and is dropped.
    std::vector<std::string_view> wanted;
    for (const std::string& item : items) {
        std::string_view text = trim_unicode_space(item);
        while (!text.empty() && (text.front() == '*' || text.front() == '.')) text.remove_prefix(1);
        if (!text.empty()) wanted.push_back(text);
    }
    // Tested after the clean-up, so a list of blanks or "*" sets no limit, just like an empty
    // list.
    if (wanted.empty()) return true;
    const auto listed = [&](std::string_view ext) {
        return std::any_of(wanted.begin(), wanted.end(),
                           [&](std::string_view item) { return equal_ignoring_ascii_case(item, ext); });
    };
    // The entry's own extension is tried first, and the link target is consulted only when that
    // does not match. An empty extension never matches by itself.
    if (!extension.empty() && listed(extension)) return true;
    const auto target_extension = link_target_extension(extension, link_target);
    return target_extension && listed(*target_extension);
}

bool extension_in_list(const TextList& items, const MenuEntry& entry) {
    // Stands in for entries without extras, which have no stored link target to pass on.
    static const std::optional<std::filesystem::path> no_target;
    return extension_in_list(items, entry.extension, entry.extras ? entry.extras->link_target : no_target);
}

float menu_min_width(const Config& config) {
    // The limits of clamp_config are applied again, so the result stays within bounds for a record
    // that was not clamped.
    const auto bounded = [](std::uint32_t value) { return static_cast<float>(std::clamp<std::uint32_t>(value, 50, 300)); };
    const float base = bounded(config.size_percent) / 100.0f * 300.0f;
    const float minimum = base * bounded(config.width_min_percent) / 100.0f;
    const float maximum = base * bounded(config.width_max_percent) / 100.0f;
    // With the defaults the base is 300, the minimum 150 and the maximum 300, which gives 150.
    // With a minimum of 200 percent and a maximum of 100, the values are 600 and 300, and the
    // maximum wins. scale_factor is not included.
    return std::min(minimum, maximum);
}

// --- nested records ---

bool other_root_eq(const OtherRoot& a, const OtherRoot& b) {
    // The comparison stops at the first difference, so the settings tables are compared only when
    // the other fields agree.
    return a.tray_icon == b.tray_icon && a.taskbar_button == b.taskbar_button && a.apps == b.apps &&
           same_path(a.path, b.path) && a.name == b.name && a.hotkey == b.hotkey && a.icon == b.icon &&
           same_optional_path(a.icon_file, b.icon_file) && a.settings == b.settings;
}

OtherRoot clone_other_root(const OtherRoot& root) { return root; }
FolderFilter clone_folder_filter(const FolderFilter& rule) { return rule; }

bool folder_filters_eq(const std::vector<FolderFilter>& a, const std::vector<FolderFilter>& b) {
    return lists_eq(a, b, folder_filter_eq);
}

bool entry_overrides_eq(const std::vector<EntryOverride>& a, const std::vector<EntryOverride>& b) {
    return lists_eq(a, b, entry_override_eq);
}

}  // namespace kvn
