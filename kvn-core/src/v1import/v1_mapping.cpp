/*
 * Builds a configuration by starting from the defaults and applying the settings of a version-1
 * text in file order. map_v1_settings collects the names that occur, hands each setting to
 * Mapping::take and calls finish once at the end. Tables pair most names with the configuration
 * field they fill. Results that depend on several settings, such as the accent colour or the
 * taskbar switch, wait in members of Mapping until finish. The set of names lets one setting give
 * way to another wherever the two stand in the file.
 */
#include "v1import/v1_mapping.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_set>
#include <variant>

#include "text/utf8.h"
#include "v1import/v1_hotkey.h"
#include "v1import/v1_values.h"

namespace kvn {

namespace {

using FlagKey = bool Config::*;
using Number32Key = std::uint32_t Config::*;
using Number64Key = std::uint64_t Config::*;
using ColourKey = std::string Config::*;

// With `inverted` the field gets the opposite of the written value: "StaysOpenWhenItemClicked"
// true sets close_after_open to false.
struct SwitchRow {
    std::string_view name;
    FlagKey key;
    bool inverted = false;
};

// Two names may fill one field, as both title switches do; the later one in the file then wins.
// The array size has to match the rows, since a surplus row would have an empty name and a null
// member pointer.
const std::array<SwitchRow, 17> direct_switches = {{
    {"ShowSearchBar", &Config::show_search_bar},
    {"UseFading", &Config::use_fading},
    {"RoundCorners", &Config::rounded_corners},
    {"DragDropItemsEnabled", &Config::drag_drop_items},
    {"ShowDirectoryTitleAtTop", &Config::show_directory_title},
    {"ShowDirectoryTitleAtTopOfMenus", &Config::show_directory_title},
    {"AppearNextToPreviousMenu", &Config::appear_next_to_previous_menu},
    {"GenerateShortcutsToDrives", &Config::generate_shortcuts_to_drives},
    {"ResolveLinksToFolders", &Config::resolve_links},
    {"OpenDirectoryWithOneClick", &Config::open_dir_with_one_click},
    {"OpenItemWithOneClick", &Config::open_item_with_one_click},
    {"ShowCountOfElementsBelow", &Config::show_count_of_elements_below},
    {"AppearAtMouseLocation", &Config::appear_at_mouse_location},
    {"ShowInTaskbar", &Config::show_in_taskbar},
    {"ShowLinkOverlay", &Config::show_link_overlay},
    {"ShowFunctionKeyOpenFolder", &Config::show_function_key_open_folder},
    {"StaysOpenWhenItemClicked", &Config::close_after_open, true},
}};

// The sort modes that a switch chooses when it is true.
const std::array<std::pair<std::string_view, SortMode>, 5> sort_switches = {{
    {"SortByTypeAndNameWindowsExplorerSort", SortMode::type_and_name},
    {"SortByTypeAndDate", SortMode::type_and_date},
    {"SortByFileExtensionAndName", SortMode::extension_and_name},
    {"SortByName", SortMode::name},
    {"SortByDate", SortMode::date},
}};

// The fields have two widths, hence the variant. The value itself comes from read_number and fits
// 32 bits in both cases.
struct NumberRow {
    std::string_view name;
    std::variant<Number32Key, Number64Key> key;
};

// Stored as read, without a range check; clamp_config in finish sees to the limits. Names are
// matched letter for letter, so the spelling "RowHeighte" has to stay.
const std::array<NumberRow, 9> plain_numbers = {{
    {"TimeUntilOpens", &Config::open_delay_ms},
    {"TimeUntilCloses", &Config::close_delay_ms},
    {"SizeInPercent", &Config::size_percent},
    {"SizeInPercentage", &Config::size_percent},
    {"IconSizeInPercent", &Config::icon_size_percent},
    {"RowHeighteInPercentage", &Config::row_height_percent},
    {"RowHeighteInPercentageTouch", &Config::row_height_percent_touch},
    {"OverlappingOffsetPixels", &Config::overlapping_offset_pixels},
    {"WidthMaxInPercent", &Config::width_max_percent},
}};

struct ColourRow {
    std::string_view name;
    ColourKey key;  // none: a working value of the accent colour
    std::string_view v1_default;
};

// The two rows without a field are told apart by name in apply: "ColorSelectedItem" goes to
// selected_light_, the other to selected_dark_. A further row without a field would land in
// selected_dark_ too.
const std::array<ColourRow, 24> colours = {{
    {"ColorBackground", &Config::color_background, "#ffffff"},
    {"ColorDarkModeBackground", &Config::color_dark_mode_background, "#202020"},
    {"ColorBackgroundBorder", &Config::color_background_border, "#000000"},
    {"ColorDarkModeBackgroundBorder", &Config::color_dark_mode_background_border, "#000000"},
    {"ColorOpenFolder", &Config::color_open_folder, "#C2F5DE"},
    {"ColorDarkModeOpenFolder", &Config::color_dark_mode_open_folder, "#14412A"},
    {"ColorOpenFolderBorder", &Config::color_open_folder_border, "#99FFA5"},
    {"ColorDarkModeOpenFolderBorder", &Config::color_dark_mode_open_folder_border, "#144B55"},
    {"ColorSelectedItem", nullptr, "#CCE8FF"},
    {"ColorDarkModeSelecetedItem", nullptr, "#333333"},
    {"ColorSelectedItemBorder", &Config::color_selected_item_border, "#99D1FF"},
    {"ColorDarkModeSelectedItemBorder", &Config::color_dark_mode_selected_item_border, "#141D4B"},
    {"ColorArrow", &Config::color_arrow, "#606060"},
    {"ColorArrowDarkMode", &Config::color_arrow_dark_mode, "#676767"},
    {"ColorArrowClick", &Config::color_arrow_click, "#ffffff"},
    {"ColorArrowClickDarkMode", &Config::color_arrow_click_dark_mode, "#171717"},
    {"ColorArrowClickBackground", &Config::color_arrow_click_background, "#606060"},
    {"ColorArrowClickBackgroundDarkMode", &Config::color_arrow_click_background_dark_mode, "#a6a6a6"},
    {"ColorSlider", &Config::color_slider, "#cdcdcd"},
    {"ColorSliderDarkMode", &Config::color_slider_dark_mode, "#4d4d4d"},
    {"ColorSliderDragging", &Config::color_slider_dragging, "#606060"},
    {"ColorSliderDraggingDarkMode", &Config::color_slider_dragging_dark_mode, "#a6a6a6"},
    {"ColorScrollbarBackground", &Config::color_scrollbar_background, "#f0f0f0"},
    {"ColorScrollbarBackgroundDarkMode", &Config::color_scrollbar_background_dark_mode, "#171717"},
}};

constexpr std::array<std::string_view, 28> language_codes = {
    "de", "en", "fr", "es", "it", "nl", "pt", "pl", "tr", "ru", "zh", "ja", "ko", "uk",
    "cs", "sv", "da", "nb", "fi", "ro", "hu", "el", "id", "vi", "th", "ar", "he", "fa"};

constexpr std::uint32_t u32_max = std::numeric_limits<std::uint32_t>::max();

// Only the two words count, in upper or lower case; "1" or "yes" gives none and so leads to a
// note.
std::optional<bool> read_switch(std::string_view value) {
    if (equal_ignoring_ascii_case(value, "true")) return true;
    if (equal_ignoring_ascii_case(value, "false")) return false;
    return std::nullopt;
}

// Accepts digits after at most one "+". A minus sign, a decimal point, an inner space or a lone
// "+" gives none.
std::optional<std::uint32_t> read_number(std::string_view value) {
    if (value.starts_with('+')) value.remove_prefix(1);
    if (value.empty()) return std::nullopt;
    std::uint64_t number = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked after each digit, so the 64-bit sum cannot wrap however long the text is:
        // 4294967295 passes, 4294967296 does not.
        if (number > u32_max) return std::nullopt;
    }
    return static_cast<std::uint32_t>(number);
}

std::uint32_t saturated(std::uint64_t value) { return value > u32_max ? u32_max : static_cast<std::uint32_t>(value); }

// Keeps what stands before the first "-" or "_" and lowers it: "pt-BR" gives "pt", "zh_CN" gives
// "zh". A code outside the list gives none.
std::optional<std::string> language_of(std::string_view value) {
    std::string code(value.substr(0, value.find_first_of("-_")));
    for (char& c : code) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (const std::string_view known : language_codes) {
        if (code == known) return code;
    }
    return std::nullopt;
}

// Used in a fixed order: take for every setting, then finish once, then `config` is moved out. It
// keeps a reference to the notes, so their vector has to outlive it.
class Mapping {
public:
    explicit Mapping(std::vector<V1Note>& notes) : notes_(notes) {}

    // Trims the value once for all branches of apply; the note shows the trimmed value as well.
    void take(const V1Setting& setting, const std::unordered_set<std::string_view>& present) {
        const std::string_view name = setting.name;
        const std::string_view value = trim_unicode_space(setting.value);
        if (!apply(name, value, present)) {
            notes_.push_back(V1Note{V1Note::Kind::not_taken_over, setting.name, v1_note_value(value)});
        }
    }

    // Runs after the last setting because its decisions combine several of them, which may stand
    // in any order in the file.
    void finish(const std::unordered_set<std::string_view>& present) {
        // With several sort switches true, the last one in the file has set sort_. With none, the
        // default mode stays.
        if (sort_) config.sort = *sort_;
        const bool dark = config.appearance == Appearance::dark;
        // The selection colour of the chosen appearance becomes the accent; any appearance but
        // dark counts as light. If that colour is missing the other one steps in, and without both
        // the default accent stays.
        std::string accent = dark ? selected_dark_ : selected_light_;
        if (accent.empty()) accent = dark ? selected_light_ : selected_dark_;
        if (!accent.empty()) config.accent_color = accent;
        // "ShowInTaskbar" decides alone as soon as its name occurs, even with an unusable value.
        // Without it, a file with "TimeUntilOpens" but no "PathsAddToMainMenu" turns the taskbar
        // entry off, and only otherwise does "HideTaskbarForm" count, inverted.
        if (!present.contains("ShowInTaskbar")) {
            if (present.contains("TimeUntilOpens") && !present.contains("PathsAddToMainMenu")) {
                config.show_in_taskbar = false;
            } else if (hide_taskbar_form_) {
                config.show_in_taskbar = !*hide_taskbar_form_;
            }
        }
        // Done here because "ShowOnlyAsSearchResult" may come after the folder list, and reading
        // the list replaces all entries.
        for (ExtraPath& extra : config.extra_paths) extra.search_only = only_search_ || extra.recursive;
        config.menu_style = MenuStyle::classic;
        // Comes last so that it covers every number stored above it unchecked.
        clamp_config(config);
    }

    Config config = default_config();

private:
    // False: not taken over.
    bool apply(std::string_view name, std::string_view value, const std::unordered_set<std::string_view>& present) {
        // A branch that knows the name returns at once, so a setting reaches one target only.
        // False makes take write the note.
        for (const SwitchRow& row : direct_switches) {
            if (name != row.name) continue;
            const auto on = read_switch(value);
            if (!on) return false;
            config.*row.key = *on != row.inverted;
            return true;
        }
        // The value is read before the action runs, so an unreadable value gives a note here as
        // well.
        if (const auto one_value = one_value_switch(name)) {
            const auto on = read_switch(value);
            if (!on) return false;
            (*one_value)(*on);
            return true;
        }
        if (name == "HideTaskbarForm" || name == "ShowOnlyAsSearchResult") {
            const auto on = read_switch(value);
            if (!on) return false;
            if (name == "HideTaskbarForm") hide_taskbar_form_ = *on;
            else only_search_ = *on;
            return true;
        }
        for (const NumberRow& row : plain_numbers) {
            if (name != row.name) continue;
            // Gives way when "SizeInPercent" occurs, whichever comes first. The value is not even
            // read, so a bad one leaves no note.
            if (name == "SizeInPercentage" && present.contains("SizeInPercent")) return true;
            const auto number = read_number(value);
            if (!number) return false;
            std::visit([&](auto key) { config.*key = *number; }, row.key);
            return true;
        }
        if (name == "HeightMaxInPercent") {
            const auto number = read_number(value);
            if (!number) return false;
            // 100 is accepted but not stored: the default height stays.
            if (*number != 100) config.height_max_percent = *number;
            return true;
        }
        if (name == "MaximumMenuWidth") {
            if (present.contains("WidthMaxInPercent")) return true;
            const auto number = read_number(value);
            if (!number) return false;
            // 300 and 400 leave the default in place. Other widths are divided by four and rounded
            // to the nearest: 350 gives 352 / 4 = 88. The sum is formed in 64 bits, so adding 2
            // cannot wrap.
            if (*number != 300 && *number != 400) config.width_max_percent = saturated(std::uint64_t{*number} + 2) / 4;
            return true;
        }
        if (name == "MaximumMenuHeight") {
            if (present.contains("HeightMaxInPercent")) return true;
            const auto number = read_number(value);
            if (!number) return false;
            if (*number != 450 && *number != 600) {
                // Pixels become a percentage of 1080, rounded by adding half the divisor: 700
                // gives (70000 + 540) / 1080 = 65. Product and sum are each formed in 64 bits and
                // capped at 32, so a huge height cannot wrap to a small one.
                config.height_max_percent = saturated(std::uint64_t{saturated(std::uint64_t{*number} * 100)} + 540) / 1080;
            }
            return true;
        }
        for (const ColourRow& row : colours) {
            if (name != row.name) continue;
            std::string& target = row.key ? config.*row.key
                                          : (name == "ColorSelectedItem" ? selected_light_ : selected_dark_);
            return convert_v1_colour(target, value, row.v1_default);
        }
        if (name == "PathDirectory") {
            // An empty path is no error: the default root stays and no note is written.
            if (!value.empty()) config.root = std::filesystem::path(std::string(value));
            return true;
        }
        if (name == "SearchPattern") {
            config.search_pattern = std::string(value);
            return true;
        }
        if (name == "PathsAddToMainMenu") {
            config.extra_paths = parse_v1_folder_options(value);
            return true;
        }
        if (name == "CurrentCultureInfoName") {
            // An empty name keeps the default language silently, while an unlisted language gives
            // a note.
            if (value.empty()) return true;
            const auto language = language_of(value);
            if (!language) return false;
            config.language = *language;
            return true;
        }
        if (name == "HotKey") {
            const V1Hotkey hotkey = convert_v1_hotkey(value);
            // Only a refused hot key gives a note. An unchanged one passes silently and leaves the
            // default in place.
            if (std::holds_alternative<V1HotkeyRefused>(hotkey)) return false;
            if (const auto* text = std::get_if<std::string>(&hotkey)) config.hotkey = *text;
            return true;
        }
        return true;  // a name of no table: skipped without a note
    }

    // The switches that act on one value only.
    std::optional<std::function<void(bool)>> one_value_switch(std::string_view name) {
        // Wraps a change so that false does nothing. "AlwaysShowHiddenFiles" false therefore
        // cannot undo what "NeverShowHiddenFiles" true has set; of several true ones the last in
        // the file wins.
        const auto on_true = [](auto change) { return std::function<void(bool)>([change](bool on) { if (on) change(); }); };
        if (name == "IsDarkModeAlwaysOn") return on_true([this] { config.appearance = Appearance::dark; });
        if (name == "AlwaysShowHiddenFiles") return on_true([this] { config.hidden_files = HiddenFiles::show; });
        if (name == "NeverShowHiddenFiles") return on_true([this] { config.hidden_files = HiddenFiles::hide; });
        if (name == "SystemSettingsShowHiddenFiles") return on_true([this] { config.hidden_files = HiddenFiles::system; });
        if (name == "UseIconFromRootFolder") return on_true([this] { config.app_icon = AppIcon::folder; });
        for (const auto& [sort_name, mode] : sort_switches) {
            if (name == sort_name) return on_true([this, mode = mode] { sort_ = mode; });
        }
        if (name == "AppearAtTheBottomLeft") {
            // The reverse case: only false changes something, true keeps the default direction.
            return std::function<void(bool)>([this](bool on) { if (!on) config.open_direction = OpenDirection::left; });
        }
        return std::nullopt;
    }

    std::vector<V1Note>& notes_;
    std::optional<SortMode> sort_;
    // None: the switch did not occur or had no usable value, so finish leaves the taskbar field
    // alone.
    std::optional<bool> hide_taskbar_form_;
    bool only_search_ = false;
    // Colours waiting for finish; an empty text means that none was set.
    std::string selected_light_;
    std::string selected_dark_;
};

}  // namespace

// Counts decoded characters, not bytes, so the cut cannot fall inside a multi-byte character. A
// value of exactly 40 characters gets no "…".
std::string v1_note_value(std::string_view value) {
    std::string out;
    std::size_t pos = 0;
    for (int count = 0; pos < value.size() && count < 40; ++count) {
        const char32_t c = decode_utf8(value, pos);
        append_utf8(out, c < 0x20 || (c >= 0x7F && c <= 0x9F) ? U' ' : c);
    }
    if (pos < value.size()) out += "…";
    return out;
}

V1Mapped map_v1_settings(std::string_view text) {
    V1Mapped out;
    const std::vector<V1Setting> settings = read_v1_xml_section(text, out.notes);
    // May follow a damaged note: a broken section without a single setting gives both.
    if (settings.empty()) out.notes.push_back(V1Note{V1Note::Kind::no_settings, {}, {}});
    // Holds views into the names in `settings`, which therefore has to stay alive and unchanged
    // until finish is done.
    std::unordered_set<std::string_view> present;
    for (const V1Setting& setting : settings) present.insert(setting.name);
    Mapping mapping(out.notes);
    for (const V1Setting& setting : settings) mapping.take(setting, present);
    mapping.finish(present);
    out.config = std::move(mapping.config);
    return out;
}

}  // namespace kvn
