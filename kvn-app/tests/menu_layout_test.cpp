#include <QQuickWindow>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <string>

#include "placement_probe.h"
#include "app/app_state.h"
#include "entry/name_estimate.h"
#include "levels/level_layout.h"
#include "levels/level_load.h"
#include "level_ui/level_models.h"
#include "level_ui/line_layout.h"
#include "levels/menu_level.h"
#include "levels/relayout.h"
#include "menu_test_support.h"
#include "placement_window_support.h"

namespace kvn {
namespace {

// No heading, no border, no search bar, no header buttons: a level is 4 + rows + 4 + the
// 15 px scroll-bar footer high, and 823 px of work area leave room for exactly 40 rows of 20 px.
Config plain_config() {
    Config config = config_default_values();
    config.show_directory_title = false;
    config.show_search_bar = false;
    config.tray_menu_hidden = {"pin", "open_folder", "settings", "reset_position", "feedback", "restart", "quit"};
    config.border_width_pixels = 0;
    config.height_max_percent = 100;
    config.width_fit_names = false;
    return config;
}

void plain_metrics(App& app) {
    auto& m = app.menu.levels().metrics();
    m.row_height = 20;
    m.heading_height = 28;
    m.base_level_width = 300;
    m.workarea_height = 823;
    m.scroll_bar_width = 15;
    m.scroll_gap = 2;
    m.entries_per_line = 1;
}

// Plain metrics and the configuration.
void set_up_plain(App& app, const Config& config) {
    plain_metrics(app);
    test::set_menu_config(app, config);
}

TEST(MenuLevelLayout, ColumnsFollowTheRoomAndTheLimit) {
    struct Case {
        std::size_t entries;
        std::uint32_t columns_max;
        std::uint32_t columns;
    };
    // 40 rows fit in a column.
    const Case cases[] = {{30, 6, 1}, {40, 6, 1}, {200, 6, 5}, {201, 6, 6}, {400, 6, 6}, {400, 1, 1}, {400, 0, 1}};
    for (const auto& c : cases) {
        App app;
        plain_metrics(app);
        Config config = plain_config();
        config.columns_max = c.columns_max;
        test::set_menu_config(app, config);
        auto& level = test::open_test_level(app, "/m", test::menu_listing("/m", test::numbered_names(c.entries)), RowBudget{10});
        EXPECT_EQ(level.columns, c.columns) << c.entries << " entries, at most " << c.columns_max;
        if (c.columns >= 2) {
            // Several columns: interleaved lines, every row built at once.
            EXPECT_TRUE(std::holds_alternative<InterleavedLines>(level.layout->layout));
            EXPECT_EQ(level.rows->size(), c.entries);
        }
    }
}

TEST(MenuLevelLayout, WidthOfSeveralColumnsAndTheScrollBar) {
    App app;
    Config config = plain_config();
    config.columns_max = 6;
    set_up_plain(app, config);
    auto& five = test::open_test_level(app, "/m", test::menu_listing("/m", test::numbered_names(200)));
    EXPECT_EQ(five.width, 5 * 300);  // 40 lines fit: no scroll bar
    auto& six = test::open_test_level(app, "/n", test::menu_listing("/n", test::numbered_names(400)));
    EXPECT_EQ(six.width, 6 * 300 + 2 + 15);  // 67 lines do not
}

TEST(MenuLevelLayout, NameFittedWidths) {
    App app;
    plain_metrics(app);
    app.menu.levels().set_name_measure(
        test::measure_names_by([](std::string_view name) { return 7.0f * static_cast<float>(name.size()); }));
    Config config = plain_config();
    config.width_fit_names = true;  // starting width: min(300 × 50 %, 300 × 100 %)
    test::set_menu_config(app, config);
    EXPECT_EQ(starting_level_width(app.menu.levels()), 150);
    auto& shorts = test::open_test_level(app, "/m", test::menu_listing("/m", {"a", "bb"}));
    EXPECT_EQ(shorts.column_width, 150);
    auto& mid = test::open_test_level(app, "/n", test::menu_listing("/n", {"a", std::string(30, 'x')}));
    EXPECT_EQ(mid.column_width, 210);
    auto& longs = test::open_test_level(app, "/o", test::menu_listing("/o", {"a", std::string(100, 'x')}));
    EXPECT_EQ(longs.column_width, 300);

    config.width_fit_names = false;
    test::set_menu_config(app, config);
    EXPECT_EQ(starting_level_width(app.menu.levels()), 300);
    EXPECT_EQ(level_column_width(app.menu.levels(), 0, shorts), 300);
}

// A row shows a line break in a name as a blank: the name is measured as one line, not up to
// the break, which left the level too narrow and the name cut.
TEST(MenuLevelLayout, NamesWithLineBreaksAreMeasuredOnOneLine) {
    App app;
    plain_metrics(app);
    app.menu.levels().set_name_measure(test::measure_names_by([](std::string_view name) {
        return 7.0f * static_cast<float>(name.substr(0, name.find_first_of("\r\n")).size());
    }));
    Config config = plain_config();
    config.width_fit_names = true;  // 150 to 300
    test::set_menu_config(app, config);
    for (const std::string& name : {std::string(10, 'x') + "\n" + std::string(19, 'x'),
                                    std::string(10, 'x') + "\r\n" + std::string(18, 'x')}) {
        auto& level = test::open_test_level(app, "/m", test::menu_listing("/m", {"a", name}));
        EXPECT_EQ(level.column_width, 210) << name;
    }
}

// A deeper level is as wide as its header needs to show the title whole, within the same
// limits as its names; level 0 keeps the menu's width, and a hidden title counts for nothing.
TEST(MenuLevelLayout, DeeperLevelsAreAsWideAsTheirTitles) {
    class Measure final : public NameMeasure {
    public:
        std::optional<float> name_width(std::string_view name, bool) const override {
            return 7.0f * static_cast<float>(name.size());
        }
        std::optional<float> title_width(std::string_view title) const override {
            return 88.5f + 8.0f * static_cast<float>(title.size());
        }
    };
    App app;
    plain_metrics(app);
    app.menu.levels().set_name_measure(std::make_shared<const Measure>());
    Config config = plain_config();
    config.width_fit_names = true;  // 150 to 300
    config.show_directory_title = true;
    test::set_menu_config(app, config);
    auto& root = test::open_test_level(app, "/m", test::menu_listing("/m", {"a"}));
    struct Case {
        std::string title;
        std::string name;
        float width;
    };
    for (const auto& [title, name, width] : std::vector<Case>{
             {"kurz", "a", 150},                                    // a narrower title keeps the starting width
             {"Programme 300", "a", 193},                           // a wider title widens it, to whole pixels
             {"Programme 300", std::string(30, 'x'), 210},          // the names are wider
             {std::string(40, 'T'), "a", 300},                      // at most the widest level
             {"", "a", 150}}) {
        root.title = title;
        EXPECT_EQ(level_column_width(app.menu.levels(), 0, root), 150) << title;
        MenuLevel deeper = new_menu_level("/m/x", starting_level_width(app.menu.levels()));
        deeper.title = title;
        deeper.listing = test::menu_listing("/m/x", {name});
        EXPECT_EQ(level_column_width(app.menu.levels(), 1, deeper), width) << title;
        config.show_directory_title = false;
        test::set_menu_config(app, config);
        EXPECT_EQ(level_column_width(app.menu.levels(), 1, deeper), std::max(150.0f, 7.0f * static_cast<float>(name.size()))) << title;
        config.show_directory_title = true;
        test::set_menu_config(app, config);
    }
}

// The first level is never so narrow that its header's search key and keys, or its footer's
// keys, lie over one another: the keys grow with the size setting, not with the desktop's text
// scale (the font).
TEST(MenuLevelLayout, TheFirstLevelHoldsItsHeaderKeysSideBySide) {
    struct Case {
        const char* what;
        std::uint32_t size_percent;
        std::uint32_t border;
        bool search_bar;
        BarPosition keys_at;
        float width;
        TextList buttons = {"pin", "settings", "restart"};
    };
    const TextList five = {"pin", "open_folder", "settings", "restart", "quit"};
    // Three header keys and the app-menu key: 10 + 32 s for the search key, (4 × 32 + 4) s for them.
    // In the footer (n × 32 + 8) s, which passes 150 s from six keys on.
    for (const auto& c : std::vector<Case>{
             {"100 %", 100, 0, true, BarPosition::top, 174},
             {"60 %: 108.4 to whole pixels", 60, 0, true, BarPosition::top, 109},
             {"150 %", 150, 0, true, BarPosition::top, 256},
             {"a border of 3 px each side", 100, 4, true, BarPosition::top, 180},
             {"no search key", 100, 0, false, BarPosition::top, 150},
             {"the keys in the footer", 100, 0, true, BarPosition::bottom, 150},
             {"six keys in the footer", 100, 0, true, BarPosition::bottom, 200, five},
             {"six keys in the footer at 150 %", 150, 0, true, BarPosition::bottom, 300, five},
             {"six keys in the footer and a border", 100, 4, false, BarPosition::bottom, 206, five}}) {
        App app;
        plain_metrics(app);
        const float s = static_cast<float>(c.size_percent) / 100;
        app.menu.levels().metrics().base_level_width = 300 * s;
        app.menu.levels().metrics().font_size = 13 * 1.5f * s;  // a desktop text scale of 1.5
        Config config = plain_config();
        config.width_fit_names = true;  // 150 s to 300 s
        config.size_percent = c.size_percent;
        config.border_width_pixels = c.border;
        config.show_search_bar = c.search_bar;
        config.function_keys_position = c.keys_at;
        config.tray_menu_hidden = {};
        config.header_buttons = c.buttons;
        test::set_menu_config(app, config);
        auto& root = test::open_test_level(app, "/m", test::menu_listing("/m", {"a"}));
        EXPECT_EQ(level_column_width(app.menu.levels(), 0, root), c.width) << c.what;
        // A deeper level has only its open-folder key.
        MenuLevel deeper = new_menu_level("/m/x", starting_level_width(app.menu.levels()));
        deeper.listing = test::menu_listing("/m/x", {"a"});
        EXPECT_EQ(level_column_width(app.menu.levels(), 1, deeper), 150 * s) << c.what;
    }
}

// A level without rows is as wide as its status line needs to show whole ("Nicht lesbar: …"),
// within the same limits as its names; a level with rows leaves its status line out.
TEST(MenuLevelLayout, ALevelWithoutRowsIsAsWideAsItsStatusLine) {
    class Measure final : public NameMeasure {
    public:
        std::optional<float> name_width(std::string_view name, bool) const override {
            return 7.0f * static_cast<float>(name.size());
        }
        std::optional<float> status_width(std::string_view status) const override {
            return 12.5f + 6.0f * static_cast<float>(status.size());
        }
    };
    App app;
    plain_metrics(app);
    app.menu.levels().set_name_measure(std::make_shared<const Measure>());
    Config config = plain_config();
    config.width_fit_names = true;  // 150 to 300
    test::set_menu_config(app, config);
    struct Case {
        std::string status;
        std::vector<std::string> names;
        float width;
    };
    for (const auto& [status, names, width] : std::vector<Case>{
             {"(leer)", {}, 150},
             {"Nicht lesbar: Permission denied", {}, 199},  // the measure above (198.5), in whole pixels
             {"Nicht lesbar: " + std::string(60, 'x'), {}, 300},
             {"Nicht lesbar: Permission denied", {"a"}, 150}}) {
        auto& level = test::open_test_level(app, "/m", test::menu_listing("/m", names));
        level.status_text = status;
        EXPECT_EQ(level_column_width(app.menu.levels(), 0, level), width) << status << " " << names.size();
    }
    // A shown level whose folder turns unreadable is measured on the rows it shows then: none.
    const std::uint64_t generation = test::open_test_level(app, "/n", test::menu_listing("/n", {"a"})).load_generation;
    const std::size_t shown = app.menu.levels().count() - 1;
    fill_level(app.menu.levels(), shown, generation, std::unexpected(FolderReadError{EACCES, "Permission denied", false, {}}));
    EXPECT_EQ(app.menu.levels().at(shown).column_width, 199) << app.menu.levels().at(shown).status_text;
}

TEST(MenuLevelLayout, OnlyTheWidestEstimatesAreMeasured) {
    App app;
    plain_metrics(app);
    int measured = 0;
    app.menu.levels().set_name_measure(test::measure_names_by([&](std::string_view name) {
        ++measured;
        return 7.0f * static_cast<float>(name.size());
    }));
    Config config = plain_config();
    config.width_fit_names = true;
    test::set_menu_config(app, config);
    auto names = test::numbered_names(40, "mmmmmmmmmm ");  // all within 3/4 of the widest
    names.push_back("i");
    auto& level = test::open_test_level(app, "/m", test::menu_listing("/m", names));
    EXPECT_EQ(measured, 16);
    // The same listing under the same configuration is not measured again.
    level_column_width(app.menu.levels(), 0, level);
    EXPECT_EQ(measured, 16);
}

// The width follows the names as shown: an override's name, a link's own name, and the name
// without its extension where extensions are hidden.
TEST(MenuLevelLayout, FittedWidthMeasuresTheShownNames) {
    App app;
    plain_metrics(app);
    app.run.hide_extensions_default = true;
    std::vector<std::string> measured;
    app.menu.levels().set_name_measure(test::measure_names_by([&](std::string_view name) {
        measured.emplace_back(name);
        return 7.0f * static_cast<float>(name.size());
    }));
    app.run.entry_overrides["/m/b.txt"] = EntryOverride{"/m/b.txt", std::string(26, 'o'), std::nullopt};
    Config config = plain_config();
    config.width_fit_names = true;
    test::set_menu_config(app, config);
    const std::string long_file = std::string(20, 'e') + ".txtxtxtxt";
    auto listing = test::menu_listing("/m", {"a.txt", "b.txt", "c.desktop", long_file}, [](auto& entries) {
        entries[2].set_display_name(std::string(24, 'n'));
    });
    auto& level = test::open_test_level(app, "/m", std::move(listing));
    std::ranges::sort(measured);
    const std::vector<std::string> wanted = {std::string(20, 'e'), std::string(24, 'n'), std::string(26, 'o')};
    EXPECT_EQ(measured, wanted);
    EXPECT_EQ(level.column_width, 7 * 26);
}

// A level of several blocks finds its widest shown name wherever it lies: from the names
// its blocks keep, and in blocks with a renamed entry or a divider by reading their names.
TEST(MenuLevelLayout, TheWidestNameOfALargeLevel) {
    struct Case {
        const char* what;
        std::size_t at;
        std::string name;
        std::string override_name;  // empty: none
        bool hide_extensions;
        float fit;
    };
    const std::string long_name(40, 'x');
    const Case cases[] = {
        {"in the last block", 2950, long_name, "", false, 7 * 40},
        {"in the first block", 3, long_name + ".txt", "", false, 7 * 44},
        {"without its extension", 1100, std::string(20, 'x') + "." + std::string(30, 'e'), "", true, 7 * 20},
        {"with its extension", 1100, std::string(20, 'x') + "." + std::string(30, 'e'), "", false, 7 * 51},
        {"renamed shorter", 2050, std::string(80, 'x'), std::string(30, 'o'), false, 7 * 30},
        {"renamed longer", 2050, "y", std::string(60, 'o'), false, 7 * 60},
        {"a divider's caption", 500, "--- " + std::string(80, 'c'), "", false, 7 * 10},
    };
    for (const auto& c : cases) {
        App app;
        plain_metrics(app);
        app.menu.levels().metrics().base_level_width = 2000;
        app.run.hide_extensions_default = c.hide_extensions;
        app.menu.levels().set_name_measure(
            test::measure_names_by([](std::string_view name) { return 7.0f * static_cast<float>(name.size()); }));
        if (!c.override_name.empty())
            app.run.entry_overrides["/m/" + c.name] = EntryOverride{"/m/" + c.name, c.override_name, std::nullopt};
        Config config = plain_config();
        config.width_fit_names = true;
        test::set_menu_config(app, config);
        auto names = test::numbered_names(3000);  // "Datei 2999": 70
        names[c.at] = c.name;
        auto& level = test::open_test_level(app, "/m", test::menu_listing("/m", names), RowBudget{10});
        ASSERT_GT(level.listing.entries->blocks().size(), 2u);
        EXPECT_EQ(level_fit_width(app.menu.levels(), level), c.fit) << c.what;
    }
}

TEST(MenuLevelLayout, NameEstimates) {
    struct Case {
        const char* name;
        bool folder;
        float units;
    };
    const Case cases[] = {
        {"Il.", false, 0.9f},      {"MWmw@", false, 4.5f}, {"AZ09", false, 2.6f}, {"ab", false, 1.1f},
        {"\xC3\x84", false, 0.65f}, {"\xC3\xA4", false, 0.55f}, {"\xE6\x97\xA5\xE6\x9C\xAC", false, 2.0f},
        {"ab", true, 2.3f},
    };
    for (const auto& c : cases) EXPECT_NEAR(estimate_name_width(c.name, c.folder), c.units, 1e-5) << c.name;
}

TEST(MenuLevelLayout, ContentHeightAndTheRootMinimum) {
    App app;
    Config config = plain_config();
    config.height_min_percent = 50;
    set_up_plain(app, config);
    test::open_test_level(app, "/m", test::menu_listing("/m", {"a", "b"}));
    auto& deeper = test::open_test_level(app, "/m/x", test::menu_listing("/m/x", {"a", "b"}));
    EXPECT_EQ(level_content_height(app.menu.levels(), 1, deeper), 4 + 40 + 4 + 15);
    // Opening a level may move the others: the root is looked up again.
    EXPECT_EQ(level_content_height(app.menu.levels(), 0, app.menu.levels().at(0)), 823 * 0.5f);
    // An empty level still has one row's height; separators half a row.
    auto& separated = test::open_test_level(app, "/s", test::menu_listing("/s", {"a", "---", "b"}));
    EXPECT_EQ(level_content_height(app.menu.levels(), 2, separated), 4 + 20 + 10 + 20 + 4 + 15);
    auto& empty = test::open_test_level(app, "/e", test::menu_listing("/e", {}));
    EXPECT_EQ(level_content_height(app.menu.levels(), 3, empty), 4 + 20 + 4 + 15);
}

// The header, the bottom search line and the footer keys follow the row height, not the heading.
TEST(MenuLevelLayout, HeadingFooterAndSearchBarExtents) {
    App app;
    Config config = plain_config();
    config.show_directory_title = true;
    config.border_width_pixels = 2;  // one pixel at 100 %
    set_up_plain(app, config);
    EXPECT_EQ(level_top_offset(app.menu.levels(), true, false), 20 + 17 + 1);
    EXPECT_EQ(level_content_extent(app.menu.levels(), 3, 0, true, false, false), 20 + 15 + 2 + 60 + 4 + 20);

    config.show_directory_title = false;
    config.show_search_bar = true;
    config.search_bar_position = BarPosition::bottom;
    test::set_menu_config(app, config);
    EXPECT_EQ(bottom_search_bar_height(app.menu.levels(), true), 20 + 6);
    EXPECT_EQ(bottom_search_bar_height(app.menu.levels(), false), 0);
    EXPECT_EQ(level_footer_extra(app.menu.levels(), false, false, true), 0);
    EXPECT_EQ(level_footer_extra(app.menu.levels(), false, false, false), 15);

    // The bar at the bottom: the first level's two buttons reserve it, deeper levels have none.
    config.header_buttons = {"feedback"};
    config.tray_menu_hidden = {"pin", "open_folder"};
    config.function_keys_position = BarPosition::bottom;
    test::set_menu_config(app, config);
    EXPECT_EQ(level_footer_extra(app.menu.levels(), true, false, false), 20 + 4);
    EXPECT_EQ(level_footer_extra(app.menu.levels(), false, true, false), 20);
}

TEST(MenuLevelLayout, LayoutFormFollowsColumnsAndSeparators) {
    App app;
    plain_metrics(app);
    app.menu.levels().metrics().entries_per_line = 3;
    test::set_menu_config(app, plain_config());
    auto& grid = test::open_test_level(app, "/g", test::menu_listing("/g", test::numbered_names(7)));
    ASSERT_TRUE(std::holds_alternative<GridLines>(grid.layout->layout));
    EXPECT_EQ(grid.lines_model->rowCount(), 3);
    EXPECT_EQ(grid.rows->at(4).line, 1);
    EXPECT_EQ(grid.rows->at(4).column, 1);

    // A separator after two entries starts a line of its own; the entry after it the next.
    auto& stored = test::open_test_level(app, "/s", test::menu_listing("/s", {"a", "b", "--- Teil", "c", "---", "d"}));
    ASSERT_TRUE(std::holds_alternative<StoredLines>(stored.layout->layout));
    EXPECT_EQ(stored.lines_model->rowCount(), 5);
    EXPECT_EQ(stored.rows->at(2).line, 1);
    EXPECT_EQ(stored.rows->at(3).line, 2);
    EXPECT_EQ(stored.rows->at(5).line, 4);
    const auto half = line_of_level(stored.layout->layout, 3);
    EXPECT_EQ(half->height, 10);
    EXPECT_EQ(line_of_level(stored.layout->layout, 1)->height, 20);
}

// Two levels side by side; the second overlaps the first from x 150 on.
struct HitFixture {
    App app;
    HitFixture() {
        plain_metrics(app);
        test::set_menu_config(app, plain_config());
        auto& first = test::open_test_level(app, "/m", test::menu_listing("/m", test::numbered_names(5)));
        first.x = 0;
        first.width = 200;
        auto& second = test::open_test_level(app, "/m/x", test::menu_listing("/m/x", {"a", "---", "b", "c", "d"}));
        second.x = 150;
        second.width = 200;
        second.anchor_y = 40;
    }
};

TEST(MenuLevelHitTest, PointsOfTheLevels) {
    HitFixture f;
    // Top offset 6; level 0 is 4 + 100 + 4 + 15 = 123 high, rows end 17 px above its bottom.
    // Level 1's lines: a 0–20, --- 20–30, b 30–50, c 50–70, d 70–90, from y 40 + 6.
    struct Case {
        float x;
        float y;
        std::optional<LevelRowHit> hit;
    };
    const Case cases[] = {
        {100, 6, LevelRowHit{0, 0}},
        {100, 31, LevelRowHit{0, 1}},
        {100, 105.9f, LevelRowHit{0, 4}},
        {100, 106, std::nullopt},       // the footer
        {100, 5.9f, std::nullopt},      // the heading's room
        {160, 46 + 25, LevelRowHit{1, 1}},  // overlap: the deeper level, its half-height separator
        {160, 46 + 35, LevelRowHit{1, 2}},
        {160, 20, std::nullopt},        // above level 1: no fall-through to level 0
        {350, 50, std::nullopt},        // right of every level
        {-1, 50, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(point_to_level_row(f.app.menu.levels(), c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST(MenuLevelHitTest, BottomAnchoredLevelsAndKnownTopOffsets) {
    HitFixture f;
    f.app.menu.levels().drop_levels_from(f.app.menu.levels().count() - 1);
    f.app.menu.levels().metrics().levels_from_bottom = true;
    f.app.menu.levels().metrics().window_height = 500;
    // Top = 500 − 0 − 123.
    EXPECT_EQ(point_to_level_row(f.app.menu.levels(), 10, 377 + 6 + 45), (LevelRowHit{0, 2}));
    f.app.menu.levels().keep_top_offsets(0);
    f.app.menu.levels().add_top_offset(26);
    EXPECT_EQ(point_to_level_row(f.app.menu.levels(), 10, 377 + 26 + 45), (LevelRowHit{0, 2}));
}

TEST(MenuLevelHitTest, IconGridColumns) {
    App app;
    plain_metrics(app);
    app.menu.levels().metrics().entries_per_line = 4;
    Config config = plain_config();
    config.icon_only = true;
    test::set_menu_config(app, config);
    auto& level = test::open_test_level(app, "/m", test::menu_listing("/m", test::numbered_names(6)));
    level.width = 200;  // cells of (200 − 16) / 4 = 46 px from x 8
    EXPECT_EQ(point_to_level_row(app.menu.levels(), 8 + 46 * 2 + 1, 6 + 5), (LevelRowHit{0, 2}));
    EXPECT_EQ(point_to_level_row(app.menu.levels(), 8 + 46 + 1, 6 + 25), (LevelRowHit{0, 5}));
    EXPECT_EQ(point_to_level_row(app.menu.levels(), 8 + 46 * 3 + 1, 6 + 25), std::nullopt);  // past the line's entries
    EXPECT_EQ(point_to_level_row(app.menu.levels(), 7, 6 + 5), std::nullopt);
}

TEST(MenuLevelHitTest, ColumnsOfALevel) {
    App app;
    Config config = plain_config();
    config.columns_max = 6;
    set_up_plain(app, config);
    // 199 rows in 5 columns of 40 lines; the last line's fifth column stays empty.
    auto& level = test::open_test_level(app, "/m", test::menu_listing("/m", test::numbered_names(199)));
    ASSERT_EQ(level.columns, 5u);
    level.width = 502;  // columns of (502 + 2 − 4) / 5 = 100 px from x 1
    const auto line_y = [](int line) { return 6.0f + 20.0f * static_cast<float>(line) + 5; };
    struct Case {
        float x;
        int line;
        std::optional<LevelRowHit> hit;
    };
    const Case cases[] = {
        {51, 0, LevelRowHit{0, 0}},
        {1 + 300 + 50, 2, LevelRowHit{0, 122}},
        {1 + 400 + 99, 38, LevelRowHit{0, 198}},
        {1 + 400 + 50, 39, std::nullopt},  // past the line's rows
        {0.5f, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(point_to_level_row(app.menu.levels(), c.x, line_y(c.line)), c.hit) << c.x << ", line " << c.line;
}

TEST(MenuRelayout, EveryLevelGetsItsWidthAndAllItsRows) {
    App app;
    QQuickWindow* window = test::placement_menu_window(app);
    ASSERT_TRUE(window);
    plain_metrics(app);
    app.menu.levels().set_name_measure(
        test::measure_names_by([](std::string_view name) { return 7.0f * static_cast<float>(name.size()); }));
    test::set_menu_config(app, plain_config());

    // The columns are laid out and the window fitted to them, with no level the base width.
    relayout_levels(app.menu.levels());
    EXPECT_EQ(placement_state(app.menu.placement()).window_width, 300);
    EXPECT_EQ(window->width(), 300);

    test::open_test_level(app, "/m", test::menu_listing("/m", {"a", std::string(30, 'x')}));
    auto& filling = test::open_test_level(app, "/n", test::menu_listing("/n", test::numbered_names(500)), RowBudget{20});
    EXPECT_TRUE(filling.rows->built(19));
    EXPECT_FALSE(filling.rows->built(499));
    Config config = plain_config();
    config.width_fit_names = true;
    test::set_menu_config(app, config);
    relayout_levels(app.menu.levels());
    EXPECT_EQ(app.menu.levels().at(0).column_width, 210);
    EXPECT_EQ(app.menu.levels().at(1).rows->size(), 500u);
    EXPECT_TRUE(app.menu.levels().at(1).rows->built(499));
    EXPECT_EQ(levels_model(app.menu.levels()).at(0).width, app.menu.levels().at(0).width);
    EXPECT_EQ(app.menu.levels().at(1).x, app.menu.levels().at(0).width);
    EXPECT_EQ(window->width(), static_cast<int>(std::lround(app.menu.levels().at(0).width + app.menu.levels().at(1).width)));
}

TEST(MenuRelayout, ALargeLevelMakesAScreenfulOfRowsAndTheRestWhenRead) {
    App app;
    ASSERT_TRUE(test::placement_menu_window(app));
    plain_metrics(app);
    test::set_menu_config(app, plain_config());
    test::open_test_level(app, "/m", test::menu_listing("/m", test::numbered_names(6000)));

    relayout_levels(app.menu.levels());
    const EntryRowModel& rows = *app.menu.levels().at(0).rows;
    ASSERT_EQ(rows.size(), 6000u);
    EXPECT_TRUE(rows.built(0));
    EXPECT_TRUE(rows.built(299));
    EXPECT_FALSE(rows.built(5999));
    // Rows made when read are the rows a relayout of all of them makes.
    std::vector<QString> read;
    for (std::size_t row : {0u, 2999u, 5999u}) read.push_back(rows.at(row).name);
    EXPECT_TRUE(rows.built(5999));
    rebuild_level_rows(app.menu.levels(), 0, RowBudget::all());
    const EntryRowModel& all = *app.menu.levels().at(0).rows;
    EXPECT_EQ(read, (std::vector<QString>{all.at(0).name, all.at(2999).name, all.at(5999).name}));
    EXPECT_NE(read[1], read[2]);
}

}  // namespace
}  // namespace kvn
