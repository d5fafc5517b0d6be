/*
 * Checks how the entries of a menu level become the rows a view shows: names, flags, icons,
 * locations and the bytes marked for a search. The first tests call the mark and text helpers
 * directly. The middle ones mostly build a single row through RowFixture, past the level's row
 * model. The last group opens large levels with a row budget and reads them through that model, so
 * the order of the checks matters there: reading a row past the budget is what makes it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "icons/icon_loader.h"
#include "levels/entry_rows.h"
#include "levels/hidden_extensions.h"
#include "levels/level_icons.h"
#include "level_ui/level_models.h"
#include "levels/level_row.h"
#include "levels/row_select.h"
#include "lib/path_key.h"
#include "levels/menu_level.h"
#include "menu_test_support.h"
#include "ui_loop_support.h"
#include "search/search_query.h"
#include "test_support.h"

namespace kvn {
namespace {

using Ranges = std::vector<MarkRange>;

// The default for shown stands for the whole name; a smaller value is the number of bytes left
// once an extension is hidden. Typed text that gives no query yields no ranges.
Ranges marks_of(std::string_view typed, std::string_view name, bool fuzzy = false, std::size_t shown = std::string::npos) {
    const auto query = prepare_search(typed, fuzzy);
    if (!query) return {};
    return search_mark_ranges(*query, name, shown == std::string::npos ? name.size() : shown);
}

TEST(MenuEntryMarks, MatchedBytesOfTheName) {
    struct Case {
        const char* typed;
        const char* name;
        bool fuzzy;
        std::size_t shown;
        Ranges ranges;
    };
    const Case cases[] = {
        {"ab", "Abcab", false, std::string::npos, {{0, 2}}},     // each part once, from the left
        {"a*c", "abc", false, std::string::npos, {{0, 1}, {2, 3}}},
        {"x*c", "abc", false, std::string::npos, {}},             // a missing part drops the word
        {"x*c", "abc", true, std::string::npos, {}},              // a word with * has no fuzzy pattern
        {"ab b", "abc", false, std::string::npos, {{0, 2}}},      // overlapping
        {"a b", "ab", false, std::string::npos, {{0, 2}}},        // touching
        {"a z", "abc", false, std::string::npos, {{0, 1}}},       // each word on its own
        // Decomposed A + U+0308 searched precomposed: letter and mark count as one character.
        {"\xC3\xA4pf", "A\xCC\x88pfel", false, std::string::npos, {{0, 5}}},
        {"\xC3\xA4", "\xC3\x84rger", false, std::string::npos, {{0, 2}}},
        {"txt", "report.txt", false, 6, {}},                      // inside the hidden extension
        {"rt.t", "report.txt", false, 6, {{4, 6}}},               // cut at the shown end
        {"fb", "foo bar", true, std::string::npos, {{0, 1}, {4, 5}}},  // word starts
        {"oa", "foo bar", true, std::string::npos, {{1, 2}, {5, 6}}},  // in order, anywhere
        {"fb", "foo bar", false, std::string::npos, {}},
        // Letters the search folds alike are marked alike: ς and σ, İ and i, the backslash.
        {"\u03BF\u03B4\u03BF\u03C2", "\u039F\u0394\u039F\u03A3.txt", false, std::string::npos, {{0, 8}}},
        {"\u039F\u03A3", "\u03BF\u03C2 x", false, std::string::npos, {{0, 4}}},
        {"ist", "\u0130stanbul", false, std::string::npos, {{0, 4}}},
        {"ist", "I\u0307stanbul", false, std::string::npos, {{0, 5}}},
        {"k\\s", "back\\slash", false, std::string::npos, {{3, 6}}},
    };
    for (const auto& c : cases) EXPECT_EQ(marks_of(c.typed, c.name, c.fuzzy, c.shown), c.ranges) << c.typed << " in " << c.name;
}

// The offsets count bytes of the raw name, so {1, 4} is img behind the bracket. Escaping turns
// that one-byte bracket into four bytes; offsets applied to the escaped text would put the bold
// tags inside the entity.
TEST(MenuEntryMarks, NameIsEscapedBeforeTheMarkup) {
    EXPECT_EQ(marked_name_text("<img src=x>", {{1, 4}}), "&lt;<b>img</b> src=x&gt;");
    EXPECT_EQ(marked_name_text("a&b", {}), "a&amp;b");
    EXPECT_EQ(marked_name_text("\xC3\x84rger", {{0, 2}}), QString::fromUtf8("<b>\xC3\x84</b>rger"));
}

// A run of two or more white-space characters, or a blank at either end, becomes one no-break
// space per character: blank, tab, blank gives three. A single blank or line break inside the name
// becomes a plain space.
TEST(MenuEntryMarks, SpacesTheMarkupWouldDropAreKept) {
    const struct {
        const char* name;
        std::vector<MarkRange> ranges;
        const char* text;
    } cases[] = {
        {"a  b", {{3, 4}}, "a&nbsp;&nbsp;<b>b</b>"},
        {"a b", {{0, 1}}, "<b>a</b> b"},
        {" a ", {{1, 2}}, "&nbsp;<b>a</b>&nbsp;"},
        {"a\nb c", {{0, 1}}, "<b>a</b> b c"},
        {"a \t b", {{4, 5}}, "a&nbsp;&nbsp;&nbsp;<b>b</b>"},
    };
    for (const auto& c : cases) EXPECT_EQ(marked_name_text(c.name, c.ranges), QString::fromUtf8(c.text)) << c.name;
}

struct RowFixture {
    App app;
    MenuLevel& level(std::size_t i) { return app.menu.levels().at(i); }
    // Builds the row anew from the level as it stands, so a test may change marks, search text or
    // extra entries after opening the level and see the effect without a rebuild.
    EntryRow row(std::size_t level_index, std::size_t position) {
        HideExtensionMemo memo;
        const auto& lvl = app.menu.levels().at(level_index);
        // The query is kept in this local because build_entry_row takes it by pointer. A level
        // without search text, or with text that gives no query, passes null.
        const auto terms = lvl.search_text.empty() ? std::nullopt : prepare_search(lvl.search_text, false);
        return build_entry_row(app.menu.levels(), lvl, position, terms ? &*terms : nullptr, memo).row;
    }
};

TEST(MenuEntryRows, NamesOfSeparatorsOverridesAndLinks) {
    RowFixture f;
    // A trailing slash makes a folder. The callback edits entries by their place in this list, so
    // reordering the names shifts the indexes here and in the row checks below.
    auto listing = test::menu_listing("/m", {"---", "--- Bilder", "plain.txt", "named", "linked", "both", "Ordner/"},
                                      [](std::vector<MenuEntry>& entries) {
                                          entries[4].set_display_name("Webseite");
                                          entries[5].set_display_name("Link-Name");
                                      });
    f.app.run.entry_overrides["/m/named"] = EntryOverride{"/m/named", "", std::nullopt};
    f.app.run.entry_overrides["/m/both"] = EntryOverride{"/m/both", "Eigener Name", std::nullopt};
    // Folds are kept by full path, so one can be set before the level exists. This changes the
    // state alone: the entries behind the label stay listed, and positions 2 to 6 below still
    // count them.
    f.app.menu.levels().toggle_folded("/m/--- Bilder");
    test::open_test_level(f.app, "/m", listing);

    const auto unlabelled = f.row(0, 0);
    EXPECT_TRUE(unlabelled.separator);
    EXPECT_EQ(unlabelled.name, "");
    EXPECT_FALSE(unlabelled.folded);
    const auto labelled = f.row(0, 1);
    EXPECT_TRUE(labelled.separator);
    EXPECT_EQ(labelled.name, "Bilder");
    EXPECT_TRUE(labelled.folded);

    EXPECT_EQ(f.row(0, 2).name, "plain.txt");
    EXPECT_FALSE(f.row(0, 2).folded);
    EXPECT_EQ(f.row(0, 3).name, "named");  // an empty override names nothing
    EXPECT_EQ(f.row(0, 4).name, "Webseite");
    EXPECT_EQ(f.row(0, 5).name, "Eigener Name");

    const auto folder = f.row(0, 6);
    EXPECT_TRUE(folder.is_folder);
    EXPECT_TRUE(folder.submenu);
    EXPECT_TRUE(folder.plain_folder);
    EXPECT_FALSE(f.row(0, 2).submenu);
}

TEST(MenuEntryRows, FlagsFromTheAppAndTheLevel) {
    RowFixture f;
    Config config = config_default_values();
    config.other_roots = {test::with_path<OtherRoot>("/m/Andere")};
    test::set_menu_config(f.app, config);
    auto listing = test::menu_listing("/m", {"Andere/", "Eigene/", "prog", "zip.zip"}, [](std::vector<MenuEntry>& entries) {
        entries[1].own_icon_flag = 1;
        entries[2].is_link = 1;
        entries[2].hidden = 1;
        entries[3].kind = DisplayKind::zip_folder;
        entries[3].in_archive = 1;
    });
    f.app.menu.levels().set_pending_start("/m/prog");
    auto& level = test::open_test_level(f.app, "/m", listing);
    level.marked.insert(PathKey("/m/Eigene"));

    const auto other = f.row(0, 0);
    EXPECT_TRUE(other.other_root);
    EXPECT_FALSE(other.marked);
    const auto own = f.row(0, 1);
    EXPECT_FALSE(own.other_root);
    EXPECT_FALSE(own.plain_folder);
    EXPECT_TRUE(own.marked);
    const auto prog = f.row(0, 2);
    EXPECT_TRUE(prog.starting);
    EXPECT_TRUE(prog.symlink);
    EXPECT_TRUE(prog.hidden);
    // An archive opens like a folder without being one, so code that asks whether a row leads to a
    // further level must look at submenu, not is_folder.
    const auto zip = f.row(0, 3);
    EXPECT_FALSE(zip.is_folder);
    EXPECT_TRUE(zip.submenu);
    EXPECT_TRUE(zip.in_archive);
    EXPECT_FALSE(zip.starting);
}

TEST(MenuEntryRows, IconsFromTheCacheAndRowsListedByKey) {
    RowFixture f;
    QImage cached(4, 4, QImage::Format_ARGB32_Premultiplied);
    cached.fill(Qt::red);
    Config config = config_default_values();
    config.show_thumbnails = false;  // a picture's key is its type
    test::set_menu_config(f.app, config);
    connect_level_icons(f.app.menu.levels());
    // The picture has to be cached before the level opens, because the rows take their icons while
    // they are built.
    icon_cache_insert(f.app.menu.levels().icons()->state(), "ext:png", cached);
    auto& level = test::open_test_level(f.app, "/m", test::menu_listing("/m", {"a.png", "b.txt", "c.txt"}));
    EXPECT_TRUE(level.rows->at(0).has_icon);
    EXPECT_FALSE(level.rows->at(1).has_icon);
    // Two keys for three rows: the text files share one, and the png row is listed although its
    // icon came from the cache.
    EXPECT_EQ(level.icon_waiters.size(), 2u);
    EXPECT_EQ(level.icon_waiters["ext:txt"], (std::vector<std::int32_t>{1, 2}));
    // A rebuild lists the rows afresh.
    rebuild_level_rows(f.app.menu.levels(), 0, RowBudget::all());
    // Were the old list kept, row 0 would stand here twice, as {0, 0}.
    EXPECT_EQ(level.icon_waiters["ext:png"], (std::vector<std::int32_t>{0}));
}

TEST(MenuEntryRows, SearchHitsOfSubFoldersShowWhereTheyLie) {
    RowFixture f;
    auto& level = test::open_test_level(f.app, "/m", test::menu_listing("/m", {"eigen"}));
    auto extras = std::make_shared<std::vector<ExtraEntry>>();
    extras->push_back({test::menu_listing("/m/sub/tief", {"drin"}), 0});
    extras->push_back({test::menu_listing("/anders/wo", {"fremd"}), 0});
    extras->push_back({test::menu_listing("/mx", {"nachbar"}), 0});
    level.extra_entries = extras;
    // Numbers past the listing's own entries run on into the extras: 0 is eigen, and 1 to 3 are
    // the three extras in order.
    level.visible = {0, 1, 2, 3};
    EXPECT_EQ(f.row(0, 0).location, "");
    EXPECT_EQ(f.row(0, 1).location, "sub/tief");
    EXPECT_EQ(f.row(0, 2).location, "/anders/wo");
    // The path /mx begins with the letters of /m but does not lie beneath it, so it is shown
    // whole. Comparing bare text prefixes would get this wrong.
    EXPECT_EQ(f.row(0, 3).location, "/mx");
}

TEST(MenuEntryRows, HostileNameIsMarkedAsText) {
    RowFixture f;
    auto& level = test::open_test_level(f.app, "/m", test::menu_listing("/m", {"<img src=x onerror=alert(1)>"}));
    level.search_text = "img";
    const auto row = f.row(0, 0);
    EXPECT_TRUE(row.has_marks);
    EXPECT_EQ(row.marks, "&lt;<b>img</b> src=x onerror=alert(1)&gt;");
    // The plain name stays unescaped and the escaped form is in marks alone, so a view must show
    // name as plain text and marks as rich text.
    EXPECT_EQ(row.name, "<img src=x onerror=alert(1)>");
}

// A large level makes the rows past its first batch when they are read.
struct LazyRowFixture {
    // One application object per process: the window tests share it.
    QGuiApplication& qt = test::ui_test_application();
    test::TempDir dir{"kvn-menu"};
    std::shared_ptr<App> app;

    LazyRowFixture() {
        AppSetup setup;
        setup.config = std::make_shared<const Config>(config_default_values());
        setup.config_path = dir.path() / "config.toml";
        setup.keys_mode = true;
        app = build_app_state(std::move(setup));
    }
    // The body runs while the fixture still holds its pointer. The members then go in reverse
    // order, app before dir, so this hold on the app ends before the folder is removed.
    ~LazyRowFixture() { drop_app_state(); }
};

TEST(MenuEntryRowsWhenRead, LargeLevelMakesOnlyTheRowsRead) {
    LazyRowFixture f;
    IconLoader& loader = *f.app->menu.levels().icons();
    loader.state().worker_limit = 0;  // what is asked for stays in flight
    auto names = test::numbered_names(10'000);
    // A type no other row has, so the key ext:weit can come from row 9000 alone.
    names[9'000] += ".weit";
    auto& level = test::open_test_level(*f.app, "/m", test::menu_listing("/m", names), RowBudget{200});
    EntryRowModel& rows = *level.rows;
    ASSERT_EQ(rows.size(), 10'000u);
    EXPECT_TRUE(rows.built(199));
    EXPECT_FALSE(rows.built(200));
    // Turns of the event loop make nothing nobody reads.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(rows.built(200));
    // The window shows lines the first batch does not hold: their icons are asked for, and the
    // rows read there wait for theirs.
    set_level_shown_lines(f.app->menu.levels(), 0, 8'995, 10);
    EXPECT_TRUE(loader.state().icons_in_flight.contains("ext:weit"));
    EXPECT_TRUE(rows.at(9'000).name.startsWith("Datei 9000"));
    EXPECT_TRUE(level.icon_waiters.contains("ext:weit"));
    EXPECT_EQ(rows.at(9'999).name, "Datei 9999");
    EXPECT_EQ(rows.at(9'999).line, 9'999);
    EXPECT_FALSE(rows.built(5'000));
    // The model answers the view's roles from the rows it makes.
    const QHash<int, QByteArray> roles = rows.roleNames();
    const int name_role = roles.key("name");
    EXPECT_EQ(rows.data(rows.index(7'000), name_role).toString(), "Datei 7000");
}

TEST(MenuEntryRowsWhenRead, LateRowsFollowTheLevelAsItIsThen) {
    LazyRowFixture f;
    auto& level = test::open_test_level(*f.app, "/m", test::menu_listing("/m", test::numbered_names(3'000)), RowBudget{10});
    // Filtered to every third entry.
    std::vector<std::uint32_t> visible;
    // These are entry numbers, so row i stands for entry 3 × i, up to 2997 in row 999.
    for (std::uint32_t i = 0; i < 3'000; i += 3) visible.push_back(i);
    level.visible = visible;
    rebuild_level_rows(f.app->menu.levels(), 0, RowBudget{10});
    ASSERT_EQ(level.rows->size(), 1'000u);
    // The step of 97 reads eleven rows, 0 to 970, and leaves 10, 500, 501 and 900 unread for the
    // checks that follow.
    for (std::size_t i = 0; i < level.rows->size(); i += 97)
        EXPECT_EQ(level.rows->at(i).name, QString("Datei %1").arg(i * 3)) << i;
    // Marks set before a row is made show on it; a made row is told.
    set_level_marks(f.app->menu.levels(), 0, {PathKey("/m/Datei 1500"), PathKey("/m/Datei 30")});
    // Marks go by path, not by row: with the filter, entry 1500 is row 500 and entry 30 is row 10.
    EXPECT_TRUE(level.rows->at(500).marked);
    EXPECT_FALSE(level.rows->at(501).marked);
    EXPECT_TRUE(level.rows->at(10).marked);
    // A model whose level was replaced at the same place makes no more rows.
    const std::shared_ptr<EntryRowModel> old = level.rows;
    f.app->menu.levels().at(0) = new_menu_level("/n", 300);
    // Row 900 was not made before, and the level it would be built from is no longer the model's
    // own. The model answers with an empty row and does not record it as made.
    EXPECT_EQ(old->at(900).name, "");
    EXPECT_FALSE(old->built(900));
    EXPECT_EQ(f.app->menu.levels().at(0).rows->size(), 0u);
}

// While a level's rows are changed step by step, rows not made yet read empty and are told as
// changed once the change is over.
TEST(MenuEntryRowsWhenRead, HeldMakingTellsTheRowsReadMeanwhile) {
    LazyRowFixture f;
    auto& level = test::open_test_level(*f.app, "/m", test::menu_listing("/m", test::numbered_names(1'000)), RowBudget{10});
    EntryRowModel& rows = *level.rows;
    std::vector<std::pair<int, int>> told;
    QObject::connect(&rows, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& a, const QModelIndex& b) { told.emplace_back(a.row(), b.row()); });
    {
        // Making stops here and starts again when held is destroyed at the closing brace, which is
        // also when the change is told.
        const HeldRowMaking held(level.rows);
        EXPECT_EQ(rows.at(400).name, "");
        EXPECT_EQ(rows.at(420).name, "");
        EXPECT_EQ(rows.at(5).name, "Datei 5");
        EXPECT_TRUE(told.empty());
    }
    // One signal spans the lowest to the highest row read empty, so 401 to 419 are told too
    // although nobody read them.
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{400, 420}}));
    EXPECT_EQ(rows.at(420).name, "Datei 420");
}

}  // namespace
}  // namespace kvn
