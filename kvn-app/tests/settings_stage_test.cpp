// The settings stage's driver: the built-in sample under the edited settings, the search
// demonstration, the row demonstrations, the help table, the demonstration clock, and the
// user's folder read on a worker, a dead drive included.
#include <algorithm>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "cache/folder_cache.h"
#include "cache/folder_cache_state.h"
#include "config/config.h"
#include "fake_platform.h"
#include "fuse_drive.h"
#include "icons/icon_loader.h"
#include "menu_test_support.h"
#include "probe/probe_registry.h"
#include "settings_stage/settings_stage.h"
#include "settings_stage/stage_demos.h"
#include "settings_stage/stage_help.h"
#include "settings_stage/stage_sample.h"
#include "test_support.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Edited and effective share one Config object here, so a test that needs them to differ replaces
// context.edited afterwards. The Config is moved in and becomes const, which is why callers make
// their changes before the call.
StageContext sample_context(Config config = {}) {
    StageContext context;
    auto shared = std::make_shared<const Config>(std::move(config));
    context.edited = shared;
    context.effective = shared;
    context.menu_folder = "/m";
    // The four names fill the folder rows of the built sample in this order, not in the order
    // shown: Images is index 0 of the first level, Documents index 1, Programs index 2.
    context.sample_folders = {"Images", "Documents", "Programs", "Archive"};
    return context;
}

// Keeps the vector's order and the -1 of rows that are not shown, so one comparison checks both
// the places and the hidden rows.
std::vector<int> positions(const std::vector<StageRow>& rows) {
    std::vector<int> out;
    for (const StageRow& row : rows) out.push_back(row.position);
    return out;
}

// Hidden rows are listed as well; a name in the result does not mean that the row shows.
std::vector<std::string> names(const std::vector<StageRow>& rows) {
    std::vector<std::string> out;
    for (const StageRow& row : rows) out.push_back(row.name.toStdString());
    return out;
}

// Builds a row for the tests that make their own levels. As the tests here use state, 0 is a plain
// row, 1 the opened folder, 2 the selected row, 3 a row of the additional folder and 4 a dropped
// one. Position -1 means not shown.
StageRow row(const char* name, int position, bool folder = false, int state = 0) {
    StageRow out;
    out.name = QString::fromUtf8(name);
    out.position = position;
    out.is_folder = folder;
    out.state = state;
    return out;
}

// --- the sample ---------------------------------------------------------------------------

TEST(StageSample, DefaultSettingsNumberTheShownRowsInTheFoldersOrder) {
    // The vector index and the position are two different things: Images is index 0 but has
    // position 2, because Archive (0) and Documents (1) sort ahead of it. Rows that stay out
    // remain in the vector with -1, so the indexes used below hold under other settings too.
    const StageBuild build = sample_stage(sample_context());
    // Folders by name, then files; the hidden folder, the ignored file, the drive and the
    // divider stay out.
    EXPECT_EQ(positions(build.first), (std::vector<int>{2, 1, 3, 0, 4, 5, -1, -1, -1, -1}));
    EXPECT_EQ(build.first[1].state, 1) << "the opened folder";
    EXPECT_EQ(positions(build.second), (std::vector<int>{0, 1, 3, 2, 4}));
    EXPECT_EQ(build.second[2].state, 2) << "the selected row";
    EXPECT_TRUE(build.first[4].is_picture);
    EXPECT_TRUE(build.first[2].is_link && build.first[2].is_folder);

    const StageLevel& level = build.level;
    EXPECT_EQ(level.second_name, "Documents");
    EXPECT_EQ(level.open_folder_name, "Documents");
    EXPECT_EQ(level.open_folder_position, 1);
    // The four folders take positions 0 to 3, the folder link among them, so files begin at 4.
    // With two files shown that makes the row count of 6; the four rows at -1 are not counted.
    EXPECT_EQ(level.first_file_position, 4);
    EXPECT_EQ(level.folder_count, 4);
    EXPECT_EQ(level.file_count, 2);
    EXPECT_EQ(level.row_count, 6);
    EXPECT_EQ(level.sub_row_count, 5);
    EXPECT_EQ(level.widest_name, "Reiseplanung_Sommer_2026.pdf");
    // The tip is the full name, a line break and the menu folder, here the /m that sample_context
    // sets.
    EXPECT_EQ(level.long_item_tip, "Reiseplanung_Sommer_2026.pdf\n/m");
    EXPECT_EQ(level.long_item_position, 5);
    EXPECT_TRUE(level.is_sample);
}

TEST(StageSample, TheSettingsAndThePointedAtKeyChooseWhatShows) {
    struct Case {
        const char* what;
        // Applied to a default Config, so a case with an empty edit tests the default value of the
        // setting.
        std::function<void(Config&)> edit;
        const char* key;
        const char* name;  // the row looked at
        bool shown;
    };
    const std::vector<Case> cases = {
        {"a divider shows while its setting is pointed at and off", [](Config& c) { c.separators = Separators::off; },
         "separators", "--- 2025", true},
        {"but not while dividers are drawn", [](Config&) {}, "separators", "--- 2025", false},
        {"an ignored file shows while hiding them is pointed at and off", [](Config&) {}, "hide_gitignored",
         "debug.log", true},
        {"but not while it is on", [](Config& c) { c.hide_gitignored = true; }, "hide_gitignored", "debug.log", false},
        {"nor for another key", [](Config&) {}, "sort", "debug.log", false},
        {"drives show with their shortcuts", [](Config& c) { c.generate_shortcuts_to_drives = true; }, "", "USB-STICK",
         true},
        {"hidden folders show when hidden files do", [](Config& c) { c.hidden_files = HiddenFiles::show; }, "",
         ".config", true},
        {"an excluded name stays out", [](Config& c) { c.exclude = {"*.jpg"}; }, "", "IMG_2041.jpg", false},
        {"only folders leaves the files out", [](Config& c) { c.only_folders = true; }, "", "IMG_2041.jpg", false},
        {"a folder link is a file without resolving links, and goes with only folders",
         [](Config& c) {
             // Both settings are needed: the first turns the folder link into a file, the second
             // then drops it with the other files. With links resolved, Programs counts as a
             // folder and only_folders would leave it in.
             c.resolve_links = false;
             c.only_folders = true;
         },
         "", "Programs", false},
    };
    for (const Case& c : cases) {
        Config config;
        c.edit(config);
        // The edit has to come first, since the context holds the settings as const from here on.
        StageContext context = sample_context(std::move(config));
        context.hovered_key = c.key;
        const StageBuild build = sample_stage(context);
        const auto found = std::find_if(build.first.begin(), build.first.end(),
                                        [&](const StageRow& r) { return r.name == QString::fromUtf8(c.name); });
        // A row that does not show must still be in the vector, so a missing name is an error of
        // its own and not a hidden row. The assertion also ends the test before found is
        // dereferenced.
        ASSERT_NE(found, build.first.end()) << c.what;
        EXPECT_EQ(found->position >= 0, c.shown) << c.what;
    }
}

TEST(StageSample, LinksFilesAndExtensionsFollowTheirSettings) {
    Config config;
    config.resolve_links = false;
    config.hide_file_extensions = true;
    config.open_item_with_one_click_extensions = {"jpg"};
    // The Config is copied into the context, so the same variable can be reset and used again for
    // the second half.
    StageBuild build = sample_stage(sample_context(config));
    EXPECT_FALSE(build.first[2].is_folder) << "an unresolved folder link is a file";
    EXPECT_GE(build.first[2].position, 0);
    EXPECT_EQ(build.first[5].name, "Reiseplanung_Sommer_2026");
    // The link moves from one count to the other: 4 folders become 3 and 2 files become 3, while
    // the sum of 6 rows stays the same.
    EXPECT_EQ(build.level.folder_count, 3);
    EXPECT_EQ(build.level.file_count, 3);
    EXPECT_TRUE(build.level.first_file_one_click) << "the first file is the picture";

    config = {};
    config.only_folders = true;
    // The sample does have a pdf, but only_folders hides it. With no file shown there is no first
    // file, so its position is -1 and the one-click flag stays false although the extension is
    // listed.
    config.open_item_with_one_click_extensions = {"pdf"};
    build = sample_stage(sample_context(config));
    EXPECT_EQ(build.level.file_count, 0);
    EXPECT_EQ(build.level.first_file_position, -1);
    EXPECT_FALSE(build.level.first_file_one_click);
}

TEST(StageSample, TheRuleContextOpensTheRuleFolder) {
    StageContext context = sample_context();
    context.current_page = stage_page_folder_rules;
    context.rule_folder = "/m/Belege";
    context.rule_folder_text = "Belege";
    Config config;
    config.exclude = {"Documents"};
    // Only the edited settings exclude Documents; the effective ones keep the defaults. The -1
    // checked below therefore shows that the sample follows the edited settings.
    context.edited = std::make_shared<const Config>(config);
    const StageBuild build = sample_stage(context);
    EXPECT_EQ(build.first[1].position, -1);
    // The opened folder is taken from the rule context and not from the rows, so excluding
    // Documents cannot leave the level without an open folder.
    EXPECT_EQ(build.level.open_folder_name, "Belege");
    EXPECT_EQ(build.level.open_folder_position, 0) << "the rule folder opens even when its row is hidden";
}

TEST(StageSample, TheAdditionalFoldersRowsJoinUnlessItOnlyTakesPartInSearches) {
    StageContext context = sample_context();
    // Both rows are passed with state 0 and position 0. The build has to mark them 3 itself, and
    // it puts them behind the ten rows of its own, at indexes 10 and 11.
    context.extra_rows = {row("Zettel", 0, true), row("aaa.txt", 0)};
    StageBuild build = sample_stage(context);
    ASSERT_EQ(build.first.size(), 12u);
    EXPECT_EQ(build.first[10].state, 3);
    EXPECT_EQ(build.first[11].state, 3);
    // The 6 rows shown by default and the 2 that joined.
    EXPECT_EQ(build.level.row_count, 8);

    context.extra_search_only = true;
    build = sample_stage(context);
    // The rows are left out of the vector altogether, unlike rows hidden by a setting, which stay
    // in it with position -1.
    EXPECT_EQ(build.first.size(), 10u);
}

// The frames are the growing prefixes of the typed word, one for each letter, and the rows are
// what the word finds. A hit in the level itself has an empty subpath; a hit from below carries
// the name of its folder.
TEST(StageSample, TheSearchDemonstrationTypesAndFinds) {
    struct Case {
        const char* key;
        std::function<void(Config&)> edit;
        std::vector<std::string> hits;
        std::vector<std::string> subpaths;
        QString last_frame;
    };
    const std::vector<Case> cases = {
        {"search_bar_position", [](Config& c) { c.preload_depth = 0; }, {"Rechnung.pdf"}, {""}, "rech"},
        {"search_bar_position",
         [](Config& c) {
             c.preload_depth = 3;
             c.search_subfolders = true;
         },
         {"Rechnung.pdf", "Rechnung_2025.pdf"},
         {"", "Documents"},
         "rech"},
        {"search_bar_position",
         [](Config& c) {
             // Hiding extensions changes the name shown for a hit and not what is found: the two
             // hits are those of the case above, without their .pdf.
             c.search_subfolders = true;
             c.hide_file_extensions = true;
         },
         {"Rechnung", "Rechnung_2025"},
         {"", "Documents"},
         "rech"},
    };
    for (const Case& c : cases) {
        Config config;
        c.edit(config);
        StageContext context = sample_context(config);
        context.demo_kind = stage_demo_search;
        context.hovered_key = c.key;
        const StageSearch search = stage_search(context);
        EXPECT_EQ(search.frames, (QStringList{"r", "re", "rec", "rech"}));
        EXPECT_EQ(names(search.rows), c.hits);
        // Checked before the loop, which indexes the rows by the number of expected subpaths.
        ASSERT_EQ(search.rows.size(), c.subpaths.size());
        for (std::size_t i = 0; i < c.subpaths.size(); ++i) {
            EXPECT_EQ(search.rows[i].subpath.toStdString(), c.subpaths[i]);
            // The first hit is the selected one, the others are plain.
            EXPECT_EQ(search.rows[i].state, i == 0 ? 2 : 0);
        }
    }

    StageContext fuzzy = sample_context();
    fuzzy.demo_kind = stage_demo_search;
    fuzzy.hovered_key = "search_fuzzy";
    const StageSearch typed = stage_search(fuzzy);
    // Seven letters give seven frames. The word leaves out the e of Rechnung, so it is no prefix
    // of the name and needs the fuzzy search to match. The assertion also guards the call to
    // back() below.
    ASSERT_EQ(typed.frames.size(), 7);
    EXPECT_EQ(typed.frames.back(), "rchnung");

    // No extra_rows are set, so the default rows of the additional folder stand in, and three
    // letters of the first one are typed.
    StageContext extra = sample_context();
    extra.demo_kind = stage_demo_search;
    extra.hovered_key = "extra_paths";
    const StageSearch scans = stage_search(extra);
    EXPECT_EQ(scans.frames, (QStringList{"s", "sc", "sca"})) << "the letters of the default row \"Scans\"";
    ASSERT_EQ(scans.rows.size(), 1u);
    EXPECT_EQ(scans.rows[0].name, "Scans");
    EXPECT_TRUE(scans.rows[0].is_folder);

    // The key is the same as in the fuzzy case but demo_kind keeps its default, so the kind
    // decides whether anything is typed, not the key alone.
    StageContext other = sample_context();
    other.hovered_key = "search_fuzzy";
    EXPECT_TRUE(stage_search(other).frames.isEmpty()) << "only the search demonstration types";
}

// --- the row demonstrations ---------------------------------------------------------------

TEST(StageRowDemos, ADroppedRowLandsAtItsSortedPlace) {
    // Index and position drift apart after the hidden .config: angebot.pdf is index 3 at position
    // 2. The rows shown hold positions 0 to 3.
    const std::vector<StageRow> level = {row("Bilder", 0, true), row("Dokumente", 1, true), row(".config", -1, true),
                                         row("angebot.pdf", 2), row("Zettel.txt", 3)};
    struct Case {
        const char* what;
        StageRow dropped;
        // The position the dropped row must get; rows at this position or behind it move on by
        // one.
        int place;
    };
    const std::vector<Case> cases = {
        {"behind a file of the same name in another case", row("Angebot.pdf", 0), 3},
        {"a file never among the folders", row("Aaa.txt", 0), 2},
        {"a folder before the first file when none sorts after it", row("Zzz", 0, true), 2},
        {"a folder among the folders", row("Briefe", 0, true), 1},
        {"last of all at the level's row count", row("zzz.txt", 0), 4},
    };
    for (const Case& c : cases) {
        std::vector<StageRow> rows = level;
        // The 4 is the number of rows shown, not the size of the vector, which is 5 with the
        // hidden row. Traced for Angebot.pdf: folders hold 0 and 1, angebot.pdf holds 2 and
        // compares equal without case, so the new row takes 3 and Zettel.txt moves from 3 to 4.
        const StageRow inserted = insert_stage_row(rows, 4, c.dropped);
        EXPECT_EQ(inserted.position, c.place) << c.what;
        EXPECT_EQ(inserted.state, 4) << c.what;
        ASSERT_EQ(rows.size(), level.size() + 1) << c.what;
        EXPECT_EQ(rows[2].position, -1) << c.what << ": a hidden row neither moves nor counts";
        // Compares by index, so the rows already there must keep their indexes and the new one has
        // to go behind them. Inserting it in the middle of the vector would break this check even
        // with right positions.
        for (std::size_t i = 0; i < level.size(); ++i) {
            if (level[i].position < 0) continue;
            EXPECT_EQ(rows[i].position, level[i].position + (level[i].position >= c.place ? 1 : 0)) << c.what;
        }
    }
}

TEST(StageRowDemos, EachDemonstrationStartsFromTheBuiltRows) {
    const std::vector<StageRow> level = {row("Bilder", 0, true, 1), row("Dokumente", 1, true), row("Zettel.txt", 2)};
    // Set by hand to match the three rows above: the demonstrations read the row count and the
    // first file from this summary, so the two have to agree.
    StageLevel summary;
    summary.row_count = 3;
    summary.first_file_position = 2;
    QImage icon(4, 4, QImage::Format_ARGB32);
    icon.fill(Qt::red);

    // Dornbeck sorts behind Dokumente at 1 and ahead of Zettel.txt, so it takes position 2 and the
    // count goes from 3 to 4.
    const auto link = run_row_demo(stage_demo_link_drop, level, summary, {}, icon);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->row.name, "Dornbeck");
    EXPECT_TRUE(link->row.is_link && link->row.icon_ready);
    EXPECT_EQ(link->row.icon, icon);
    EXPECT_EQ(link->row.position, 2);
    EXPECT_EQ(link->row_count, 4);

    const auto file = run_row_demo(stage_demo_file_drop, level, summary, {}, {});
    ASSERT_TRUE(file);
    EXPECT_EQ(file->row.name, "Angebot.pdf");
    EXPECT_EQ(file->rows[2].position, 3) << "Zettel.txt moves one place on";

    // Dragging out takes the row at first_file_position, here Zettel.txt at 2, and leaves the
    // level as it was: the dragged row is a copy.
    const auto dragged = run_row_demo(stage_demo_drag_out, level, summary, {}, {});
    ASSERT_TRUE(dragged);
    EXPECT_EQ(dragged->row.name, "Zettel.txt");
    EXPECT_EQ(positions(dragged->rows), positions(level));
    // Without a file the demonstration still returns a value, holding a default row. A caller
    // cannot use an empty optional to tell that there is nothing to drag.
    summary.first_file_position = -1;
    const auto nothing = run_row_demo(stage_demo_drag_out, level, summary, {}, {});
    EXPECT_EQ(nothing->row.name, "") << "no file: an empty row";
    EXPECT_EQ(nothing->row.position, 0);

    summary.first_file_position = 2;
    // No rows are passed for the additional folder, so the defaults are used. Scans goes behind
    // the two folders to position 2, Ticket.pdf ahead of Zettel.txt to 3, and the count becomes 3
    // + 2 = 5.
    const auto joined = run_row_demo(stage_demo_extra_folder, level, summary, {}, {});
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->rows[0].state, 0) << "the opened folder closes";
    ASSERT_TRUE(joined->inserted);
    EXPECT_EQ(names(*joined->inserted), (std::vector<std::string>{"Scans", "Ticket.pdf"}));
    EXPECT_EQ(positions(*joined->inserted), (std::vector<int>{2, 3}));
    EXPECT_EQ(joined->row_count, 5);

    std::vector<StageRow> merged = level;
    // A row with state 3 tells the demonstration that the additional folder is already part of the
    // level. The passed rows are still handed back as inserted, but they do not add to the row
    // count.
    merged[1].state = 3;
    const auto marked = run_row_demo(stage_demo_extra_folder, merged, summary, {row("Dokumente", 0, true)}, {});
    EXPECT_EQ(names(*marked->inserted), (std::vector<std::string>{"Dokumente"}));
    EXPECT_EQ(marked->row_count, 3) << "already merged: nothing is inserted";

    // The number 10 is none of the row demonstrations, so the optional comes back empty.
    EXPECT_FALSE(run_row_demo(10, level, summary, {}, {})) << "other demonstrations change nothing";
}

// --- the help table -------------------------------------------------------------------------

TEST(StageHelp, TheTableNamesEachKeysDemonstration) {
    // Pins the size of the table: adding or removing a key means changing this number too.
    EXPECT_EQ(setting_demo_count(), 110u);
    const SettingDemo manager = setting_demo("file_manager", false);
    EXPECT_EQ(manager.demo, 13);
    EXPECT_EQ(manager.part, 16);
    EXPECT_EQ(manager.glyph, "⊞");
    EXPECT_EQ(setting_demo("height_min_percent", false).measure, 7);
    // An unknown key is no error; it gives an entry whose demonstration, part and measure are
    // zero.
    const SettingDemo unknown = setting_demo("no_such_key", false);
    EXPECT_EQ(unknown.demo + unknown.part + unknown.measure, 0);
    EXPECT_EQ(setting_demo("extra_paths", false).demo, 15);
    // The second argument tells that the additional folder takes part in searches only. It changes
    // the entry for this key from demonstration 15 to 10, with no part.
    const SettingDemo search_only = setting_demo("extra_paths", true);
    EXPECT_EQ(search_only.demo, 10);
    EXPECT_EQ(search_only.part, 0);
    EXPECT_EQ(setting_demo("hotke", false).demo, 0) << "keys match exactly";
}

// For the additional folder the letters come from the given text: the first three letters or
// digits in upper case, other characters skipped. So "2025 Belege" gives 2, 0, 2, and "--//--"
// gives nothing. Upper-casing can lengthen an item: ß becomes SS and still counts as one. The
// search keys ignore the text and type a fixed word. Hotkeys are split at the plus sign, where a
// doubled plus at the end means the plus key itself, and an unfinished "Ctrl+" keeps an empty last
// item.
TEST(StageHelp, TheDemonstrationsTypeLettersAndKeys) {
    struct Case {
        int demo;
        const char* key;
        QString text;
        QStringList items;
    };
    const std::vector<Case> cases = {
        {10, "extra_paths", "2025 Belege", {"2", "0", "2"}},
        {10, "extra_recursive", "--//--", {}},
        {10, "extra_paths", "ßa", {"SS", "A"}},
        {10, "search_fuzzy", "", {"R", "C", "H", "N", "U", "N", "G"}},
        {10, "show_search_bar", "x", {"R", "E", "C", "H"}},
        {8, "space_preview", "Ctrl+Space", {"␣"}},
        {8, "hotkey", "Ctrl+Alt+M", {"Ctrl", "Alt", "M"}},
        {8, "hotkey", "Ctrl+", {"Ctrl", ""}},
        {14, "link_hotkey", "Ctrl++", {"Ctrl", "+"}},
        {14, "link_hotkey", "+", {"", ""}},
        {3, "classic_context_menu", "Ctrl+A", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(stage_search_sample(c.demo, c.key, c.text), c.items) << c.key << " " << c.text.toStdString();
}

// Demonstrations 4 and 5 make room for their delay, but never go below 2400 ms: zero, negative and
// short delays all give 2400, and at 5 a delay of 1400 still fits while 1500 needs 2507. The
// others have a fixed length; 17 stays at 3000 even with a delay of 5000.
TEST(StageHelp, StepLengthsFollowTheDemonstrationAndItsDelay) {
    struct Case {
        int demo;
        std::int64_t delay;
        std::int64_t length;
    };
    for (const Case& c : std::vector<Case>{{1, 0, 2400},
                                           {14, 0, 3000},
                                           {17, 5000, 3000},
                                           {4, 0, 2400},
                                           {4, -300, 2400},
                                           {4, 400, 2400},
                                           {5, 1400, 2400},
                                           {5, 1500, 2507},
                                           {4, 2000, 3000}}) {
        EXPECT_EQ(demo_step_length_ms(c.demo, c.delay), c.length) << c.demo << " " << c.delay;
    }
}

TEST(StageHelp, TheClockSplitsAtItsFirstBlank) {
    const ClockLines both = clock_lines("15.01.2027 08:00");
    EXPECT_EQ(both.date, "15.01.2027");
    EXPECT_EQ(both.time, "08:00");
    // Without a blank the whole text goes into the date and the time stays empty, so a format with
    // a single part still shows.
    const ClockLines one = clock_lines("08:00");
    EXPECT_EQ(one.date, "08:00");
    EXPECT_EQ(one.time, "");
}

// --- the owner -------------------------------------------------------------------------------

class StageOwner : public testing::Test {
protected:
    // The cache runs on a fake platform with root_ as its configured root. Nothing is created on
    // disk here; a test that wants a real read makes the folders itself. The dead-drive test
    // passes a registry and a shorter limit.
    std::shared_ptr<FolderCache> make_cache(std::shared_ptr<ProbeRegistry> registry = nullptr,
                                            std::chrono::nanoseconds limit = foreground_time_limit) {
        FolderCacheSetup setup;
        setup.platform = std::make_shared<test::FakePlatform>();
        setup.probe_registry = std::move(registry);
        Config config;
        config.root = root_;
        setup.config = std::make_shared<const Config>(std::move(config));
        setup.timings.foreground_limit = limit;
        return FolderCache::create(std::move(setup));
    }
    // Writes a listing straight into the cache's slot for the folder, so the folder need not exist
    // on disk. A name ending in a slash becomes a folder entry. The writer lives until the
    // function returns, so a caller must not hold one of its own meanwhile.
    void cache_listing(FolderCache& cache, const fs::path& folder, const std::vector<std::string>& entries) {
        MapsWriter locked = FolderCacheState::maps(cache).write();
        CacheSlot& slot = locked->slots[PathKey(folder)];
        slot.entries = test::menu_listing(folder, entries).entries;
        slot.version = 1;
    }
    // Default settings with a real path in place of /m, which makes the stage look for the user's
    // folder.
    StageContext context(const fs::path& folder) {
        StageContext out = sample_context();
        out.menu_folder = folder;
        return out;
    }

    // No menu is open, and it has no icons.
    struct NoMenu final : StageMenuSource {
        // With no listing from an open menu, the stage has to get its rows from the cache or from
        // a read.
        std::optional<SharedEntries> open_menu_listing(const fs::path&) const override { return std::nullopt; }
        StageEntryIcon entry_icon(const MenuEntry&) const override { return {}; }
    };

    test::UiLoop loop_;
    test::TempDir dir_{"kvn-stage"};
    // Built from dir_, so it has to be declared after it. The stages are locals of the test bodies
    // and are destroyed before these members, so the event loop, the folder and the menu source
    // outlive them.
    fs::path root_ = dir_ / "menu";
    NoMenu no_menu_;
};

TEST_F(StageOwner, TheUsersFolderShowsWhenTheCacheHoldsIt) {
    auto cache = make_cache();
    cache_listing(*cache, root_, {"Alpha/", "Beta/", "c.txt"});
    cache_listing(*cache, root_ / "Alpha", {"x.txt", "y.txt"});
    SettingsStage stage({cache, false, nullptr}, no_menu_);
    // The second argument tells whether the rebuild may start a read. With false the rows can come
    // from the two cached listings alone; the folder does not even exist on disk.
    stage.rebuild(context(root_), false);
    EXPECT_FALSE(stage.stage_level().is_sample);
    EXPECT_EQ(names(stage.first_rows().rows()), (std::vector<std::string>{"Alpha", "Beta", "c.txt"}));
    EXPECT_EQ(stage.first_rows().rows()[0].state, 1);
    EXPECT_EQ(names(stage.second_rows().rows()), (std::vector<std::string>{"x.txt", "y.txt"}));
    // With two rows in the opened folder the second one is selected; the sample has its selected
    // row at a fixed place instead.
    EXPECT_EQ(stage.second_rows().rows()[1].state, 2);
    EXPECT_EQ(stage.stage_level().first_file_position, 2);
    EXPECT_EQ(stage.stage_level().folder_count, 2);

    // The Content page always shows the sample.
    StageContext content = context(root_);
    content.current_page = stage_page_content;
    // Reading is allowed this time, so the zero reads checked below show that the Content page
    // does not ask for the folder at all.
    stage.rebuild(content, true);
    EXPECT_TRUE(stage.stage_level().is_sample);
    EXPECT_EQ(stage.reads_in_flight(), 0u);
}

TEST_F(StageOwner, AFolderOutsideTheCacheIsReadOnAWorkerAndTheStageFollows) {
    fs::create_directories(root_ / "Alpha");
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // worker can look at it.
    std::ofstream(root_ / "Alpha" / "inside.txt") << "x";
    std::ofstream(root_ / "z.txt") << "x";
    auto cache = make_cache();
    SettingsStage stage({cache, false, nullptr}, no_menu_);

    stage.rebuild(context(root_), false);
    EXPECT_TRUE(stage.stage_level().is_sample);
    EXPECT_EQ(stage.reads_in_flight(), 0u) << "a rebuild that may not read starts nothing";

    stage.rebuild(context(root_), true);
    EXPECT_TRUE(stage.stage_level().is_sample) << "the sample meanwhile";
    // The menu folder's read goes on to the folder it opens: no change of the user's needed.
    ASSERT_TRUE(loop_.run_until([&] { return !stage.stage_level().is_sample; }));
    // Two reads are needed, root_ and then Alpha, and leaving the sample has to wait for both; a
    // stage that switched after the first would still have one in flight here.
    EXPECT_EQ(stage.reads_in_flight(), 0u);
    EXPECT_EQ(names(stage.first_rows().rows()), (std::vector<std::string>{"Alpha", "z.txt"}));
    EXPECT_EQ(names(stage.second_rows().rows()), (std::vector<std::string>{"inside.txt"}));
    EXPECT_EQ(stage.second_rows().rows()[0].state, 2) << "a single row is the selected one";
}

// A missing folder has answered, if only with an error. It must not be confused with a drive that
// gives no answer, which empties the stage and sets stage_folder_unanswered.
TEST_F(StageOwner, AMissingFolderKeepsTheSample) {
    SettingsStage stage({make_cache(), false, nullptr}, no_menu_);
    stage.rebuild(context(dir_ / "nowhere"), true);
    ASSERT_TRUE(loop_.run_until([&] { return stage.reads_in_flight() == 0; }));
    // Lets the loop run once more after the read has ended, so that a late change to the stage
    // would be seen by the checks below.
    loop_.settle();
    EXPECT_TRUE(stage.stage_level().is_sample);
    EXPECT_FALSE(stage.stage_folder_unanswered());
}

class StageOnADeadDrive : public StageOwner {
protected:
    // A machine that cannot mount the drive skips the test, while a mount that was tried and went
    // wrong fails it. Either way the test body does not run.
    void SetUp() override {
        std::string why;
        switch (drive_.mount(why)) {
            case test::FuseDeadDrive::Mount::mounted: break;
            case test::FuseDeadDrive::Mount::not_possible: GTEST_SKIP() << why;
            case test::FuseDeadDrive::Mount::failed: FAIL() << why;
        }
    }
    // Runs after a skipped or failed SetUp too, and after a test that has already released the
    // drive, so release() is called here in each of these states.
    void TearDown() override { drive_.release(); }

    // Rechecks at 200 and 100 ms let the registry notice soon that the drive is back, far inside
    // the 60 s the test waits.
    std::shared_ptr<ProbeRegistry> registry() {
        ProbeTimings timings;
        timings.recheck_try = 200ms;
        timings.recheck_interval = 100ms;
        return ProbeRegistry::create(probe_metadata, [](const fs::path&) { return false; }, timings);
    }

    test::TempDir drive_dir_{"kvn-stage-fuse"};
    // Takes its mount point from drive_dir_ and so must follow it; on destruction the drive goes
    // first, then its folder.
    test::FuseDeadDrive drive_{drive_dir_.path()};
};

TEST_F(StageOnADeadDrive, TheStageShowsAnEmptyLevelWithItsNoticeAndTheWindowKeepsGoing) {
    // The limit of 300 ms replaces the normal foreground limit, so the read is given up quickly.
    SettingsStage stage({make_cache(registry(), 300ms), false, nullptr}, no_menu_);
    // The timer can only fire while the event loop runs. A rebuild or a read that blocked this
    // thread would hold the count back; 300 ms have room for about 15 beats, and asking for more
    // than 5 leaves slack on a busy machine.
    int beats = 0;
    QTimer heart;
    QObject::connect(&heart, &QTimer::timeout, [&] { ++beats; });
    heart.start(20);

    const fs::path folder = drive_.root() / "menu";
    stage.rebuild(context(folder), true);
    EXPECT_TRUE(stage.stage_level().is_sample) << "the rebuild returns at once with the sample";
    EXPECT_EQ(stage.reads_in_flight(), 1u);
    // Asking again for the same folder while its worker hangs must not add a second one, or each
    // change of a setting would tie up another thread.
    stage.rebuild(context(folder), true);
    EXPECT_EQ(stage.reads_in_flight(), 1u) << "one worker per folder";

    ASSERT_TRUE(loop_.run_until([&] { return stage.stage_folder_unanswered(); }, 60s));
    EXPECT_EQ(stage.first_rows().count(), 0);
    EXPECT_EQ(stage.second_rows().count(), 0);
    // The empty level stands for the user's folder and not for the sample. Position -1 tells that
    // no folder is open in it.
    EXPECT_FALSE(stage.stage_level().is_sample);
    EXPECT_EQ(stage.stage_level().open_folder_position, -1);
    EXPECT_GT(beats, 5) << "the event loop kept running while the drive hung";

    // The drive answers again: the next rebuild that may read brings the folder (two files
    // and no folder to open: the sample).
    drive_.release();
    ASSERT_TRUE(loop_.run_until(
        [&] {
            // A single rebuild may come before the drive counts as answering again, so a new one
            // is tried whenever no read is running.
            if (stage.reads_in_flight() == 0) stage.rebuild(context(folder), true);
            return !stage.stage_folder_unanswered();
        },
        60s));
    EXPECT_TRUE(stage.stage_level().is_sample);
}

TEST_F(StageOwner, TheRowsTakeTheMenusIconsAndAreBuiltAgainWhenTheyArrive) {
    auto cache = make_cache();
    cache_listing(*cache, root_, {"Alpha/", "b.txt", "c.txt"});
    cache_listing(*cache, root_ / "Alpha", {"x.txt"});
    std::map<std::string, QImage> cached;
    std::vector<std::string> asked;
    // The menu's icon cache: keys by the entries' names.
    struct IconMenu final : StageMenuSource {
        // References to the test's own containers: the test can add an icon after the menu is
        // built, and the const entry_icon can still record what was asked for.
        std::map<std::string, QImage>& cached;
        std::vector<std::string>& asked;
        IconMenu(std::map<std::string, QImage>& cached, std::vector<std::string>& asked) : cached(cached), asked(asked) {}
        std::optional<SharedEntries> open_menu_listing(const fs::path&) const override { return std::nullopt; }
        StageEntryIcon entry_icon(const MenuEntry& entry) const override {
            const std::string key = "icon:" + std::string(entry.name.view());
            const auto found = cached.find(key);
            // A missing image still returns its key. The key is what the stage keeps in
            // waiting_icons and compares with the one in icon_arrived.
            if (found == cached.end()) asked.push_back(key);
            return StageEntryIcon{key, found == cached.end() ? QImage() : found->second};
        }
    } menu(cached, asked);
    StageSources sources{cache, false, nullptr};
    // The test keeps its own shared pointer to the loader, so it can send the arrival signal in
    // place of a real load.
    sources.icon_loader = std::make_shared<IconLoader>();
    QImage red(16, 16, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    cached["icon:b.txt"] = red;
    SettingsStage stage(sources, menu);
    stage.rebuild(context(root_), false);
    const auto ready = [&] {
        std::vector<bool> out;
        for (const StageRow& row : stage.first_rows().rows()) out.push_back(row.icon_ready);
        return out;
    };
    EXPECT_EQ(ready(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(stage.first_rows().rows()[1].icon.pixelColor(8, 8), QColor(Qt::red));
    // One build asks once for each missing icon, first for the menu folder's rows and then for the
    // row of the opened Alpha. The icon of b.txt was found and is not recorded.
    EXPECT_EQ(asked, (std::vector<std::string>{"icon:Alpha", "icon:c.txt", "icon:x.txt"})) << "the missing ones are asked for";
    EXPECT_EQ(stage.waiting_icons(), (std::set<std::string>{"icon:Alpha", "icon:c.txt", "icon:x.txt"}));

    // An icon nobody waits for changes nothing; one the rows wait for builds them again.
    cached["icon:Alpha"] = red;
    Q_EMIT sources.icon_loader->icon_arrived("icon:other", red);
    loop_.settle();
    // Alpha's image is already in the menu's cache at this point. Had the foreign key caused a
    // build, the first flag would be true, so the unchanged flags prove that none took place.
    EXPECT_EQ(ready(), (std::vector<bool>{false, true, false}));
    Q_EMIT sources.icon_loader->icon_arrived("icon:Alpha", red);
    ASSERT_TRUE(loop_.run_until([&]() -> bool { return ready()[0]; }));
    // The arrived key leaves the set, the two others go on waiting.
    EXPECT_EQ(stage.waiting_icons(), (std::set<std::string>{"icon:c.txt", "icon:x.txt"}));
}

// The additional folder merged into the menu folder: its entries are the level's own rows, not
// inserted a second time, whatever their shown names.
TEST_F(StageOwner, TheMergedAdditionalFoldersEntriesAreMarkedNotInsertedAgain) {
    const fs::path extra = dir_ / "Extra";
    auto cache = make_cache();
    cache_listing(*cache, extra, {"ExtraSub/", "b.txt"});
    {
        // The writer is kept in a block of its own, so that it is gone before cache_listing takes
        // another one for Alpha.
        MapsWriter locked = FolderCacheState::maps(*cache).write();
        CacheSlot& slot = locked->slots[PathKey(root_)];
        slot.entries = test::menu_listing(root_, {"Alpha/", "c.txt"}, [&](std::vector<MenuEntry>& entries) {
                           // The added entries have the additional folder as their parent while
                           // they sit in root_'s listing. That parent is how a merged entry
                           // differs from one of the menu folder's own.
                           const SharedPath parent(std::make_shared<const fs::path>(extra));
                           MenuEntry folder = make_shared_entry(parent, "ExtraSub");
                           folder.kind = DisplayKind::folder;
                           entries.push_back(std::move(folder));
                           MenuEntry file = make_shared_entry(parent, "b.txt");
                           file.extension = ShortText("txt");
                           entries.push_back(std::move(file));
                       }).entries;
        slot.version = 1;
    }
    cache_listing(*cache, root_ / "Alpha", {"x.txt"});
    Config config;
    // With extensions hidden, b.txt is shown as b, so a comparison of shown names with file names
    // would not find the merged entry.
    config.hide_file_extensions = true;
    StageContext shown = sample_context(std::move(config));
    shown.menu_folder = root_;
    SettingsStage stage({cache, false, nullptr}, no_menu_);
    stage.rebuild(shown, false);
    // Written with a trailing separator, the folder is the same.
    stage.show_extra_folder(StageExtraFolder{extra / "", false, false, false});
    stage.setting_hovered("extra_paths", false, false);
    ASSERT_FALSE(stage.stage_level().is_sample);
    std::vector<int> states;
    for (const StageRow& row : stage.first_rows().rows()) states.push_back(row.state);
    // Alpha is the opened folder and c.txt a plain row; the two entries from the additional folder
    // are marked 3.
    EXPECT_EQ(states, (std::vector<int>{1, 0, 3, 3}));
    EXPECT_EQ(stage.stage_drop().row_count, stage.stage_level().row_count) << "nothing is inserted";
    // The additional folder's rows are still listed in this model, although none of them adds to
    // the level's row count.
    EXPECT_EQ(names(static_cast<StageRowModel*>(stage.stage_inserted_rows())->rows()),
              (std::vector<std::string>{"ExtraSub", "b"}));
}

// Names with a tab or a line break show as the menu's rows show them, each a space, and an entry
// merged from such a subfolder of the additional folder is still marked as its.
TEST_F(StageOwner, ControlCharactersInNamesShowAsSpacesAndMergedEntriesStayMarked) {
    const fs::path extra = dir_ / "Extra";
    const fs::path sub = extra / "Sub\tA";
    auto cache = make_cache();
    cache_listing(*cache, extra, {"Sub\tA/"});
    cache_listing(*cache, sub, {"c\nd"});
    {
        MapsWriter locked = FolderCacheState::maps(*cache).write();
        CacheSlot& slot = locked->slots[PathKey(root_)];
        slot.entries = test::menu_listing(root_, {"Alpha/"}, [&](std::vector<MenuEntry>& entries) {
                           // The parent is the subfolder and not the additional folder itself, so
                           // the merged entry comes from one level further down.
                           const SharedPath parent(std::make_shared<const fs::path>(sub));
                           entries.push_back(make_shared_entry(parent, "c\nd"));
                       }).entries;
        slot.version = 1;
    }
    cache_listing(*cache, root_ / "Alpha", {"x.txt"});
    StageContext shown = sample_context();
    shown.menu_folder = root_;
    SettingsStage stage({cache, false, nullptr}, no_menu_);
    stage.rebuild(shown, false);
    // The first flag takes the subfolders in. The merged entry lies in one, so it belongs to the
    // additional folder's rows through this flag.
    stage.show_extra_folder(StageExtraFolder{extra, true, false, false});
    stage.setting_hovered("extra_paths", false, false);
    ASSERT_FALSE(stage.stage_level().is_sample);
    const auto& rows = stage.first_rows().rows();
    EXPECT_EQ(names(rows), (std::vector<std::string>{"Alpha", "c d"}));
    ASSERT_EQ(rows.size(), 2u);
    // Shown name and real name differ by the line break, yet the row is recognised as the
    // additional folder's.
    EXPECT_EQ(rows[1].state, 3);
}

// --- the demonstration clock ----------------------------------------------------------------

TEST_F(StageOwner, ADemonstrationPlaysTwoStepsOnTheMonotonicClockThenEnds) {
    SettingsStage stage({nullptr, false, nullptr}, no_menu_);
    // Shortens the waits a hundredfold and leaves the reported durations alone. Step 1 lasts 2400
    // ms and step 2 follows 600 ms later, together 3000 ms, which become 30 ms; that is the lower
    // bound checked below, while duration_ms still reads 2400.
    stage.demo_clock().interval_scale = 0.01;
    stage.set_demo_texts({"Ctrl+Alt+K", {}, 0});
    stage.rebuild(sample_context(), false);
    std::vector<DemoTimeline> seen;
    // Connected before the pointer arrives, so that no change of the timeline is missed. Four are
    // expected: the first comes before step 1, then the two steps, then the end with step and
    // duration back at 0.
    QObject::connect(&stage, &SettingsStage::timeline_changed, [&] { seen.push_back(stage.demo_clock().timeline()); });

    stage.setting_hovered("hotkey", false, true);
    EXPECT_EQ(stage.demo_kind(), 8);
    // Pointing at a setting does not start step 1 at once; the clock gets there after a wait. The
    // replay further down is at step 1 immediately.
    EXPECT_EQ(stage.stage_demo_step(), 0);
    ASSERT_TRUE(loop_.run_until([&] { return stage.stage_demo_done(); }));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1].step, 1);
    EXPECT_EQ(seen[1].duration_ms, 2400);
    EXPECT_EQ(seen[2].step, 2);
    EXPECT_GE(seen[2].start_ms - seen[1].start_ms, 30) << "step 2 comes 0.6 s after step 1 ended (scaled)";
    EXPECT_EQ(seen[3].step, 0);
    EXPECT_EQ(seen[3].duration_ms, 0);
    EXPECT_EQ(stage.stage_demo_keys(), (QStringList{"Ctrl", "Alt", "K"}));
    // The stamps are the monotonic clock's that the markup reads, not the time of day.
    EXPECT_LE(std::abs(stage.demo_start_ms() - static_cast<double>(stage_clock_ms())), 10'000.0);
    // 1e6 ms are about 17 minutes. The monotonic clock does not count from 1970 as the time of day
    // does, so the two normally lie far more than that apart.
    EXPECT_GT(std::abs(stage.demo_start_ms() - static_cast<double>(QDateTime::currentMSecsSinceEpoch())), 1e6);

    // A replay that may not play resets the clock and plays nothing.
    stage.replay(false);
    EXPECT_FALSE(stage.stage_demo_done());
    EXPECT_FALSE(stage.demo_clock().pending());
    stage.replay(true);
    EXPECT_EQ(stage.stage_demo_step(), 1);

    // Another setting under the pointer replaces the running demonstration.
    stage.setting_hovered("language", false, true);
    // Replaced while step 1 of the replay was running: the step goes back to 0 and no timer of the
    // old demonstration may be left over.
    EXPECT_EQ(stage.stage_demo_step(), 0);
    EXPECT_FALSE(stage.demo_clock().pending()) << "a key without a demonstration starts no step";
}


TEST_F(StageOwner, TheAdditionalFoldersEntriesAreReadOnWorkersAndJoinTheSample) {
    const fs::path extra = dir_ / "Extra";
    fs::create_directories(extra / "Sub");
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) std::ofstream(extra / name) << "x";
    std::ofstream(extra / "Sub" / "inner.txt") << "x";
    SettingsStage stage({make_cache(), false, nullptr}, no_menu_);
    StageContext sample = context(root_);
    // The Content page shows the sample, so the missing root_ plays no part and the reads seen
    // here are those of the additional folder.
    sample.current_page = stage_page_content;
    stage.rebuild(sample, false);
    stage.setting_hovered("extra_paths", false, false);
    // Gives each row as one text, with its subfolder in front when it has one, and sorts them, so
    // the order of the rows is not tested. The sort goes by bytes: capitals come first, which puts
    // Sub ahead of a.txt.
    const auto inserted = [&] {
        std::vector<std::string> out;
        for (const StageRow& row : static_cast<StageRowModel*>(stage.stage_inserted_rows())->rows())
            out.push_back((row.subpath.isEmpty() ? QString() : row.subpath + " / ").toStdString() + row.name.toStdString());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(inserted(), (std::vector<std::string>{"Scans", "Ticket.pdf"})) << "the default rows without a folder";

    // With its subfolders: two of its entries and the first item of its first subfolder.
    EXPECT_TRUE(stage.show_extra_folder(StageExtraFolder{extra, true, false, false}));
    // Waits for both conditions, because the additional folder and its subfolder Sub are read one
    // after the other and the third row comes from the second read.
    ASSERT_TRUE(loop_.run_until([&] { return inserted().size() == 3 && stage.reads_in_flight() == 0; }));
    EXPECT_EQ(inserted(), (std::vector<std::string>{"Sub", "Sub / inner.txt", "a.txt"}));
    EXPECT_EQ(stage.stage_extra_name(), QStringLiteral("Extra"));
    // The return value tells whether the folder or its flags changed; passing equal values again
    // reports false.
    EXPECT_FALSE(stage.show_extra_folder(StageExtraFolder{extra, true, false, false})) << "nothing changed";

    // Only its files, three of them; read from the cache now.
    stage.show_extra_folder(StageExtraFolder{extra, false, true, false});
    // Checked without running the loop, which works because the listing is already held. Sub drops
    // out and its place goes to files, so three of them show instead of two entries and an inner
    // one.
    EXPECT_EQ(inserted(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));

    // Without a folder the default rows come back and the name is empty again; nothing of the
    // folder shown before may remain.
    stage.show_extra_folder(std::nullopt);
    EXPECT_EQ(inserted(), (std::vector<std::string>{"Scans", "Ticket.pdf"}));
    EXPECT_EQ(stage.stage_extra_name(), QString());
}

}  // namespace
}  // namespace kvn
