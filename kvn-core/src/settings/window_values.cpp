/*
 * Converts a configuration record into the plain numbers, indexes, texts and card rows the
 * settings window shows, and reads them back. settings_values_of holds numbers to the range of
 * their controls and turns enums into choice indexes; read_settings_values rounds and clamps what
 * the window returns before it becomes an unsigned number, an enum or an array index. Card rows
 * travel as lists and are matched by key on the way back, so a row builder and its reader must
 * know the same keys. Some values are for display only and are not read back. No state is kept
 * between calls.
 */
#include "settings/window_values.h"

#include "config/colour.h"
#include "filter/name_pattern.h"
#include "lib/path_text.h"
#include "report/panic_report.h"
#include "text/lowercase.h"
#include "text/utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvn {

namespace {


// The shown value of a number setting held to lo..hi.
double shown(std::uint64_t value, std::uint64_t lo, std::uint64_t hi) {
    // A stored 300 in a range of 50 to 250 shows 250; the record itself is not changed here. lo
    // must not exceed hi, as std::clamp requires.
    return static_cast<double>(std::clamp(value, lo, hi));
}

// 0 shows 1; anything else at most `hi`.
double shown_at_least_one(std::uint64_t value, std::uint64_t hi) {
    return value == 0 ? 1.0 : static_cast<double>(std::min(value, hi));
}

// The enumerator's number is the choice index, so reordering such an enum changes what the window
// selects. Where the two orders must be independent, a switch is used instead, as in
// hidden_files_choice.
template <class E>
std::int32_t index_of(E value) {
    return static_cast<std::int32_t>(value);
}

// last must be the enumerator with the highest number and the enum must have no gaps, or the cast
// could give a value without a name. With a last of 3, an index of 7 gives 3 and -1 gives 0.
template <class E>
E enum_from_window(std::int32_t index, E last) {
    return static_cast<E>(index_from_window(index, static_cast<std::int32_t>(last)));
}

// Rounds first and clamps afterwards: for 50 to 250, 99.5 becomes 100 and 12 becomes 50. NaN and
// negative input count as 0 and so end at lo. The narrowing cast loses nothing because hi itself
// has 32 bits.
std::uint32_t u32_from_window(double value, std::uint32_t lo, std::uint32_t hi) {
    return static_cast<std::uint32_t>(
        std::clamp<std::uint64_t>(number_from_window(value, std::numeric_limits<std::uint32_t>::max()), lo, hi));
}

// Works as u32_from_window does, for the settings kept in 64 bits.
std::uint64_t u64_from_window(double value, std::uint64_t lo, std::uint64_t hi) {
    return std::clamp<std::uint64_t>(number_from_window(value, std::numeric_limits<std::uint64_t>::max()), lo, hi);
}

// The counterpart of shown_at_least_one: 0.4 rounds to 0 and is stored as 1, and with a hi of 6 a
// 9 is stored as 6.
std::uint32_t u32_at_least_one(double value, std::uint32_t hi) {
    const std::uint64_t n = number_from_window(value, std::numeric_limits<std::uint32_t>::max());
    return n == 0 ? 1 : static_cast<std::uint32_t>(std::min<std::uint64_t>(n, hi));
}

// The initialisers follow the member order of CardSetting: key, text, id, choice, kind, checked.
// The three builders fill the member their kind uses and leave the other two empty, 0 or false.
CardSetting toggle(std::string_view key, std::int32_t id, bool on) {
    return CardSetting{std::string(key), {}, id, 0, SettingKind::toggle, on};
}

CardSetting choice(std::string_view key, std::int32_t id, std::int32_t selected) {
    return CardSetting{std::string(key), {}, id, selected, SettingKind::choice, false};
}

CardSetting text_row(std::string_view key, std::int32_t id, std::string text) {
    return CardSetting{std::string(key), std::move(text), id, 0, SettingKind::text, false};
}

// Must stay the inverse of hidden_files_from_choice; a choice added to one needs its case in the
// other and a higher bound there. The return after the switch serves a value that is none of the
// enumerators.
std::int32_t hidden_files_choice(HiddenFiles value) {
    switch (value) {
        case HiddenFiles::system: return 0;
        case HiddenFiles::show: return 1;
        case HiddenFiles::hide: return 2;
    }
    return 0;
}

HiddenFiles hidden_files_from_choice(std::int32_t choice) {
    // Clamped first, so an index above 2 means hide and a negative one means system.
    switch (index_from_window(choice, 2)) {
        case 1: return HiddenFiles::show;
        case 2: return HiddenFiles::hide;
        default: return HiddenFiles::system;
    }
}

// One click takes precedence: 1 is shown whether or not double click is on as well. Without one
// click, 0 stands for double click and 2 for neither.
std::int32_t open_dir_choice_of(const Config& config) {
    if (config.open_dir_with_one_click) return 1;
    return config.open_dir_with_double_click ? 0 : 2;
}

// The separator is made of two characters that parse_one_click_extensions splits at, so the text
// reads back as the same list: "txt, pdf" gives txt, an empty piece that is dropped, and pdf.
std::string joined_extensions(const TextList& extensions) {
    std::string text;
    for (const std::string& extension : extensions) {
        if (!text.empty()) text += ", ";
        text += extension;
    }
    return text;
}

// Two icons share choice 0, so the index alone cannot tell them apart; app_icon_not_v1 carries
// that difference to the window.
std::int32_t app_icon_choice_of(AppIcon icon) {
    switch (icon) {
        case AppIcon::standard:
        case AppIcon::v1: return 0;
        case AppIcon::folder: return 1;
        case AppIcon::custom: return 2;
    }
    return 0;
}

// Ends the program when a row's key has no branch in its reader. A row added to one of the
// builders below therefore needs a branch in the matching reader as well. fatal_error must not
// return, as this function is declared noreturn.
[[noreturn]] void unknown_row(const std::string& key) {
    fatal_error(fmt::format("internal error: entered unreachable code: no setting {} in the card", key));
}

// Rows are told apart by key alone; their id and position play no part. hide_file_extensions is
// stored as true or unset, so an explicit false in the record comes back as unset. The search
// pattern is trimmed at both ends, while the exclude text is split into a list.
void read_content_row(const CardSetting& row, Config& c) {
    const std::string& k = row.key;
    if (k == "sort") c.sort = enum_from_window(row.choice, SortMode::usage);
    else if (k == "manual_order") c.manual_order = row.checked;
    else if (k == "order_in_menu_folder") c.order_in_menu_folder = row.checked;
    else if (k == "link_icons_in_menu_folder") c.link_icons_in_menu_folder = row.checked;
    else if (k == "hidden_files") c.hidden_files = hidden_files_from_choice(row.choice);
    else if (k == "hide_file_extensions") c.hide_file_extensions = row.checked ? std::optional<bool>(true) : std::nullopt;
    else if (k == "separators") c.separators = enum_from_window(row.choice, Separators::dashes_10);
    else if (k == "show_link_overlay") c.show_link_overlay = row.checked;
    else if (k == "show_item_tooltips") c.show_item_tooltips = row.checked;
    else if (k == "show_thumbnails") c.show_thumbnails = row.checked;
    else if (k == "resolve_links") c.resolve_links = row.checked;
    else if (k == "generate_shortcuts_to_drives") c.generate_shortcuts_to_drives = row.checked;
    else if (k == "search_pattern") c.search_pattern = std::string(trim_ascii_space(row.text));
    else if (k == "only_folders") c.only_folders = row.checked;
    else if (k == "exclude") c.exclude = split_pattern_list_b(row.text);
    else if (k == "hide_gitignored") c.hide_gitignored = row.checked;
    else unknown_row(k);
}

void read_closing_row(const CardSetting& row, Config& c) {
    const std::string& k = row.key;
    if (k == "close_on_focus_lost") c.close_on_focus_lost = row.checked;
    else if (k == "close_after_open") c.close_after_open = row.checked;
    else if (k == "pin_on_open") c.pin_on_open = row.checked;
    else if (k == "reopen_after_close") c.reopen_after_close = row.checked;
    else unknown_row(k);
}

// The folder row sets two fields from one choice. A record with one click on and double click off
// shows choice 1 and comes back with both on.
void read_one_click_row(const CardSetting& row, Config& c) {
    const std::string& k = row.key;
    if (k == "open_item_with_one_click") {
        c.open_item_with_one_click = row.checked;
    } else if (k == "open_item_with_one_click_extensions") {
        c.open_item_with_one_click_extensions = parse_one_click_extensions(row.text);
    } else if (k == "open_dir_with_one_click") {
        // 1: one click and double click; 2: neither; anything else: double click only.
        c.open_dir_with_one_click = row.choice == 1;
        c.open_dir_with_double_click = row.choice != 2;
    } else {
        unknown_row(k);
    }
}

// The file manager itself is not among these rows: the window gets its display name, and the
// stored command is left alone.
void read_file_manager_row(const CardSetting& row, Config& c) {
    if (row.key == "file_manager_args") c.file_manager_args = std::string(trim_ascii_space(row.text));
    else if (row.key == "file_manager_reveal") c.file_manager_reveal = row.checked;
    else unknown_row(row.key);
}

void read_tray_row(const CardSetting& row, Config& c) {
    if (row.key == "show_tray_icon") c.show_tray_icon = row.checked;
    else if (row.key == "show_in_taskbar") c.show_in_taskbar = row.checked;
    else if (row.key == "show_taskbar_label") c.show_taskbar_label = row.checked;
    else unknown_row(row.key);
}

// A menu without a name of its own implies the path as title, one with a name implies that name.
TitleMode implied_title_mode(std::string_view name) { return name.empty() ? TitleMode::path : TitleMode::custom; }

// The title mode is kept unset while the choice shows what an unset mode implies.
void read_header_footer_rows(const CardSettings& rows, Config& c) {
    // Starts from the mode in effect before any row is read, so a list without a title_mode row
    // keeps that mode.
    TitleMode chosen = shown_title_mode(c);
    for (const CardSetting& row : rows) {
        const std::string& k = row.key;
        if (k == "show_directory_title") c.show_directory_title = row.checked;
        else if (k == "title_mode") chosen = enum_from_window(row.choice, TitleMode::custom);
        else if (k == "root_name") c.root_name = std::string(trim_ascii_space(row.text));
        else if (k == "open_dir_with_title_double_click") c.open_dir_with_title_double_click = row.checked;
        else if (k == "show_search_bar") c.show_search_bar = row.checked;
        else if (k == "search_bar_position") c.search_bar_position = enum_from_window(row.choice, BarPosition::automatic);
        else if (k == "show_count_of_elements_below") c.show_count_of_elements_below = row.checked;
        else if (k == "icon_only") c.icon_only = row.checked;
        else if (k == "show_function_key_more") c.show_function_key_more = row.checked;
        else if (k == "show_function_key_open_folder") c.show_function_key_open_folder = row.checked;
        else if (k == "show_function_key_feedback") c.show_function_key_feedback = row.checked;
        else if (k == "function_keys_position") c.function_keys_position = enum_from_window(row.choice, BarPosition::automatic);
        else unknown_row(k);
    }
    // Decided after the loop because the name's row can follow the mode's, and the implied mode
    // depends on the new name. With the name "Tools", a chosen custom is stored as unset, while a
    // chosen path is stored as path.
    c.title_mode = chosen == implied_title_mode(c.root_name) ? std::nullopt : std::optional<TitleMode>(chosen);
}

template <class ReadRow>
void read_rows(const std::optional<CardSettings>& rows, Config& config, ReadRow read_row) {
    // An unset list means the window did not supply these rows, and their settings keep the values
    // they have.
    if (!rows) return;
    for (const CardSetting& row : *rows) read_row(row, config);
}

}  // namespace

// --- the conversions ---

std::uint64_t number_from_window(double value, std::uint64_t most) {
    // NaN is caught here because it would pass the comparison below as false, and casting it to an
    // integer is undefined.
    if (std::isnan(value) || value < 0) return 0;
    const double rounded = std::round(value);  // halves away from zero
    // The largest 64-bit number becomes 2 to the power of 64 as a double, one more than it is.
    // With >= that value, anything larger and infinity return most, and the cast below gets only
    // numbers that fit.
    if (rounded >= static_cast<double>(most)) return most;
    return static_cast<std::uint64_t>(rounded);
}

// last must not be negative, as std::clamp needs its bounds in order.
std::int32_t index_from_window(std::int32_t index, std::int32_t last) { return std::clamp(index, 0, last); }

// The match is exact, including case. An unknown language shows index 0, and reading the window's
// values then stores the code at place 0.
std::int32_t language_index_of(std::string_view language) {
    const auto found = std::find(settings_language_codes.begin(), settings_language_codes.end(), language);
    return found == settings_language_codes.end() ? 0 : static_cast<std::int32_t>(found - settings_language_codes.begin());
}

// Picks the first step that is not below the number, so the steps must ascend. With steps of, say,
// 100, 500 and 1000, a 300 gives index 1 and a 5000 gives 2: the loop leaves the last step out,
// and it takes whatever is larger.
std::int32_t preload_limit_step_of(std::uint64_t entries) {
    for (std::size_t i = 0; i + 1 < preload_limit_steps.size(); ++i) {
        if (entries <= preload_limit_steps[i]) return static_cast<std::int32_t>(i);
    }
    return static_cast<std::int32_t>(preload_limit_steps.size() - 1);
}

// The first piece that names a button decides, and other pieces such as modifiers are passed over.
// The pieces Ctrl and Back give 4; a text without a known button gives 3, the same as middle.
std::int32_t mouse_button_index(std::string_view mouse_hotkey) {
    for (const std::string_view part : hotkey_pieces(mouse_hotkey)) {
        const std::string lower = lowercase_text(part);
        if (lower == "back") return 4;
        if (lower == "forward") return 5;
        if (lower == "middle") return 3;
    }
    return 3;
}

std::int32_t accent_index_of(std::string_view accent_color) {
    // A hex colour is the user's own even if it equals a named accent, so it gets -1 before any
    // comparison.
    if (parse_hex_colour(accent_color)) return -1;
    const ColourPair pair = named_colour(accent_color);
    for (std::size_t i = 0; i < accent_colour_names.size(); ++i) {
        // Compares the colours and not the names, so another name for the same pair selects the
        // listed accent. If two listed names share a pair, the first one wins.
        if (named_colour(accent_colour_names[i]) == pair) return static_cast<std::int32_t>(i);
    }
    return -1;
}

// A preset is recognised by its effect, since the record is not asked for a preset's name: both
// the accent and the full set of colours must match. One colour changed by hand is enough for -1.
std::int32_t colour_preset_choice_of(const Config& config) {
    const ColourPair accent = named_colour(config.accent_color);
    const auto colours = config_colours(config);
    for (std::size_t n = 0; n < colour_preset_count; ++n) {
        const auto preset = colour_preset(n);
        if (!preset) break;
        // Begins anew from the defaults for each preset, so that nothing set by the previous one
        // remains in the comparison.
        Config applied = default_config();
        apply_colour_preset(applied, *preset);
        if (named_colour(applied.accent_color) == accent && config_colours(applied) == colours) {
            return static_cast<std::int32_t>(n);
        }
    }
    return -1;
}

std::string file_manager_name_of(std::string_view file_manager) {
    const std::string_view text = trim_ascii_space(file_manager);
    return text.empty() ? std::string() : program_display_name(text);
}

// Splits at blanks, tabs, commas, semicolons and bars, strips leading stars and dots, and keeps
// the first of duplicates in the order typed. "*.TXT, .pdf;txt" gives txt and pdf; "tar.gz" keeps
// its inner dot.
TextList parse_one_click_extensions(std::string_view text) {
    TextList extensions;
    std::size_t start = 0;
    // The <= lets an empty text run through once and add nothing. The last piece ends at size,
    // which puts start at size + 1 and ends the loop.
    while (start <= text.size()) {
        auto end = text.find_first_of(" \t,;|", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        while (!piece.empty() && (piece.front() == '*' || piece.front() == '.')) piece.remove_prefix(1);
        // Lowered before the duplicate check, so TXT and txt count as one extension.
        std::string lower = lowercase_text(piece);
        if (!lower.empty() && std::find(extensions.begin(), extensions.end(), lower) == extensions.end()) {
            extensions.push_back(std::move(lower));
        }
        start = end + 1;
    }
    return extensions;
}

TitleMode shown_title_mode(const Config& config) {
    return config.title_mode.value_or(implied_title_mode(config.root_name));
}

// --- the rows ---

CardSettings content_rows_of(const Config& c) {
    // The ids are not the display order: separators has 15 but stands seventh. Moving a row does
    // not affect reading back, which goes by key.
    return {
        choice("sort", 0, index_of(c.sort)),
        toggle("manual_order", 1, c.manual_order),
        toggle("order_in_menu_folder", 2, c.order_in_menu_folder),
        toggle("link_icons_in_menu_folder", 3, c.link_icons_in_menu_folder),
        choice("hidden_files", 4, hidden_files_choice(c.hidden_files)),
        toggle("hide_file_extensions", 5, c.hide_file_extensions == true),
        choice("separators", 15, index_of(c.separators)),
        toggle("show_link_overlay", 6, c.show_link_overlay),
        toggle("show_item_tooltips", 7, c.show_item_tooltips),
        toggle("show_thumbnails", 8, c.show_thumbnails),
        toggle("resolve_links", 9, c.resolve_links),
        toggle("generate_shortcuts_to_drives", 10, c.generate_shortcuts_to_drives),
        text_row("search_pattern", 11, c.search_pattern),
        toggle("only_folders", 12, c.only_folders),
        text_row("exclude", 13, join_pattern_list(c.exclude)),
        toggle("hide_gitignored", 14, c.hide_gitignored),
    };
}

CardSettings closing_rows_of(const Config& c) {
    return {
        toggle("close_on_focus_lost", 0, c.close_on_focus_lost),
        toggle("close_after_open", 1, c.close_after_open),
        toggle("pin_on_open", 2, c.pin_on_open),
        toggle("reopen_after_close", 3, c.reopen_after_close),
    };
}

// The folder choice combines two settings under the key of one of them; read_one_click_row takes
// it apart again.
CardSettings one_click_rows_of(const Config& c) {
    return {
        toggle("open_item_with_one_click", 0, c.open_item_with_one_click),
        text_row("open_item_with_one_click_extensions", 1, joined_extensions(c.open_item_with_one_click_extensions)),
        choice("open_dir_with_one_click", 2, open_dir_choice_of(c)),
    };
}

CardSettings file_manager_rows_of(const Config& c) {
    return {text_row("file_manager_args", 0, c.file_manager_args), toggle("file_manager_reveal", 1, c.file_manager_reveal)};
}

CardSettings tray_rows_of(const Config& c) {
    return {
        toggle("show_tray_icon", 0, c.show_tray_icon),
        toggle("show_in_taskbar", 1, c.show_in_taskbar),
        toggle("show_taskbar_label", 2, c.show_taskbar_label),
    };
}

// The title row shows the mode in effect, also when the record leaves it unset.
// read_header_footer_rows undoes this, so that showing and reading back does not turn an unset
// mode into a stored one.
CardSettings header_footer_rows_of(const Config& c) {
    return {
        toggle("show_directory_title", 0, c.show_directory_title),
        choice("title_mode", 1, index_of(shown_title_mode(c))),
        text_row("root_name", 2, c.root_name),
        toggle("open_dir_with_title_double_click", 3, c.open_dir_with_title_double_click),
        toggle("show_search_bar", 4, c.show_search_bar),
        choice("search_bar_position", 5, index_of(c.search_bar_position)),
        toggle("show_count_of_elements_below", 6, c.show_count_of_elements_below),
        toggle("icon_only", 7, c.icon_only),
        toggle("show_function_key_more", 8, c.show_function_key_more),
        toggle("show_function_key_open_folder", 9, c.show_function_key_open_folder),
        toggle("show_function_key_feedback", 10, c.show_function_key_feedback),
        choice("function_keys_position", 11, index_of(c.function_keys_position)),
    };
}

// Repeats several header and footer rows as single values. read_settings_values takes these
// settings from the rows, so a change made to the single values alone does not reach the record.
void write_header_footer_values(SettingsValues& v, const Config& c) {
    v.show_directory_title = c.show_directory_title;
    v.title_mode = index_of(shown_title_mode(c));
    v.root_name = c.root_name;
    v.show_search_bar = c.show_search_bar;
    v.search_bar_position = index_of(c.search_bar_position);
    v.function_keys_position = index_of(c.function_keys_position);
    v.show_count_of_elements_below = c.show_count_of_elements_below;
    v.icon_only = c.icon_only;
}

// --- writing ---

SettingsValues settings_values_of(const Config& c, const HotkeyDisplayNames& names) {
    SettingsValues v;
    // The hot-key texts and the mouse button are for display; read_settings_values leaves the
    // stored hot keys as they are.
    v.hotkey_text = hotkey_display_text(c.hotkey, names);
    v.mouse_hotkey_text = hotkey_display_text(c.mouse_hotkey, names);
    v.mouse_button = mouse_button_index(c.mouse_hotkey);
    v.link_hotkey_text = hotkey_display_text(c.link_hotkey, names);

    v.size_percent = shown(c.size_percent, 50, 250);
    v.icon_size_percent = shown(c.icon_size_percent, 50, 200);
    v.row_height_percent = shown(c.row_height_percent, 70, 200);
    v.row_height_percent_touch = shown(c.row_height_percent_touch, 70, 200);
    v.height_max_percent = shown(c.height_max_percent, 20, 100);
    v.height_min_percent = shown(c.height_min_percent, 0, 100);
    v.width_max_percent = shown(c.width_max_percent, 50, 300);
    v.width_min_percent = shown(c.width_min_percent, 50, 300);
    v.columns_max = shown_at_least_one(c.columns_max, 6);
    v.width_fit_names = c.width_fit_names;
    v.transparency_percent = shown(c.transparency_percent, 0, 100);

    v.language_index = language_index_of(c.language);
    v.appearance = index_of(c.appearance);
    v.accent_index = accent_index_of(c.accent_color);
    v.colour_preset_choice = colour_preset_choice_of(c);
    v.menu_style = index_of(c.menu_style);
    v.glass_style = index_of(c.glass_style);
    v.open_direction = index_of(c.open_direction);
    v.open_direction_when_moved = c.open_direction_when_moved;
    v.appear_at_mouse_location = c.appear_at_mouse_location;
    v.use_fading = c.use_fading;
    v.rounded_corners = c.rounded_corners;
    // The window learns whether there is an image, not which one; the stored path is not touched
    // on the way back.
    v.has_background_image = c.background_image.has_value();
    v.corner_radius_percent = shown(c.corner_radius_percent, 25, 200);
    v.border_width_pixels = shown_at_least_one(c.border_width_pixels, 4);
    v.scroll_bar_width_pixels = shown(c.scroll_bar_width_pixels, 8, 40);
    v.scroll_bar_width_percent_touch = shown(c.scroll_bar_width_percent_touch, 100, 300);
    v.scroll_bar_arrows = c.scroll_bar_arrows;
    // Shown inverted, and inverted again when read: submenus overlap when they do not appear next
    // to the previous menu.
    v.overlapping_submenus = !c.appear_next_to_previous_menu;
    v.overlapping_offset_pixels = shown(c.overlapping_offset_pixels, 20, 300);
    v.submenu_gap_pixels = shown(c.submenu_gap_pixels, 0, 20);

    v.content_rows = content_rows_of(c);
    // Set beside the row of the same key; reading takes the row. The same holds for the closing,
    // one-click and tray values below that also appear in their rows.
    v.manual_order = c.manual_order;
    v.show_item_tooltips = c.show_item_tooltips;
    v.show_thumbnails = c.show_thumbnails;
    v.open_delay_ms = shown(c.open_delay_ms, 0, 1000);
    v.close_delay_ms = shown(c.close_delay_ms, 100, 5000);
    v.closing_rows = closing_rows_of(c);
    v.close_on_focus_lost = c.close_on_focus_lost;
    v.close_after_open = c.close_after_open;
    v.pin_on_open = c.pin_on_open;

    v.ask_on_link_drop = c.ask_on_link_drop;
    v.ask_on_file_drop = c.ask_on_file_drop;
    v.drag_drop_items = c.drag_drop_items;
    v.drop_action = index_of(c.drop_action);
    v.classic_context_menu = c.classic_context_menu;
    v.file_manager_entry = c.file_manager_entry;
    v.space_preview = index_of(c.space_preview);
    v.one_click_rows = one_click_rows_of(c);
    v.file_manager_rows = file_manager_rows_of(c);
    v.open_item_with_one_click = c.open_item_with_one_click;
    v.open_dir_choice = open_dir_choice_of(c);
    v.file_manager_name = file_manager_name_of(c.file_manager);
    v.search_subfolders = c.search_subfolders;
    v.search_fuzzy = c.search_fuzzy;

    // The minimum is taken in 64 bits before the cast: cast first, a huge depth could turn into a
    // small or negative number.
    v.preload_depth = static_cast<std::int32_t>(std::min<std::uint64_t>(c.preload_depth, 6));
    v.preload_max_entries = preload_limit_step_of(c.preload_max_entries);
    v.auto_update = index_of(c.auto_update);
    v.beta_updates = c.beta_updates;
    v.show_settings_stage = c.show_settings_stage;
    v.log_timing = c.log_timing;
    v.send_error_reports = c.send_error_reports;

    v.tray_rows = tray_rows_of(c);
    v.show_tray_icon = c.show_tray_icon;
    v.show_in_taskbar = c.show_in_taskbar;
    v.show_taskbar_label = c.show_taskbar_label;
    v.app_icon_choice = app_icon_choice_of(c.app_icon);
    v.app_icon_not_v1 = c.app_icon != AppIcon::v1;
    v.app_icon_monochrome = c.app_icon_monochrome;

    v.header_footer_rows = header_footer_rows_of(c);
    write_header_footer_values(v, c);
    return v;
}

// --- reading ---

void read_settings_values(const SettingsValues& v, Config& c) {
    // Writes into an existing record and leaves alone what it does not name, such as the hot keys,
    // the file manager, the background image and the app icon. The caller therefore has to pass
    // the full record and not an empty one.
    c.size_percent = u32_from_window(v.size_percent, 50, 250);
    c.icon_size_percent = u32_from_window(v.icon_size_percent, 50, 200);
    c.row_height_percent = u32_from_window(v.row_height_percent, 70, 200);
    c.row_height_percent_touch = u32_from_window(v.row_height_percent_touch, 70, 200);
    c.height_max_percent = u32_from_window(v.height_max_percent, 20, 100);
    c.height_min_percent = u32_from_window(v.height_min_percent, 0, 100);
    c.columns_max = u32_at_least_one(v.columns_max, 6);
    c.width_max_percent = u32_from_window(v.width_max_percent, 50, 300);
    c.width_fit_names = v.width_fit_names;
    c.width_min_percent = u32_from_window(v.width_min_percent, 50, 300);
    c.transparency_percent = u32_from_window(v.transparency_percent, 5, 100);

    // Held to 0..28 before it is used as an array index, so the code list needs at least 29
    // entries; a language added after those also needs a higher bound here.
    const std::int32_t language = index_from_window(v.language_index, 28);
    c.language = std::string(settings_language_codes[static_cast<std::size_t>(language)]);
    c.appearance = enum_from_window(v.appearance, Appearance::dark);
    // A colour of the user's own stays as long as no named accent is chosen.
    if (v.accent_index >= 0) c.accent_color = std::string(accent_colour_name_at(static_cast<std::size_t>(v.accent_index)));
    c.menu_style = enum_from_window(v.menu_style, MenuStyle::retro);
    c.glass_style = enum_from_window(v.glass_style, GlassStyle::off);
    // Any index other than 0 means right, so no clamp is needed.
    c.open_direction = v.open_direction == 0 ? OpenDirection::left : OpenDirection::right;
    c.open_direction_when_moved = v.open_direction_when_moved;
    c.appear_at_mouse_location = v.appear_at_mouse_location;
    c.use_fading = v.use_fading;
    c.rounded_corners = v.rounded_corners;
    c.corner_radius_percent = u32_from_window(v.corner_radius_percent, 25, 200);
    c.border_width_pixels = u32_at_least_one(v.border_width_pixels, 4);
    c.scroll_bar_width_pixels = u32_from_window(v.scroll_bar_width_pixels, 8, 40);
    c.scroll_bar_width_percent_touch = u32_from_window(v.scroll_bar_width_percent_touch, 100, 300);
    c.scroll_bar_arrows = v.scroll_bar_arrows;
    c.appear_next_to_previous_menu = !v.overlapping_submenus;
    c.overlapping_offset_pixels = u32_from_window(v.overlapping_offset_pixels, 20, 300);
    c.submenu_gap_pixels = u32_from_window(v.submenu_gap_pixels, 0, 20);
    // The rows go through the readers one at a time and in list order, so if a key appeared twice
    // the later row would win.
    read_rows(v.content_rows, c, read_content_row);
    c.open_delay_ms = u64_from_window(v.open_delay_ms, 0, 1000);
    c.close_delay_ms = u64_from_window(v.close_delay_ms, 100, 5000);
    read_rows(v.closing_rows, c, read_closing_row);
    c.ask_on_link_drop = v.ask_on_link_drop;
    c.ask_on_file_drop = v.ask_on_file_drop;
    c.drag_drop_items = v.drag_drop_items;
    c.drop_action = enum_from_window(v.drop_action, DropAction::move);
    c.classic_context_menu = v.classic_context_menu;
    c.file_manager_entry = v.file_manager_entry;
    c.space_preview = enum_from_window(v.space_preview, SpacePreview::off);
    read_rows(v.one_click_rows, c, read_one_click_row);
    read_rows(v.file_manager_rows, c, read_file_manager_row);
    c.search_subfolders = v.search_subfolders;
    c.search_fuzzy = v.search_fuzzy;
    // Clamped while still signed: a -1 becomes 0 here, where a direct cast to an unsigned type
    // would make it enormous.
    c.preload_depth = static_cast<std::uint64_t>(index_from_window(v.preload_depth, 6));
    // Stores the step itself, so a number between two steps comes back as the next higher one, and
    // one above the last step as the last. The bound of 5 requires at least six steps.
    c.preload_max_entries = preload_limit_steps[static_cast<std::size_t>(index_from_window(v.preload_max_entries, 5))];
    c.show_settings_stage = v.show_settings_stage;
    c.log_timing = v.log_timing;
    c.send_error_reports = v.send_error_reports;
    c.auto_update = enum_from_window(v.auto_update, AutoUpdate::off);
    c.beta_updates = v.beta_updates;
    read_rows(v.tray_rows, c, read_tray_row);
    c.app_icon_monochrome = v.app_icon_monochrome;
    // Handed over as a whole list and not through read_rows, because the title mode depends on two
    // rows together.
    if (v.header_footer_rows) read_header_footer_rows(*v.header_footer_rows, c);
}

}  // namespace kvn
