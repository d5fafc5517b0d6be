/*
 * Checks how a TOML table becomes a Places record and how that record is salvaged, changed,
 * compared and made fit for text. Test text goes through parse and then read into
 * places_from_table; read_ok adds the expectation of success and unwraps the record, while the
 * error cases look at the raw result. The salvage tests work a step earlier, on tables and
 * entries, and feed the accepted remainder back into places_from_table. The tests share no state,
 * so their order does not matter. Folder paths that differ just in doubled or trailing slashes
 * count as the same folder throughout.
 */
#include "state/places.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/toml_parse.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using Items = std::vector<std::string>;
using Keys = std::vector<std::string>;

// Broken TOML records a non-fatal failure and yields an empty table, because gtest's ASSERT macros
// cannot be used in a function that returns a value. The calling test runs on and may report
// follow-up failures.
toml::table parse(std::string_view text) {
    auto table = parse_toml(text);
    EXPECT_TRUE(table.has_value()) << text;
    return table ? std::move(*table) : toml::table{};
}

ConfigReadResult<Places> read(std::string_view text) { return places_from_table(parse(text)); }

// Falls back to a default record on failure, so callers can read fields without a check of their
// own. The error text is fetched only in the failed branch, since a successful result holds no
// error.
Places read_ok(std::string_view text) {
    auto places = read(text);
    EXPECT_TRUE(places.has_value()) << text << "\n" << (places ? "" : places.error().text());
    return places ? std::move(*places) : Places{};
}

// Turns paths into plain strings so that tests compare the exact spelling. Comparing fs::path
// values directly would let "/a//b" pass for "/a/b". The auto parameter takes the sorted folded
// set as well as the ordered link_recent list.
std::vector<std::string> strings(const auto& paths) {
    std::vector<std::string> out;
    for (const fs::path& path : paths) out.push_back(path.string());
    return out;
}

TEST(PlacesRead, EmptyDocumentGivesEmptyRecord) {
    const Places places = read_ok("");
    EXPECT_FALSE(places.main_position);
    EXPECT_FALSE(places.backup_folder);
    // Tests absence, not the value: an optional that holds false would fail here.
    EXPECT_FALSE(places.v1_offer);
    EXPECT_FALSE(places.v1_look_done);
    EXPECT_TRUE(places.folded.empty());
    EXPECT_FALSE(places.menu_size);
    EXPECT_TRUE(places.link_recent.empty());
    EXPECT_EQ(places.feedback_email, "");
    EXPECT_FALSE(places.settings);
    EXPECT_FALSE(places.feedback);
    EXPECT_TRUE(places.link_targets.empty());
    EXPECT_TRUE(places.menus.empty());
    EXPECT_TRUE(places_eq(places, Places{}));
}

TEST(PlacesRead, EveryField) {
    // The top-level keys must stay above the first [feedback] header, because TOML assigns keys
    // after a header to that table.
    const Places places = read_ok(R"(
x = -10
y = 20
from_bottom = true
points = true
snap_x = "right"
snap_y = "top"
backup_folder = "/home/u/Sicherung"
v1_offer = false
v1_look_done = true
folded = ["/b", "/a"]
menu_size = [800, 600]
link_recent = ["/z", "/y", "/z"]
feedback_email = "ich@example.org"
settings = [100, 50, 800, 600, [1920, 1040]]
[feedback]
x = 1
y = 2
width = 3
height = 4
[link_targets]
"/src" = "/dst"
[menus."/m"]
x = 5
y = 6
from_bottom = false
[menus."/n"]
x = 7
y = 8
from_bottom = true
points = true
snap_x = "left"
snap_y = "bottom"
)");
    EXPECT_EQ(places.main_position, (MenuPosition{-10, 20, true, true, SnapX::right, SnapY::top}));
    EXPECT_EQ(places.backup_folder, fs::path("/home/u/Sicherung"));
    // Compared with false by value, since a stored false must stay distinct from a missing key.
    EXPECT_EQ(places.v1_offer, false);
    EXPECT_TRUE(places.v1_look_done);
    // The input lists "/b" before "/a"; the set hands them back sorted.
    EXPECT_EQ(strings(places.folded), (Keys{"/a", "/b"}));
    EXPECT_EQ(places.menu_size, (SizePair{800, 600}));
    EXPECT_EQ(strings(places.link_recent), (Keys{"/z", "/y", "/z"})) << "order and duplicates stay";
    EXPECT_EQ(places.feedback_email, "ich@example.org");
    EXPECT_EQ(places.settings, (WindowPlace{100, 50, 800, 600, SizePair{1920, 1040}}));
    EXPECT_EQ(places.feedback, (WindowPlace{1, 2, 3, 4, std::nullopt}));
    ASSERT_EQ(places.link_targets.size(), 1u);
    EXPECT_EQ(places.link_targets.at("/src"), "/dst");
    ASSERT_EQ(places.menus.size(), 2u);
    EXPECT_EQ(places.menus.at("/m"), (MenuPosition{5, 6, false, false, std::nullopt, std::nullopt}));
    EXPECT_EQ(places.menus.at("/n"), (MenuPosition{7, 8, true, true, SnapX::left, SnapY::bottom}));
}

// The main position is read all or nothing from the top-level keys, and a bad or missing part
// gives no error, just an empty main_position. For example x = 3000000000 exceeds the i32 maximum
// of 2147483647, so the good y and from_bottom are dropped with it. A missing points key is no
// defect and reads as false.
TEST(PlacesRead, MainPositionIsDroppedSilently) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<MenuPosition> main;
    };
    const std::vector<Case> cases = {
        {"no from_bottom", "x = 10\ny = 20\nv1_look_done = true\n", std::nullopt},
        {"snap_x middle", "x = 1\ny = 2\nfrom_bottom = true\nsnap_x = \"middle\"\n", std::nullopt},
        {"x beyond i32", "x = 3000000000\ny = 2\nfrom_bottom = true\n", std::nullopt},
        {"y as text", "x = 1\ny = \"2\"\nfrom_bottom = true\n", std::nullopt},
        {"without points", "x = 1\ny = 2\nfrom_bottom = true\n", MenuPosition{1, 2, true, false, {}, {}}},
        {"width and height are no keys of the top level", "x = 1\ny = 2\nfrom_bottom = false\nwidth = \"a\"\nheight = []\n",
         MenuPosition{1, 2, false, false, {}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Places places = read_ok(c.text);
        EXPECT_EQ(places.main_position, c.main);
    }
    EXPECT_TRUE(read_ok("x = 10\ny = 20\nv1_look_done = true\n").v1_look_done) << "the rest is read as usual";
}

TEST(PlacesRead, ValueFormsAndTheirErrors) {
    struct Case {
        const char* text;
        const char* message;  // empty: reads
        // Table keys from the root down to the failing value. A missing field is reported at the
        // table that lacks it, and a bad array element at the array without an index, so menu_size
        // = [1, -1] gives just menu_size.
        Keys key_path;
    };
    // The cases pin down both the limits and the two notations. 4294967295 still fits u32, while
    // 2147483648 is one too many for i32. A window place may be a table or an array of 4 or 5
    // elements, a menu position an array of 3 to 6. Unknown keys such as farbe are ignored, but
    // variant names are case-sensitive, so "Top" fails.
    const std::vector<Case> cases = {
        {"settings = { x = 1, y = 2, width = 3 }", "missing field `height`", {"settings"}},
        {"settings = { x = 1, y = 2, width = \"a\", height = 4 }", "invalid type: string \"a\", expected u32",
         {"settings", "width"}},
        {"settings = { x = 1, y = 2, width = 3, height = 4, farbe = [1] }", "", {}},
        {"settings = { x = 1, y = 2, width = 3, height = 4, work = [1, 2, 3] }",
         "invalid length 3, expected a tuple of size 2", {"settings", "work"}},
        {"settings = [1, 2, 3]", "invalid length 3, expected struct WindowPlace with 5 elements", {"settings"}},
        {"settings = [1, 2, 3, 4, [5, 6], 7]", "invalid length 6, expected struct WindowPlace with 5 elements",
         {"settings"}},
        {"feedback = 5", "invalid type: integer `5`, expected struct WindowPlace", {"feedback"}},
        {"feedback = { x = 2147483648, y = 0, width = 1, height = 1 }",
         "invalid value: integer `2147483648`, expected i32", {"feedback", "x"}},
        {"menu_size = [1, -1]", "invalid value: integer `-1`, expected u32", {"menu_size"}},
        {"menu_size = [1]", "invalid length 1, expected a tuple of size 2", {"menu_size"}},
        {"menu_size = [4294967295, 0]", "", {}},
        {"v1_offer = 1", "invalid type: integer `1`, expected a boolean", {"v1_offer"}},
        {"folded = [\"/a\", 1]", "invalid type: integer `1`, expected path string", {"folded"}},
        {"feedback_email = 1.5", "invalid type: floating point `1.5`, expected a string", {"feedback_email"}},
        {"link_targets = { \"/a\" = 1 }", "invalid type: integer `1`, expected path string", {"link_targets", "/a"}},
        {"menus = { \"/m\" = { x = 1, y = 2, from_bottom = true, snap_y = \"Top\" } }",
         "unknown variant `Top`, expected `top` or `bottom`", {"menus", "/m", "snap_y"}},
        {"menus = { \"/m\" = { x = 1, y = 2, from_bottom = true, snap_x = 0 } }",
         "invalid type: integer `0`, expected enum SnapX", {"menus", "/m", "snap_x"}},
        {"menus = { \"/m\" = { x = 1, y = 2 } }", "missing field `from_bottom`", {"menus", "/m"}},
        {"menus = { \"/m\" = [1, 2] }", "invalid length 2, expected struct MenuPosition with 6 elements",
         {"menus", "/m"}},
        {"menus = { \"/m\" = [1, 2, true] }", "", {}},
        {"menus = { \"/m\" = [1, 2, true, true, \"left\", \"top\"] }", "", {}},
        {"menus = [1]", "invalid type: sequence, expected a map", {"menus"}},
        // The first failing entry in key order is reported.
        {"v1_offer = 1\nbackup_folder = 2", "invalid type: integer `2`, expected path string", {"backup_folder"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto places = read(c.text);
        if (std::string_view(c.message).empty()) {
            // gtest evaluates the streamed part only when the expectation fails, so error() is not
            // called on a successful result.
            EXPECT_TRUE(places.has_value()) << places.error().text();
            continue;
        }
        // Must be an ASSERT: the next lines call error(), which needs a failed result.
        ASSERT_FALSE(places.has_value());
        EXPECT_EQ(places.error().message, c.message);
        EXPECT_EQ(places.error().key_path, c.key_path);
    }
    // The root itself can have the wrong type; the message then names the record instead of a
    // field.
    const auto not_a_table = places_from_table(toml::value<int64_t>(1));
    ASSERT_FALSE(not_a_table.has_value());
    EXPECT_EQ(not_a_table.error().message, "invalid type: integer `1`, expected struct Places");
}

TEST(PlacesRead, ArrayFormsAndPathKeys) {
    EXPECT_EQ(read_ok("settings = [100, 50, 800, 600]").settings, (WindowPlace{100, 50, 800, 600, std::nullopt}));
    EXPECT_EQ(read_ok("settings = [100, 50, 800, 600, [1920, 1040]]").settings,
              (WindowPlace{100, 50, 800, 600, SizePair{1920, 1040}}));
    // Array elements fill the fields in declaration order, and trailing optional ones may be left
    // out. Five elements end at snap_x, so snap_y stays empty.
    EXPECT_EQ(read_ok("menus = { \"/m\" = [1, 2, true, false, \"right\"] }").menus.at("/m"),
              (MenuPosition{1, 2, true, false, SnapX::right, std::nullopt}));

    // "/a/b" and "/a//b/" are one folder, so three inputs leave two entries, in the spelling that
    // came first.
    EXPECT_EQ(strings(read_ok("folded = [\"/a/b\", \"/a//b/\", \"/a\"]").folded), (Keys{"/a", "/a/b"}));

    // TOML sees two different keys here, but as paths they are one. The later value replaces the
    // earlier one, while the key keeps its first spelling.
    const Places targets = read_ok("[link_targets]\n\"/x/y\" = \"/first\"\n\"/x/y/\" = \"/second\"\n");
    ASSERT_EQ(targets.link_targets.size(), 1u);
    EXPECT_EQ(targets.link_targets.begin()->first, "/x/y");
    EXPECT_EQ(targets.link_targets.begin()->second, "/second");
}

TEST(PlacesSalvage, SplitReadableEntriesHalvesOnlyFailingGroups) {
    // Only "folded" (C) fails on its own.
    const toml::table table = parse("backup_folder = \"/b\"\nfeedback_email = \"e\"\nfolded = 5\nv1_look_done = true\n");
    const auto entries = table_entries(table);
    toml::table accepted;
    std::vector<TomlEntry> rejected;
    split_readable_entries(entries, accepted, rejected);
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_EQ(rejected[0].first, "folded");
    // The accepted table equals the input minus the one bad entry, so a single failure costs none
    // of its neighbours.
    EXPECT_EQ(accepted, parse("backup_folder = \"/b\"\nfeedback_email = \"e\"\nv1_look_done = true\n"));

    // Main position keys never fail, so x and y always end up together.
    toml::table with_main;
    std::vector<TomlEntry> none;
    // The bad y is accepted on purpose: reading drops an unusable main position without an error,
    // so these keys give no reason to reject an entry.
    const toml::table main = parse("x = 1\ny = \"bad\"\nfrom_bottom = true\n");
    split_readable_entries(table_entries(main), with_main, none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(with_main, main);
}

TEST(PlacesSalvage, SingleEntryTestsAndTheSalvageItems) {
    EXPECT_TRUE(entry_reads_alone("v1_offer", toml::value<bool>(true)));
    EXPECT_FALSE(entry_reads_alone("v1_offer", toml::value<int64_t>(1)));
    // An unknown key reads alone with any value, because reading ignores it.
    EXPECT_TRUE(entry_reads_alone("anything", toml::value<int64_t>(1)));
    EXPECT_FALSE(table_element_reads_alone("settings", parse("x = 1")));

    toml::table accepted;
    Items problems;
    salvage_places_values(parse(R"(
folded = ["/a", 3, "/b"]
link_recent = 4
[settings]
x = 1
y = 2
width = "wide"
height = 600
[menus."/m2"]
x = "bad"
[menus."/m1"]
x = 1
y = 2
from_bottom = true
[menus."/m3"]
x = 1
)"),
                          accepted, problems);
    // Salvage works at different depths. In folded one of three elements is lost, hence 1/3, and
    // menus lose single entries: "/m2" has a text x, "/m3" lacks required fields. link_recent is
    // no array at all and settings has one bad width, so both go as a whole. The problems come in
    // key order, not in the order of the text.
    EXPECT_EQ(problems, (Items{"folded (1/3)", "link_recent", "menus./m2", "menus./m3", "settings"}));
    // What salvage accepts must read without an error, otherwise the rescue would have gained
    // nothing.
    const Places places = places_from_table(accepted).value();
    EXPECT_EQ(strings(places.folded), (Keys{"/a", "/b"}));
    ASSERT_EQ(places.menus.size(), 1u);
    EXPECT_TRUE(places.menus.contains("/m1"));
    EXPECT_FALSE(places.settings);
}

// The path argument selects the target: nullopt means the main position, a folder means its entry
// in menus. The position argument selects the action: a value sets or replaces, nullopt removes.
// "/m", "/m/" and "//m" must all reach the same entry, or stale duplicates would pile up.
TEST(PlacesChange, SetMenuPosition) {
    Places places;
    const MenuPosition a{1, 2, false, true, {}, {}};
    const MenuPosition b{3, 4, true, true, SnapX::left, {}};
    set_menu_position_in_places(places, std::nullopt, a);
    EXPECT_EQ(places.main_position, a);
    set_menu_position_in_places(places, fs::path("/m"), a);
    set_menu_position_in_places(places, fs::path("/m/"), b);
    ASSERT_EQ(places.menus.size(), 1u);
    EXPECT_EQ(places.menus.at("/m"), b);
    set_menu_position_in_places(places, fs::path("//m"), std::nullopt);
    EXPECT_TRUE(places.menus.empty());
    // Removing an entry that does not exist changes nothing.
    set_menu_position_in_places(places, fs::path("/none"), std::nullopt);
    set_menu_position_in_places(places, std::nullopt, std::nullopt);
    EXPECT_TRUE(places_eq(places, Places{}));
}

TEST(PlacesChange, RememberLinkTarget) {
    Places places;
    remember_link_target(places, "/src", "/a");
    // The repeated folder replaces its earlier entry, and the newest spelling, "/a/", is the one
    // kept.
    remember_link_target(places, "/src", "/a/");
    EXPECT_EQ(strings(places.link_recent), (Keys{"/a/"})) << "the same folder twice stays one entry";
    EXPECT_EQ(places.link_targets.at("/src"), "/a/");

    // The recent list is shared by all sources, newest first, and holds five folders. With "/a/"
    // already in it, these five make six, so "/a/" falls off the end. The target stored for "/src"
    // is a separate matter.
    for (const char* folder : {"/b", "/c", "/d", "/e", "/f"}) remember_link_target(places, "/other", folder);
    EXPECT_EQ(strings(places.link_recent), (Keys{"/f", "/e", "/d", "/c", "/b"})) << "the oldest is gone";
    // A known folder moves to the front instead of being added again: f e d c b becomes d f e c b.
    remember_link_target(places, "/src", "/d");
    EXPECT_EQ(strings(places.link_recent), (Keys{"/d", "/f", "/e", "/c", "/b"}));
    EXPECT_EQ(places.link_targets.at("/src"), "/d");

    const auto recent = places.link_recent;
    // Source and target are the same folder despite the trailing slash. That clears the stored
    // target and must leave the recent list untouched.
    remember_link_target(places, "/src", "/src/");
    EXPECT_FALSE(places.link_targets.contains("/src")) << "two equal folders forget the entry";
    EXPECT_EQ(places.link_recent, recent);
}

TEST(PlacesChange, EqualityComparesPathsByComponents) {
    // Both records hold the same folders in different spellings. The link target is also needed
    // below, where one change writes through link_targets.begin().
    Places a = read_ok("backup_folder = \"/b\"\nfolded = [\"/a\"]\nlink_recent = [\"/r\"]\n[link_targets]\n\"/s\" = \"/t\"\n");
    Places b = read_ok("backup_folder = \"/b/\"\nfolded = [\"//a\"]\nlink_recent = [\"/r/\"]\n[link_targets]\n\"/s/\" = \"/t//\"\n");
    EXPECT_TRUE(places_eq(a, b));
    EXPECT_TRUE(places_eq(a, clone_places(a)));

    // Guards against a field being forgotten in places_eq; a new field in Places needs a line
    // here. Some changes set default values, such as WindowPlace{}, because a present default must
    // still differ from an absent value. Lambdas without captures convert to the plain function
    // pointer.
    const std::vector<std::pair<const char*, void (*)(Places&)>> changes = {
        {"v1_offer", [](Places& p) { p.v1_offer = false; }},
        {"v1_look_done", [](Places& p) { p.v1_look_done = true; }},
        {"main position", [](Places& p) { p.main_position = MenuPosition{}; }},
        {"snap", [](Places& p) { p.main_position = MenuPosition{0, 0, false, false, SnapX::left, {}}; }},
        {"backup_folder", [](Places& p) { p.backup_folder = "/c"; }},
        {"folded", [](Places& p) { p.folded.insert("/z"); }},
        {"menu_size", [](Places& p) { p.menu_size = SizePair{1, 1}; }},
        {"link_recent order", [](Places& p) { p.link_recent.push_back("/q"); }},
        {"feedback_email", [](Places& p) { p.feedback_email = "x"; }},
        {"settings", [](Places& p) { p.settings = WindowPlace{}; }},
        {"feedback", [](Places& p) { p.feedback = WindowPlace{0, 0, 0, 0, SizePair{}}; }},
        {"link target value", [](Places& p) { p.link_targets.begin()->second = "/u"; }},
        {"menus", [](Places& p) { p.menus.emplace("/m", MenuPosition{}); }},
    };
    for (const auto& [name, change] : changes) {
        // A fresh copy per case keeps changes from adding up, which would hide a field that is not
        // compared.
        Places changed = clone_places(a);
        change(changed);
        EXPECT_FALSE(places_eq(a, changed)) << name;
    }
}

// The bytes FE and FF never occur in valid UTF-8, so each becomes U+FFFD in the copy. Paths that
// differed only in such a byte then coincide: "/a\xFE" and "/a\xFF" both turn into the same text,
// and the three folded entries shrink to two.
TEST(PlacesChange, TextSafeCopyMergesPathsThatBecomeEqual) {
    Places places;
    places.backup_folder = fs::path("/b\xFF");
    places.folded = {fs::path("/a\xFE"), fs::path("/a\xFF"), fs::path("/ok")};
    places.link_recent = {fs::path("/r\xFF"), fs::path("/r\xFE")};
    places.link_targets.emplace(fs::path("/s\xFE"), fs::path("/first"));
    places.link_targets.emplace(fs::path("/s\xFF"), fs::path("/t\xFF"));
    places.menus.emplace(fs::path("/m\xFE"), MenuPosition{1, 1, false, false, {}, {}});
    places.menus.emplace(fs::path("/m\xFF"), MenuPosition{2, 2, false, false, {}, {}});
    places.feedback_email = "e";

    const Places safe = places_text_safe(places);
    EXPECT_EQ(safe.backup_folder, fs::path("/b\uFFFD"));
    EXPECT_EQ(strings(safe.folded), (Keys{"/a\uFFFD", "/ok"}));
    // The recent list is a plain sequence, so the two equal results are not merged.
    EXPECT_EQ(strings(safe.link_recent), (Keys{"/r\uFFFD", "/r\uFFFD"})) << "order and length stay";
    ASSERT_EQ(safe.link_targets.size(), 1u);
    EXPECT_EQ(safe.link_targets.at("/s\uFFFD"), "/t\uFFFD") << "the last entry before the conversion wins";
    ASSERT_EQ(safe.menus.size(), 1u);
    // Menus follow the same rule as link targets: the entry from "/m\xFF" with x = 2 replaces the
    // one with x = 1.
    EXPECT_EQ(safe.menus.at("/m\uFFFD").x, 2);
    EXPECT_EQ(safe.feedback_email, "e");
}

}  // namespace
}  // namespace kvn
