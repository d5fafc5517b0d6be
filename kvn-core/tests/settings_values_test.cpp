/*
 * Checks the conversion between a Config and the values a settings window shows, in both
 * directions. shown() turns a Config into SettingsValues, and read_settings_values writes such
 * values into a Config that already exists, so a typical test builds values, alters some and looks
 * at what lands in the Config. Around that round trip the tests pin the limits of numbers, the
 * maps from option to index, the layout of the rows and the cleaning of typed text. Each test
 * builds its own records, so their order does not matter.
 */
#include "settings/window_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "config/colour.h"

namespace kvn {
namespace {

// Fixed labels passed to settings_values_of by shown(), so each conversion in these tests runs
// with the same names.
const HotkeyDisplayNames english{{"Ctrl", "Alt", "Shift", "Win"}, {"Middle button", "Back button", "Forward button"}, "Space"};

SettingsValues shown(const Config& config) { return settings_values_of(config, english); }

// What the window gives back for `config`, read into `into`.
Config read_back(const Config& config, Config into) {
    // into is the function's own copy, so the caller's record stays as it was. A key the reading
    // leaves alone keeps the value that came in with into, which is why the starting record
    // matters to a test.
    read_settings_values(shown(config), into);
    return into;
}

// Gives a pointer into the list itself, so a write through it changes the SettingsValues. The list
// must be present, since the optional is dereferenced unchecked. An unknown key gives null, and
// the tests below use the result at once, so they must name a key that is in that list.
CardSetting* row(std::optional<CardSettings>& rows, std::string_view key) {
    for (CardSetting& r : *rows) {
        if (r.key == key) return &r;
    }
    return nullptr;
}

// A configuration with every key the window reads moved off its default to a value the window
// can show exactly.
Config everything_changed() {
    // Starts from the defaults, so a key not set here keeps its default. A value the window would
    // limit, round or reorder would not survive the round trip test.
    Config c = default_config();
    c.size_percent = 130;
    c.icon_size_percent = 180;
    c.row_height_percent = 70;
    c.row_height_percent_touch = 200;
    c.height_max_percent = 20;
    c.height_min_percent = 100;
    c.columns_max = 6;
    c.width_max_percent = 300;
    c.width_fit_names = false;
    c.width_min_percent = 51;
    c.transparency_percent = 5;
    // Index 28, the last language: an index of 99 is read back as this one too.
    c.language = "fa";
    c.appearance = Appearance::dark;
    c.accent_color = "graphite";
    c.menu_style = MenuStyle::retro;
    c.glass_style = GlassStyle::off;
    c.open_direction = OpenDirection::left;
    c.open_direction_when_moved = true;
    c.appear_at_mouse_location = true;
    c.use_fading = true;
    c.rounded_corners = false;
    c.corner_radius_percent = 25;
    c.border_width_pixels = 4;
    c.scroll_bar_width_pixels = 40;
    c.scroll_bar_width_percent_touch = 100;
    c.scroll_bar_arrows = false;
    c.appear_next_to_previous_menu = false;
    c.overlapping_offset_pixels = 300;
    c.submenu_gap_pixels = 20;
    c.sort = SortMode::usage;
    c.manual_order = false;
    c.order_in_menu_folder = true;
    c.link_icons_in_menu_folder = false;
    c.hidden_files = HiddenFiles::hide;
    c.hide_file_extensions = true;
    c.separators = Separators::dashes_10;
    c.show_link_overlay = false;
    c.show_item_tooltips = false;
    c.show_thumbnails = true;
    c.resolve_links = false;
    c.generate_shortcuts_to_drives = true;
    c.search_pattern = "*.pdf | *.txt";
    c.only_folders = true;
    // Plain patterns stand before the "re:" one because the window shows them in that order. With
    // the "re:" entry first, the list would come back rearranged. The bar inside "re:^a|b" checks
    // that it does not split the pattern.
    c.exclude = {"*.tmp", "~*", "re:^a|b"};
    c.hide_gitignored = true;
    c.open_delay_ms = 1000;
    c.close_delay_ms = 100;
    c.close_on_focus_lost = false;
    c.close_after_open = true;
    c.pin_on_open = true;
    c.reopen_after_close = true;
    c.ask_on_link_drop = false;
    c.ask_on_file_drop = false;
    c.drag_drop_items = false;
    c.drop_action = DropAction::move;
    c.classic_context_menu = true;
    c.file_manager_entry = false;
    c.space_preview = SpacePreview::off;
    c.open_item_with_one_click = false;
    // Already in the cleaned form: lower case and without leading dots or stars. The inner dot of
    // "tar.gz" and the non-ASCII letter must both survive.
    c.open_item_with_one_click_extensions = {"pdf", "tar.gz", "ärger"};
    c.open_dir_with_one_click = false;
    c.open_dir_with_double_click = false;
    c.file_manager_args = "--new-window %s";
    c.file_manager_reveal = true;
    c.search_subfolders = true;
    c.search_fuzzy = true;
    c.preload_depth = 6;
    // Has to be one of the preload steps. This is step 5; a value between steps moves up, so
    // 250'001 would show as step 5 and come back as 500'000.
    c.preload_max_entries = 500'000;
    c.show_settings_stage = false;
    c.log_timing = false;
    c.send_error_reports = true;
    c.auto_update = AutoUpdate::off;
    c.beta_updates = true;
    c.show_tray_icon = false;
    c.show_in_taskbar = false;
    c.show_taskbar_label = false;
    c.app_icon_monochrome = true;
    c.show_directory_title = false;
    // Set explicitly because the name below would otherwise imply the custom title, shown as
    // choice 2 instead of 1.
    c.title_mode = TitleMode::folder;
    c.root_name = "Ablage";
    c.open_dir_with_title_double_click = false;
    c.show_search_bar = false;
    c.search_bar_position = BarPosition::automatic;
    c.show_count_of_elements_below = true;
    c.icon_only = true;
    c.show_function_key_more = false;
    c.show_function_key_open_folder = false;
    c.show_function_key_feedback = false;
    c.function_keys_position = BarPosition::bottom;
    return c;
}

// Covers options that everything_changed() cannot hold at the same time, such as the other states
// of one choice. A case fails if a value is lost on the way to the window or on the way back.
TEST(SettingsValues, EveryKeyWrittenAndReadBackGivesTheSameConfig) {
    const struct {
        const char* name;
        std::function<void(Config&)> change;
    } cases[] = {
        {"defaults", [](Config&) {}},
        {"everything changed", [](Config& c) { c = everything_changed(); }},
        {"lowest limits", [](Config& c) {
             c.size_percent = 50, c.icon_size_percent = 50, c.width_max_percent = 50, c.width_min_percent = 50;
             c.height_min_percent = 0, c.columns_max = 1, c.border_width_pixels = 1, c.scroll_bar_width_pixels = 8;
             c.overlapping_offset_pixels = 20, c.submenu_gap_pixels = 0, c.open_delay_ms = 0, c.corner_radius_percent = 200;
             // 10'000 is step 0 of the preload steps, and 300 is the upper limit of the touch
             // scroll bar, where 301 would be cut.
             c.preload_depth = 0, c.preload_max_entries = 10'000, c.scroll_bar_width_percent_touch = 300;
             c.close_delay_ms = 5000, c.transparency_percent = 100, c.size_percent = 250, c.height_max_percent = 100;
         }},
        {"every open-dir state: one click", [](Config& c) { c.open_dir_with_one_click = c.open_dir_with_double_click = true; }},
        {"a name with the implied custom title", [](Config& c) { c.root_name = "Mein Menü"; }},
        {"a name with the title by path", [](Config& c) { c.root_name = "X", c.title_mode = TitleMode::path; }},
        {"custom title without a name", [](Config& c) { c.title_mode = TitleMode::custom; }},
        {"the user's own accent colour", [](Config& c) { c.accent_color = "#123456"; }},
        {"hidden files shown", [](Config& c) { c.hidden_files = HiddenFiles::show; }},
        {"separators on", [](Config& c) { c.separators = Separators::dashes_5; }},
        {"notify of updates", [](Config& c) { c.auto_update = AutoUpdate::notify; }},
        {"the system's language", [](Config& c) { c.language = ""; }},
        {"preload step 25,000", [](Config& c) { c.preload_max_entries = 25'000; }},
        {"preload step 250,000", [](Config& c) { c.preload_max_entries = 250'000; }},
    };
    for (const auto& c : cases) {
        // A fresh record for each case, so that no change carries over into the next one.
        Config config = default_config();
        c.change(config);
        // Read into the same record and into one of the defaults: both must give `config`.
        EXPECT_TRUE(config_eq(read_back(config, config), config)) << c.name;
        // "#123456" has accent index -1, and reading -1 leaves accent_color alone. Read into the
        // defaults it would stay "blue", so the second comparison cannot hold for this case.
        if (config.accent_color.starts_with('#')) continue;  // a colour of one's own is kept, not read
        EXPECT_TRUE(config_eq(read_back(config, default_config()), config)) << c.name;
    }
}

// Pins plain numbers instead of going through the round trip, which would still pass if the same
// wrong index were used both ways.
TEST(SettingsValues, EachValueIsItsPropertyAndEachRowItsKey) {
    const SettingsValues v = shown(everything_changed());
    EXPECT_EQ(v.language_index, 28);
    EXPECT_EQ(v.accent_index, 7);
    EXPECT_TRUE(v.overlapping_submenus);
    EXPECT_EQ(v.preload_max_entries, 5);
    // Two flags of the Config share this one index: 1 means both are set and 2 neither. Here both
    // are off.
    EXPECT_EQ(v.open_dir_choice, 2);
    // 1 is the folder title; 0 is the path and 2 the custom title.
    EXPECT_EQ(v.title_mode, 1);
    EXPECT_EQ(v.function_keys_position, 1);
    EXPECT_EQ(v.search_bar_position, 2);

    // The rows in their fixed order, numbers and kinds.
    const auto keys = [](const CardSettings& rows) {
        // Joins key, number and kind, so "sort/0/1" is the key sort with number 0 and kind 1. In
        // the lists below, yes/no keys have kind 0, choices kind 1 and texts kind 2.
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r.key + "/" + std::to_string(r.id) + "/" + std::to_string(int(r.kind)));
        return out;
    };
    // The number of a row is not its position: separators has number 15 but stands seventh, so the
    // rows after it are shifted by one. That is why exclude, number 13, is reached with at(14)
    // further down.
    EXPECT_EQ(keys(*v.content_rows),
              (std::vector<std::string>{"sort/0/1", "manual_order/1/0", "order_in_menu_folder/2/0",
                                        "link_icons_in_menu_folder/3/0", "hidden_files/4/1", "hide_file_extensions/5/0",
                                        "separators/15/1", "show_link_overlay/6/0", "show_item_tooltips/7/0",
                                        "show_thumbnails/8/0", "resolve_links/9/0", "generate_shortcuts_to_drives/10/0",
                                        "search_pattern/11/2", "only_folders/12/0", "exclude/13/2", "hide_gitignored/14/0"}));
    EXPECT_EQ(v.closing_rows->size(), 4U);
    // The last row is a choice and not a switch, because it stands for open_dir_with_one_click and
    // open_dir_with_double_click together.
    EXPECT_EQ(keys(*v.one_click_rows), (std::vector<std::string>{"open_item_with_one_click/0/0",
                                                                 "open_item_with_one_click_extensions/1/2",
                                                                 "open_dir_with_one_click/2/1"}));
    EXPECT_EQ(keys(*v.file_manager_rows), (std::vector<std::string>{"file_manager_args/0/2", "file_manager_reveal/1/0"}));
    EXPECT_EQ(v.tray_rows->size(), 3U);
    EXPECT_EQ(v.header_footer_rows->size(), 12U);
    EXPECT_EQ(v.header_footer_rows->at(11).key, "function_keys_position");
    EXPECT_EQ(v.content_rows->at(14).text, "*.tmp | ~* | re:^a|b");
    EXPECT_EQ(v.one_click_rows->at(1).text, "pdf, tar.gz, ärger");
}

// The limits apply to the shown copy. Values on both sides are tried: 300 comes down to 250, and a
// column count of 0 goes up to 1.
TEST(SettingsValues, ShownValuesAreLimitedAndTheSettingStaysAsItIs) {
    Config c = default_config();
    c.size_percent = 300;
    c.height_min_percent = 150;
    c.columns_max = 0;
    c.border_width_pixels = 0;
    c.preload_depth = 9;
    c.transparency_percent = 2;
    c.close_delay_ms = 50;
    const SettingsValues v = shown(c);
    EXPECT_EQ(v.size_percent, 250);
    EXPECT_EQ(v.height_min_percent, 100);
    EXPECT_EQ(v.columns_max, 1);
    EXPECT_EQ(v.border_width_pixels, 1);
    EXPECT_EQ(v.preload_depth, 6);
    // The lower limit is not applied on the way out here, unlike for the keys around it.
    EXPECT_EQ(v.transparency_percent, 2) << "shown below 5, read back as 5";
    EXPECT_EQ(v.close_delay_ms, 100);
    // Showing a Config does not correct it. The 300 would become 250 when the window's values are
    // read back into it.
    EXPECT_EQ(c.size_percent, 300U);
}

// The number is rounded first and limited afterwards: 6.5 columns become 7 and are then cut to 6,
// and 19.49 becomes 19 and is raised to 20. NaN ends at the lower limit, here 50, and 1e300 at the
// upper one, 250, so neither may reach a plain cast to an integer, which is undefined for them.
TEST(SettingsValues, NumbersReadBackRoundedAndHeldToTheirLimits) {
    const struct {
        double shown;
        // Pointers to members let one table cover different settings. key and property in a case
        // must name the same setting, or the check would look at a value that was not altered.
        std::uint32_t Config::*key;
        double SettingsValues::*property;
        std::uint32_t stored;
    } cases[] = {
        {49.5, &Config::size_percent, &SettingsValues::size_percent, 50},
        {250.4, &Config::size_percent, &SettingsValues::size_percent, 250},
        {-3, &Config::size_percent, &SettingsValues::size_percent, 50},
        {std::nan(""), &Config::size_percent, &SettingsValues::size_percent, 50},
        {1e300, &Config::size_percent, &SettingsValues::size_percent, 250},
        {100.5, &Config::height_min_percent, &SettingsValues::height_min_percent, 100},
        {0.4, &Config::columns_max, &SettingsValues::columns_max, 1},
        {6.5, &Config::columns_max, &SettingsValues::columns_max, 6},
        {7, &Config::border_width_pixels, &SettingsValues::border_width_pixels, 4},
        {0, &Config::border_width_pixels, &SettingsValues::border_width_pixels, 1},
        {2, &Config::transparency_percent, &SettingsValues::transparency_percent, 5},
        {19.49, &Config::height_max_percent, &SettingsValues::height_max_percent, 20},
        {20.5, &Config::submenu_gap_pixels, &SettingsValues::submenu_gap_pixels, 20},
        {19.5, &Config::overlapping_offset_pixels, &SettingsValues::overlapping_offset_pixels, 20},
        {24.5, &Config::corner_radius_percent, &SettingsValues::corner_radius_percent, 25},
        {301, &Config::scroll_bar_width_percent_touch, &SettingsValues::scroll_bar_width_percent_touch, 300},
    };
    for (const auto& c : cases) {
        SettingsValues v = shown(default_config());
        // The dot binds tighter than ".*", so this picks the member of v that c.property points
        // to.
        v.*c.property = c.shown;
        Config config = default_config();
        read_settings_values(v, config);
        EXPECT_EQ(config.*c.key, c.stored) << c.shown;
    }
    SettingsValues v = shown(default_config());
    // Rounds up to 1001 and is then cut to the upper limit of 1000.
    v.open_delay_ms = 1000.5;
    // Rounds down to 99 and is then raised to the lower limit of 100.
    v.close_delay_ms = 99.4;
    Config config = default_config();
    read_settings_values(v, config);
    EXPECT_EQ(config.open_delay_ms, 1000U);
    EXPECT_EQ(config.close_delay_ms, 100U);

    // The second argument is the upper limit. The result is unsigned, so a negative number has to
    // end at 0 and must not wrap round to a huge one.
    EXPECT_EQ(number_from_window(-0.5, 10), 0U);
    EXPECT_EQ(number_from_window(2.5, 10), 3U) << "halves away from zero";
    EXPECT_EQ(number_from_window(std::numeric_limits<double>::infinity(), 10), 10U);
}

// An index outside its options is held to the nearest end: language -4 gives the first entry, the
// empty text, and 99 the last, "fa". The accent is the exception below the range, since -1 stands
// for a colour of one's own and keeps what the Config has, here the default "blue".
TEST(SettingsValues, IndexesReadBackWithinTheirOptions) {
    const struct {
        const char* what;
        // Alters the shown values in one place, as a choice in the window would; check then sees
        // nothing but the Config that was read back.
        std::function<void(SettingsValues&)> set;
        std::function<bool(const Config&)> check;
    } cases[] = {
        {"language below 0", [](SettingsValues& v) { v.language_index = -4; }, [](const Config& c) { return c.language.empty(); }},
        {"language 2", [](SettingsValues& v) { v.language_index = 2; }, [](const Config& c) { return c.language == "en"; }},
        {"language past the end", [](SettingsValues& v) { v.language_index = 99; }, [](const Config& c) { return c.language == "fa"; }},
        {"accent past the end", [](SettingsValues& v) { v.accent_index = 12; }, [](const Config& c) { return c.accent_color == "graphite"; }},
        {"accent of one's own", [](SettingsValues& v) { v.accent_index = -1; }, [](const Config& c) { return c.accent_color == "blue"; }},
        {"appearance below 0", [](SettingsValues& v) { v.appearance = -1; }, [](const Config& c) { return c.appearance == Appearance::automatic; }},
        {"style past the end", [](SettingsValues& v) { v.menu_style = 9; }, [](const Config& c) { return c.menu_style == MenuStyle::retro; }},
        {"direction 7", [](SettingsValues& v) { v.open_direction = 7; }, [](const Config& c) { return c.open_direction == OpenDirection::right; }},
        {"direction 0", [](SettingsValues& v) { v.open_direction = 0; }, [](const Config& c) { return c.open_direction == OpenDirection::left; }},
        {"preload depth 9", [](SettingsValues& v) { v.preload_depth = 9; }, [](const Config& c) { return c.preload_depth == 6; }},
        {"preload step -1", [](SettingsValues& v) { v.preload_max_entries = -1; }, [](const Config& c) { return c.preload_max_entries == 10'000; }},
        {"preload step 8", [](SettingsValues& v) { v.preload_max_entries = 8; }, [](const Config& c) { return c.preload_max_entries == 500'000; }},
        {"updates past the end", [](SettingsValues& v) { v.auto_update = 3; }, [](const Config& c) { return c.auto_update == AutoUpdate::off; }},
        {"sort past the end", [](SettingsValues& v) { row(v.content_rows, "sort")->choice = 8; }, [](const Config& c) { return c.sort == SortMode::usage; }},
        {"hidden files 2", [](SettingsValues& v) { row(v.content_rows, "hidden_files")->choice = 2; }, [](const Config& c) { return c.hidden_files == HiddenFiles::hide; }},
        {"separators 1", [](SettingsValues& v) { row(v.content_rows, "separators")->choice = 1; }, [](const Config& c) { return c.separators == Separators::dashes_3; }},
        {"separators 0", [](SettingsValues& v) { row(v.content_rows, "separators")->choice = 0; }, [](const Config& c) { return c.separators == Separators::off; }},
        {"title mode 5", [](SettingsValues& v) { row(v.header_footer_rows, "title_mode")->choice = 5; }, [](const Config& c) { return c.title_mode == TitleMode::custom; }},
        {"open dir 1: both", [](SettingsValues& v) { row(v.one_click_rows, "open_dir_with_one_click")->choice = 1; },
         [](const Config& c) { return c.open_dir_with_one_click && c.open_dir_with_double_click; }},
        {"open dir 2: neither", [](SettingsValues& v) { row(v.one_click_rows, "open_dir_with_one_click")->choice = 2; },
         [](const Config& c) { return !c.open_dir_with_one_click && !c.open_dir_with_double_click; }},
        {"open dir -1: double click", [](SettingsValues& v) { row(v.one_click_rows, "open_dir_with_one_click")->choice = -1; },
         [](const Config& c) { return !c.open_dir_with_one_click && c.open_dir_with_double_click; }},
        {"extensions off: unset", [](SettingsValues& v) { row(v.content_rows, "hide_file_extensions")->checked = false; },
         [](const Config& c) { return !c.hide_file_extensions.has_value(); }},
    };
    for (const auto& c : cases) {
        Config config = default_config();
        // Set to an explicit false so that the last case can tell false from unset. An unchecked
        // row has to empty the optional; a default that was already unset would prove nothing.
        config.hide_file_extensions = false;
        SettingsValues v = shown(config);
        c.set(v);
        read_settings_values(v, config);
        EXPECT_TRUE(c.check(config)) << c.what;
    }
}

// Calls the index functions directly, with values on and just past each border and with spellings
// a hand-written configuration may hold.
TEST(SettingsValues, IndexMapsAtTheirEdges) {
    // A limit takes the first step that is large enough: 10'000 is step 0, while one more entry
    // already needs step 1. Everything below the first step, even 0, also shows as step 0.
    EXPECT_EQ(preload_limit_step_of(10'000), 0);
    EXPECT_EQ(preload_limit_step_of(10'001), 1);
    EXPECT_EQ(preload_limit_step_of(250'000), 4);
    EXPECT_EQ(preload_limit_step_of(250'001), 5);
    EXPECT_EQ(preload_limit_step_of(0), 0);

    // Modifiers are skipped, and upper case and outer spaces do not matter. Without a known
    // button, as in "" or "control+button9", the answer is 3, the same as for the middle button.
    // "forward+middle" gives 5, not 3.
    const std::pair<const char*, int> buttons[] = {{"", 3}, {"control+button9", 3}, {"shift+Back", 4},
                                                   {"forward+middle", 5}, {" MIDDLE ", 3}, {"alt+back", 4}};
    for (const auto& [text, index] : buttons) EXPECT_EQ(mouse_button_index(text), index) << text;

    EXPECT_EQ(language_index_of("en"), 2);
    EXPECT_EQ(language_index_of(""), 0);
    // An unknown code falls back to index 0, which is also the index of the empty text for the
    // system's language.
    EXPECT_EQ(language_index_of("pt-BR"), 0);
    EXPECT_EQ(language_index_of("fa"), 28);

    // Anything given as "#..." is a colour of one's own and gives -1, while an unknown name such
    // as "sky" falls back to 0, the index of "blue".
    const std::pair<const char*, int> accents[] = {{"blue", 0}, {"Purple", 1}, {"graphite", 7}, {"#123456", -1},
                                                   {"#007aff", -1}, {"sky", 0}, {"  RED ", 3}};
    for (const auto& [text, index] : accents) EXPECT_EQ(accent_index_of(text), index) << text;

    Config c = default_config();
    // The lambda runs at once and changes c itself through the reference, so the later check goes
    // on from the same record.
    const SettingsValues hidden = shown([&] {
        c.hidden_files = HiddenFiles::hide;
        return c;
    }());
    // Position 4 is the hidden_files row: choice 2 hides and choice 1 shows them.
    EXPECT_EQ(hidden.content_rows->at(4).choice, 2);
    c.hidden_files = HiddenFiles::show;
    EXPECT_EQ(shown(c).content_rows->at(4).choice, 1);
}

// title_mode is optional. While it is unset, the choice follows the name: 0 (path) without one, 2
// (custom) with one. A stored mode wins over that, as folder does with choice 1.
TEST(SettingsValues, TheTitleModeStaysUnsetWhileTheChoiceShowsWhatTheNameImplies) {
    Config c = default_config();
    EXPECT_EQ(shown(c).title_mode, 0);
    c.root_name = "Ablage";
    EXPECT_EQ(shown(c).title_mode, 2);
    c.title_mode = TitleMode::folder;
    EXPECT_EQ(shown(c).title_mode, 1);

    // A name typed while the choice stays at "path": the mode is stored as path.
    Config typed = default_config();
    SettingsValues v = shown(typed);
    // The choice in v was worked out before the name existed, so it is still 0, although the new
    // name implies 2. This difference is what makes the reading store a mode.
    row(v.header_footer_rows, "root_name")->text = "  Ablage ";
    read_settings_values(v, typed);
    EXPECT_EQ(typed.root_name, "Ablage");
    EXPECT_EQ(typed.title_mode, TitleMode::path);
    // The name cleared again: the mode is unset again.
    v = shown(typed);
    row(v.header_footer_rows, "root_name")->text = "";
    // An empty name implies choice 0, which is what the window shows, so there is nothing left to
    // store and the optional is emptied.
    read_settings_values(v, typed);
    EXPECT_FALSE(typed.title_mode.has_value());
}

TEST(SettingsValues, TextsOfTheRowsAreTrimmedSplitAndCleaned) {
    // Commas, semicolons, bars, spaces and tabs all separate. Leading stars and dots are dropped,
    // so "**..gz" becomes "gz". Upper case is lowered, also for "Ä", and ".txt" and "*txt" come
    // out as a single "txt" at the place of the first.
    EXPECT_EQ(parse_one_click_extensions("*.PDF, .txt;;|*txt\tÄRGER **..gz"),
              (TextList{"pdf", "txt", "ärger", "gz"}));
    // Separators alone give an empty list, not a list of empty texts.
    EXPECT_TRUE(parse_one_click_extensions("  , ;").empty());

    Config c = default_config();
    SettingsValues v = shown(c);
    // Must come back as two patterns: the first bar separates, the one inside the "re:" pattern
    // belongs to it.
    row(v.content_rows, "exclude")->text = "*.tmp | re:^a|b";
    row(v.content_rows, "search_pattern")->text = "  *.pdf ";
    row(v.file_manager_rows, "file_manager_args")->text = " -n ";
    read_settings_values(v, c);
    EXPECT_EQ(c.exclude, (TextList{"*.tmp", "re:^a|b"}));
    EXPECT_EQ(c.search_pattern, "*.pdf");
    EXPECT_EQ(c.file_manager_args, "-n");

    c.exclude = {"re:^a", "*.tmp", "~*"};
    // The "re:" pattern moves to the end, while the plain ones keep their order among themselves.
    EXPECT_EQ(shown(c).content_rows->at(14).text, "*.tmp | ~* | re:^a");

    // The name is the last part of the path without ".app" or ".exe" in any case of letters. Outer
    // spaces and a slash at the end are ignored, and backslashes separate as well. Blank text
    // gives an empty name.
    EXPECT_EQ(file_manager_name_of("/usr/bin/Nautilus.APP"), "Nautilus");
    EXPECT_EQ(file_manager_name_of("   "), "");
    EXPECT_EQ(file_manager_name_of(" /opt/fm/ "), "fm");
    EXPECT_EQ(file_manager_name_of("C:\\Tools\\Tool.EXE"), "Tool");
}

TEST(SettingsValues, TheColourChoicesFollowTheAccentAndThePresets) {
    Config c = default_config();
    EXPECT_EQ(shown(c).colour_preset_choice, 0);
    // A preset can set the menu style along with the colours; this one switches to retro.
    apply_colour_preset(c, *colour_preset(1));
    EXPECT_EQ(c.menu_style, MenuStyle::retro);
    // The accent of this preset is not one of the named ones, so no accent is marked.
    EXPECT_EQ(shown(c).accent_index, -1);
    EXPECT_EQ(shown(c).colour_preset_choice, 1);

    Config ocean = default_config();
    apply_colour_preset(ocean, *colour_preset(4));
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, and char may be signed.
    for (char& ch : ocean.color_background) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(shown(ocean).colour_preset_choice, 4) << "colours compare as values";
    ocean.color_text = "#010203";
    // One colour that differs is enough for no preset to match.
    EXPECT_EQ(shown(ocean).colour_preset_choice, -1);

    Config styled = default_config();
    styled.menu_style = MenuStyle::glass;
    EXPECT_EQ(shown(styled).colour_preset_choice, 0) << "the style plays no part";
}

// An absent list means "not shown", not "empty". v comes from the defaults and c from changed
// values, so a key that was read by mistake would fall back to its default and be noticed.
TEST(SettingsValues, AWindowWithoutAListLeavesItsKeysAlone) {
    Config c = everything_changed();
    SettingsValues v = shown(default_config());
    v.content_rows.reset();
    v.header_footer_rows.reset();
    v.one_click_rows.reset();
    read_settings_values(v, c);
    EXPECT_EQ(c.sort, SortMode::usage);
    EXPECT_EQ(c.exclude.size(), 3U);
    EXPECT_EQ(c.title_mode, TitleMode::folder);
    EXPECT_FALSE(c.open_dir_with_double_click);
    // Went from 130 to the 100 in v, because this value is a property of its own and not a row of
    // a removed list.
    EXPECT_EQ(c.size_percent, 100U) << "the values are read all the same";
}

// A row whose key is unknown to its list ends the program instead of being skipped. The ending
// "DeathTest" makes GoogleTest run this suite ahead of the ordinary ones.
TEST(SettingsValuesDeathTest, ARowOfAnotherListStopsTheProgram) {
    // The threadsafe style starts the test program anew for the child and runs this test up to the
    // death statement, instead of going on in a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SettingsValues v = shown(default_config());
    // "sort" belongs to content_rows, so it is a foreign key among the closing rows.
    v.closing_rows->push_back(CardSetting{"sort", {}, 9, 0, SettingKind::choice, false});
    Config c = default_config();
    // The call runs in the child process; the text is matched against what the child writes to
    // stderr.
    EXPECT_DEATH(read_settings_values(v, c), "no setting sort in the card");
}

}  // namespace
}  // namespace kvn
