/*
 * Turns the configuration into what the tray shows: the entries of both kinds of menu, the titles
 * and the hot key named in the notice. It also decides whether a click on the icon counts. The
 * functions keep no state, so each result depends on the arguments alone.
 */
#include "tray_rules.h"

#include <algorithm>

#include "globals/part_conditions.h"

namespace kvn {

namespace {

bool tray_word_listed(const Config& config, std::string_view word) {
    return std::ranges::find(config.tray_menu_hidden, word) != config.tray_menu_hidden.end();
}

// The index of an entry in the shared table of tray entries.
constexpr std::size_t tray_entry(std::string_view id) {
    // The id has to be in the table: for an unknown one this gives the table's size, one past the
    // last valid index.
    return static_cast<std::size_t>(std::ranges::find(tray_entry_ids, id) - tray_entry_ids.begin());
}

}  // namespace

MainTrayEntries main_tray_entries(const Config& config) {
    const auto shown = tray_menu_entries(config.tray_menu_hidden, config.settings_locked, false);
    MainTrayEntries entries;
    entries.open_menu = shown[tray_entry("open_menu")];
    // Looked up in the hidden list directly, so settings_locked has no say in this entry.
    entries.other_menus = !tray_word_listed(config, "other_menus");
    entries.open_folder = shown[tray_entry("open_folder")];
    entries.settings = shown[tray_entry("settings")];
    entries.reset_position = shown[tray_entry("reset_position")];
    entries.feedback = shown[tray_entry("feedback")];
    entries.restart = shown[tray_entry("restart")];
    entries.quit = shown[tray_entry("quit")];
    return entries;
}

OtherTrayEntries other_tray_entries(const Config& config) {
    const auto shown = tray_menu_entries(config.tray_menu_hidden, config.settings_locked, true);
    OtherTrayEntries entries;
    entries.open_menu = shown[tray_entry("open_menu")];
    entries.open_folder = shown[tray_entry("open_folder")];
    entries.settings = shown[tray_entry("settings")];
    entries.quit = shown[tray_entry("quit")];
    return entries;
}

std::string main_tray_custom_title(const Config& config) {
    // An unset mode counts as custom. In another mode the empty result makes main_tray_title fall
    // back to "KVN".
    if (!config.title_mode || *config.title_mode == TitleMode::custom) return config.root_name;
    return {};
}

std::string main_tray_title(std::string_view custom_title) {
    return custom_title.empty() ? std::string("KVN") : std::string(custom_title);
}

std::string other_tray_title(std::string_view display_name, bool has_own_name) {
    if (has_own_name) return std::string(display_name);
    return "KVN – " + std::string(display_name);
}

bool tray_click_swallowed(std::optional<std::chrono::steady_clock::time_point> closed_at,
                          std::chrono::steady_clock::time_point now) {
    if (!closed_at) return false;
    // With the menu closed at 10.0 s, a click at 10.4 s is swallowed and one at 11.0 s counts. A
    // click time before the closing is swallowed too.
    return now < *closed_at || now - *closed_at < std::chrono::seconds(1);
}

std::string tray_notice_hotkey(std::string_view configured, bool wayland, bool modifiers_only) {
    if (configured.empty()) return {};
    // Only a combination of bare modifiers is replaced, and only under Wayland; any other hot key
    // is passed on unchanged.
    if (wayland && modifiers_only) return "control+super+KeyM";
    return std::string(configured);
}

}  // namespace kvn
