/*
 * Checks the file that remembers window and menu places, from the exact text written, through
 * reading damaged or foreign files, to the cycle of reading, changing and replacing it. The
 * writing tests go from a Places record to text and back, and also let Python's tomllib read the
 * text as an independent judge. The loading tests show that one bad value costs just itself or its
 * table, not the whole file. The update tests pass a function that changes the record; a write
 * follows only if the record differs, and queued changes have to be waited for before the file is
 * read.
 */
#include "state/places_file.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "config/save_queue.h"
#include "config/toml_parse.h"
#include "python_toml_check.h"
#include "state/places_write.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::write_file;

// For texts that must be free of errors. A failure is recorded and an empty record returned, so
// the calling comparison still runs.
Places read_text(std::string_view text) {
    auto table = parse_toml(text);
    EXPECT_TRUE(table.has_value()) << text;
    if (!table) return {};
    auto places = places_from_table(*table);
    EXPECT_TRUE(places.has_value()) << text << "\n" << (places ? "" : places.error().text());
    return places ? std::move(*places) : Places{};
}

// A failed write is recorded and gives an empty text, so the caller's comparison still runs; the
// error text is fetched only in that case.
std::string written(const Places& places) {
    auto text = write_places(places);
    EXPECT_TRUE(text.has_value()) << text.error();
    return text.value_or("");
}

// --- the text ---

TEST(PlacesWrite, ExactText) {
    struct Case {
        const char* name;
        Places places;
        std::string text;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", Places{}, ""});
    {
        Places p;
        // The main position has no table of its own. Its keys stand at the top and must come
        // before the first table header, since TOML would otherwise count them to that table.
        p.main_position = MenuPosition{1200, 1040, true, true, SnapX::right, std::nullopt};
        p.settings = WindowPlace{300, 200, 1100, 760, SizePair{1920, 1040}};
        cases.push_back({"main position and settings window", p,
                         "x = 1200\ny = 1040\nfrom_bottom = true\npoints = true\nsnap_x = \"right\"\n\n"
                         "[settings]\nx = 300\ny = 200\nwidth = 1100\nheight = 760\nwork = [1920, 1040]\n"});
    }
    {
        Places p;
        // Unset snaps leave their keys out, while the two booleans are written even when false.
        p.main_position = MenuPosition{-3, 0, false, false, std::nullopt, std::nullopt};
        cases.push_back({"main position without snaps", p, "x = -3\ny = 0\nfrom_bottom = false\npoints = false\n"});
    }
    {
        Places p;
        // v1_offer is optional, so false differs from unset and is written. v1_look_done is a
        // plain boolean, and its false is left out.
        p.v1_offer = false;
        cases.push_back({"v1_offer false, v1_look_done false", p, "v1_offer = false\n"});
    }
    {
        Places p;
        p.feedback = WindowPlace{-1, 2, 3, 4, std::nullopt};
        cases.push_back({"window without work", p, "[feedback]\nx = -1\ny = 2\nwidth = 3\nheight = 4\n"});
    }
    {
        Places p;
        // Entered out of order to show the sorting. Paths sort by component, so "/a/b" comes
        // before "/a-b"; link_recent is a list whose order has a meaning and stays as it is.
        p.link_targets.emplace("/b", "/t3");
        p.link_targets.emplace("/a-b", "/t2");
        p.link_targets.emplace("/a/b", "/t1");
        p.menus.emplace("/z", MenuPosition{1, 2, false, true, std::nullopt, SnapY::bottom});
        p.menus.emplace("/a", MenuPosition{3, 4, true, false, SnapX::left, SnapY::top});
        p.link_recent = {"/z", "/a"};
        cases.push_back({"maps in path order, the list in its own", p,
                         "link_recent = [\"/z\", \"/a\"]\n\n"
                         "[link_targets]\n\"/a/b\" = \"/t1\"\n\"/a-b\" = \"/t2\"\n\"/b\" = \"/t3\"\n\n"
                         "[menus.\"/a\"]\nx = 3\ny = 4\nfrom_bottom = true\npoints = false\nsnap_x = \"left\"\n"
                         "snap_y = \"top\"\n\n"
                         "[menus.\"/z\"]\nx = 1\ny = 2\nfrom_bottom = false\npoints = true\nsnap_y = \"bottom\"\n"});
    }
    {
        Places p;
        p.main_position = MenuPosition{1, 2, true, true, SnapX::left, SnapY::top};
        // A backslash selects single quotes, in which TOML takes it literally and needs no escape.
        p.backup_folder = "C:\\Sicherung";
        p.v1_offer = true;
        p.v1_look_done = true;
        // Unlike link_recent, the folded paths come out sorted, "/a" before "/b", whatever order
        // they were given in.
        p.folded = {"/b", "/a"};
        p.menu_size = SizePair{800, 600};
        p.link_recent = {"/r"};
        p.feedback_email = "ich@example.org";
        p.settings = WindowPlace{1, 2, 3, 4, std::nullopt};
        p.feedback = WindowPlace{5, 6, 7, 8, SizePair{1, 2}};
        p.link_targets.emplace("/s", "/t");
        p.menus.emplace("/m \"x\"", MenuPosition{1, 1, false, false, std::nullopt, std::nullopt});
        // A key with both kinds of quotes fits neither form without escapes, so it takes double
        // quotes with the inner ones escaped.
        p.menus.emplace("/n \"x\" 'y'", MenuPosition{2, 2, false, false, std::nullopt, std::nullopt});
        cases.push_back({"every field in its order", p,
                         "x = 1\ny = 2\nfrom_bottom = true\npoints = true\nsnap_x = \"left\"\nsnap_y = \"top\"\n"
                         "backup_folder = 'C:\\Sicherung'\nv1_offer = true\nv1_look_done = true\n"
                         "folded = [\"/a\", \"/b\"]\nmenu_size = [800, 600]\nlink_recent = [\"/r\"]\n"
                         "feedback_email = \"ich@example.org\"\n\n"
                         "[settings]\nx = 1\ny = 2\nwidth = 3\nheight = 4\n\n"
                         "[feedback]\nx = 5\ny = 6\nwidth = 7\nheight = 8\nwork = [1, 2]\n\n"
                         "[link_targets]\n\"/s\" = \"/t\"\n\n"
                         "[menus.'/m \"x\"']\nx = 1\ny = 1\nfrom_bottom = false\npoints = false\n\n"
                         "[menus.\"/n \\\"x\\\" 'y'\"]\nx = 2\ny = 2\nfrom_bottom = false\npoints = false\n"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(c.places), c.text);
        // The expected text is read back too, which shows that the omitted keys return to the
        // values they had.
        EXPECT_TRUE(places_eq(read_text(c.text), c.places)) << "reads back";
    }
}

TEST(PlacesWrite, KeysAndStringsTakeTheirForms) {
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"bare-Key_9", "bare-Key_9"},
        {"", "\"\""},
        {"/plain", "\"/plain\""},
        {"a\"b", "'a\"b'"},
        {"a\\b", "'a\\b'"},
        {"a'b", "\"a'b\""},
        {"a'\"b", "\"a'\\\"b\""},
        {"a\"b\nc", "\"a\\\"b\\nc\""},
        {"tab\there", "\"tab\there\""},
        {"\x01\x7F", "\"\\u0001\\u007F\""},
    };
    for (const auto& [key, quoted] : keys) EXPECT_EQ(places_toml_key(key), quoted) << key;
    // TOML text must be UTF-8, so such a key gives no value at all rather than a changed one.
    EXPECT_FALSE(places_toml_key("/a\xFF").has_value());

    Places p;
    // Values may use the forms with three quotes, which TOML forbids for keys. Both kinds of
    // quotes give three double ones, and a backslash among them gives three single ones. A text
    // with a line break starts on a new line, since TOML drops the break right after the opening
    // quotes.
    p.link_recent = {"plain", "it's \"x\"", "quote\"", "back\\slash", "new\nline", "both ' \" \\", "\x01"};
    EXPECT_EQ(written(p),
              "link_recent = [\"plain\", \"\"\"it's \"x\"\"\"\", 'quote\"', 'back\\slash', \"\"\"\nnew\nline\"\"\", "
              "'''both ' \" \\''', \"\\u0001\"]\n");
}

TEST(PlacesWrite, PathsThatAreNotUtf8FailTheWriter) {
    Places p;
    p.folded = {fs::path("/a\xFF")};
    EXPECT_EQ(write_places(p).error(), "path contains invalid UTF-8 characters");
    // Cleared first, so that the second failure can only come from the key in `menus`.
    p = {};
    p.menus.emplace(fs::path("/m\xFF"), MenuPosition{});
    EXPECT_EQ(write_places(p).error(), "path contains invalid UTF-8 characters");
    // The same record passes once its paths are replaced by their lossy text; the caller of the
    // plain writer has to do this first.
    EXPECT_TRUE(write_places(places_text_safe(p)).has_value());
}

// Python's tomllib reads every text the writer produces to the values of the record.
TEST(PlacesWrite, PythonTomllibReadsTheSameValues) {
    using test::json_text;
    const auto path_array = [&](const auto& paths) {
        std::string out = "[";
        // The text starts as "[", so a length above 1 means that an element is already there and a
        // comma is due.
        for (const fs::path& path : paths) out += (out.size() > 1 ? ", " : "") + json_text(path.native());
        return out + "]";
    };
    // Returns the fields without braces, because the main position lies directly in the top object
    // while a menu's position is wrapped in an object of its own.
    const auto position_fields = [&](const MenuPosition& m) {
        std::string out = fmt::format("\"x\": {}, \"y\": {}, \"from_bottom\": {}, \"points\": {}", m.x, m.y,
                                      m.from_bottom, m.points);
        if (m.snap_x) out += fmt::format(", \"snap_x\": \"{}\"", *m.snap_x == SnapX::left ? "left" : "right");
        if (m.snap_y) out += fmt::format(", \"snap_y\": \"{}\"", *m.snap_y == SnapY::top ? "top" : "bottom");
        return out;
    };
    const auto window = [](const WindowPlace& w) {
        std::string out = fmt::format("{{\"x\": {}, \"y\": {}, \"width\": {}, \"height\": {}", w.x, w.y, w.width, w.height);
        if (w.work) out += fmt::format(", \"work\": [{}, {}]", w.work->width, w.work->height);
        return out + "}";
    };
    // The values a reader must find, as JSON.
    const auto expected_json = [&](const Places& p) {
        std::vector<std::string> fields;
        if (p.main_position) fields.push_back(position_fields(*p.main_position));
        if (p.backup_folder) fields.push_back("\"backup_folder\": " + json_text(p.backup_folder->native()));
        if (p.v1_offer) fields.push_back(fmt::format("\"v1_offer\": {}", *p.v1_offer));
        if (p.v1_look_done) fields.push_back("\"v1_look_done\": true");
        if (!p.folded.empty()) fields.push_back("\"folded\": " + path_array(p.folded));
        if (p.menu_size) fields.push_back(fmt::format("\"menu_size\": [{}, {}]", p.menu_size->width, p.menu_size->height));
        if (!p.link_recent.empty()) fields.push_back("\"link_recent\": " + path_array(p.link_recent));
        if (!p.feedback_email.empty()) fields.push_back("\"feedback_email\": " + json_text(p.feedback_email));
        if (p.settings) fields.push_back("\"settings\": " + window(*p.settings));
        if (p.feedback) fields.push_back("\"feedback\": " + window(*p.feedback));
        if (!p.link_targets.empty()) {
            std::vector<std::string> entries;
            for (const auto& [k, v] : p.link_targets) entries.push_back(json_text(k.native()) + ": " + json_text(v.native()));
            fields.push_back("\"link_targets\": {" + fmt::format("{}", fmt::join(entries, ", ")) + "}");
        }
        if (!p.menus.empty()) {
            std::vector<std::string> entries;
            for (const auto& [k, m] : p.menus) entries.push_back(json_text(k.native()) + ": {" + position_fields(m) + "}");
            fields.push_back("\"menus\": {" + fmt::format("{}", fmt::join(entries, ", ")) + "}");
        }
        return "{" + fmt::format("{}", fmt::join(fields, ", ")) + "}";
    };

    // Chosen to reach the different quoting forms: each kind of quote alone, together, at the end
    // and three in a row, besides control characters, an empty text and characters outside ASCII.
    const std::vector<std::string> odd_paths = {
        "/plain",     "/Menü/äöü €",   "/quote\"d",       "/back\\slash", "/single'quote", "/it's \"both\"",
        "/ends\"",    "/both ' \" \\", "/new\nline",      "/tab\there",   "/ctrl\x01\x1f\x7f", "",
        "/'''three'", "/\"\"\"three\"", "/mixed '''\"\"\"", "relative/path", "/emoji 😀",
    };
    std::vector<Places> records;
    records.push_back({});
    // Puts each path into each kind of place, as a plain value, array element, key, and table
    // name, since keys and values are quoted by different rules.
    for (const std::string& path : odd_paths) {
        Places p;
        p.backup_folder = path;
        p.folded = {path, "/x"};
        p.link_recent = {path};
        p.feedback_email = path;
        p.link_targets.emplace(path, path);
        // The smallest and largest int. The smallest is written as a subtraction because
        // 2147483648 does not fit an int before the minus sign applies.
        p.menus.emplace(path, MenuPosition{-2147483647 - 1, 2147483647, true, false, SnapX::right, SnapY::bottom});
        records.push_back(p);
    }
    {
        Places p;
        p.main_position = MenuPosition{-5, 7, false, true, std::nullopt, SnapY::top};
        p.v1_offer = false;
        p.v1_look_done = true;
        // The largest 32-bit unsigned value, which a reader that goes through a signed int would
        // lose.
        p.menu_size = SizePair{4294967295u, 0};
        p.settings = WindowPlace{1, 2, 3, 4, std::nullopt};
        p.feedback = WindowPlace{-1, -2, 30, 40, SizePair{1920, 1080}};
        records.push_back(p);
    }
    {
        Places p;  // the lossy copy of paths that are not UTF-8
        // Both paths become "/a" with U+FFFD, so the copy holds one folded entry and the file must
        // match that copy, not the original.
        p.folded = {fs::path("/a\xFF"), fs::path("/a\xFE")};
        p.menus.emplace(fs::path("/m\xC3"), MenuPosition{});
        records.push_back(places_text_safe(p));
    }

    std::vector<std::pair<std::string, std::string>> files;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string text = written(records[i]);
        EXPECT_TRUE(places_eq(read_text(text), records[i])) << "our reader reads back case " << i << ":\n" << text;
        files.emplace_back(text, expected_json(records[i]));
    }
    // Takes the files in one call and expects one "ok" per record, so a difference shows at the
    // index of its case.
    EXPECT_EQ(test::python_compares(files), std::vector<std::string>(records.size(), "ok"));
}

// --- loading ---

TEST(PlacesLoad, MissingFileGivesEmptyRecordAndAFolderFails) {
    TempDir dir;
    // A missing file is the normal first start and gives an empty record, not an error.
    const auto missing = load_places(dir / "position.toml");
    ASSERT_TRUE(missing.has_value());
    EXPECT_TRUE(places_eq(*missing, Places{}));

    fs::create_directory(dir / "folder.toml");
    // Something that exists but cannot be read must be an error. An empty record here would let a
    // later update treat the remembered places as gone.
    EXPECT_FALSE(load_places(dir / "folder.toml").has_value());
}

TEST(PlacesLoad, DamagedFileKeepsTheReadableKeysAndLogsTheRest) {
    TempDir dir;
    const fs::path path = dir / "position.toml";
    // Mixes the kinds of damage: a line that is not TOML, values of the wrong type, one bad
    // element in a list, and tables with a bad field.
    write_file(path,
               "x = 100\n"
               "y = 200\n"
               "from_bottom = false\n"
               "backup_folder = 7\n"
               "folded = [\"/a\", 3, \"/b\"]\n"
               "v1_look_done = true\n"
               "this line is broken\n"
               "\n"
               "[settings]\nx = 1\ny = 2\nwidth = \"wide\"\nheight = 600\n\n"
               "[menus.\"/m1\"]\nx = 1\ny = 2\nfrom_bottom = true\n"
               "[menus.\"/m2\"]\nx = \"bad\"\n");
    // The log line goes to standard error here, so capturing that is enough to check its text.
    testing::internal::CaptureStderr();
    const auto places = load_places(path);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(places.has_value());
    // `points` is missing in the file and counts as false; x, y and from_bottom are enough for a
    // position.
    EXPECT_EQ(places->main_position, (MenuPosition{100, 200, false, false, std::nullopt, std::nullopt}));
    EXPECT_FALSE(places->backup_folder);
    // Only the number 3 is dropped from the list; the log reports this as "folded (1/3)", one lost
    // of three.
    EXPECT_EQ(places->folded.size(), 2u);
    EXPECT_TRUE(places->v1_look_done);
    // One wrong width costs the whole window, since a place with a made-up size would be of no
    // use.
    EXPECT_FALSE(places->settings);
    EXPECT_EQ(places->menus.size(), 1u);
    EXPECT_TRUE(log.starts_with("position.toml fehlerhaft (")) << log;
    // The unreadable line comes first in its own words, then the dropped keys in alphabetical
    // order. The cause in the brackets before them is left open here.
    EXPECT_NE(log.find("); nicht übernommen: \u201Ethis line is broken\u201C, backup_folder, folded (1/3), "
                       "menus./m2, settings\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(read_file(path).substr(0, 8), "x = 100\n") << "the file is not touched";
}

TEST(PlacesLoad, ReaderErrorOfAFileThatParsesIsLogged) {
    TempDir dir;
    const fs::path path = dir / "position.toml";
    // Valid TOML with a wrong type, so the error comes from filling the record and not from the
    // parser. The good key after it must still arrive.
    write_file(path, "v1_offer = 1\nv1_look_done = true\n");
    testing::internal::CaptureStderr();
    const auto places = load_places(path);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(places.has_value());
    EXPECT_TRUE(places->v1_look_done);
    EXPECT_FALSE(places->v1_offer);
    EXPECT_EQ(log, "position.toml fehlerhaft (invalid type: integer `1`, expected a boolean in `v1_offer`); "
                   "nicht übernommen: v1_offer\n");
}

TEST(PlacesLoad, EncodingsAndPlausibility) {
    TempDir dir;
    const fs::path path = dir / "position.toml";
    const std::u16string text = u"feedback_email = \"m\u00FCller@example.org\"\nv1_offer = true\n";
    std::string le = "\xFF\xFE", be;
    for (const char16_t unit : text) {
        // Splits each 16-bit unit into its two bytes, low byte first for one text and high byte
        // first for the other: "f" (0066) becomes 66 00 and 00 66. Only the first text starts with
        // a mark, so the second must be recognized by its content.
        le += static_cast<char>(unit & 0xFF);
        le += static_cast<char>(unit >> 8);
        be += static_cast<char>(unit >> 8);
        be += static_cast<char>(unit & 0xFF);
    }
    for (const auto& [name, bytes] : std::vector<std::pair<const char*, std::string>>{
             {"UTF-16 LE with mark", le},
             {"UTF-16 BE without mark", be},
             {"Windows-1252", "feedback_email = \"m\xFCller@example.org\"\nv1_offer = true\n"},
             {"UTF-8 with mark", "\xEF\xBB\xBF" "feedback_email = \"m\xC3\xBCller@example.org\"\nv1_offer = true\n"},
         }) {
        SCOPED_TRACE(name);
        write_file(path, bytes);
        // All four encodings must give the same record. The single byte FC is not valid UTF-8,
        // which leads to the Windows-1252 reading.
        const auto places = load_places(path);
        ASSERT_TRUE(places.has_value());
        EXPECT_EQ(places->feedback_email, "müller@example.org");
        EXPECT_EQ(places->v1_offer, true);
    }

    // The values sit at the limits or one beyond them. Coordinates reach from -1048576 to 1048576,
    // so 1048577 drops the main position. Sizes reach from 1 to 32768, so menu_size with its 0 and
    // feedback with 40000 go.
    write_file(path,
               "x = 1048577\ny = 0\nfrom_bottom = false\n"
               "menu_size = [0, 600]\n"
               "[settings]\nx = -1048576\ny = 1048576\nwidth = 32768\nheight = 1\nwork = [32769, 1000]\n"
               "[feedback]\nx = 0\ny = 0\nwidth = 40000\nheight = 100\n"
               "[menus.\"/keep\"]\nx = -1048576\ny = 5\nfrom_bottom = true\n"
               "[menus.\"/drop\"]\nx = 0\ny = -1048577\nfrom_bottom = true\n");
    const auto places = load_places(path);
    ASSERT_TRUE(places.has_value());
    EXPECT_FALSE(places->main_position);
    EXPECT_FALSE(places->menu_size);
    // The window lies exactly on the limits and stays; 32769 is one too many for `work`, which is
    // optional and so can go alone.
    EXPECT_EQ(places->settings, (WindowPlace{-1048576, 1048576, 32768, 1, std::nullopt})) << "only work goes";
    EXPECT_FALSE(places->feedback);
    ASSERT_EQ(places->menus.size(), 1u);
    EXPECT_TRUE(places->menus.contains("/keep"));
}

// --- the update cycle ---

struct FileStamp {
    ino_t inode = 0;
    timespec modified{};
    // Replacing a file by renaming a new one over it changes the inode; writing in place changes
    // the time. Comparing both notices either way of writing.
    bool operator==(const FileStamp& o) const {
        return inode == o.inode && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

FileStamp stamp(const fs::path& path) {
    struct stat info {};
    // stat follows links, so the stamp belongs to the target. If it fails, the stamp of zeros is
    // returned after the failure is recorded.
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return {info.st_ino, info.st_mtim};
}

TEST(PlacesUpdate, WritesOnlyWhatChanges) {
    TempDir dir;
    const fs::path path = dir / "sub" / "position.toml";

    // The folder "sub" does not exist yet; an update without a change must succeed without
    // creating it or the file.
    ASSERT_TRUE(update_places_file(path, [](Places&) {}).has_value());
    EXPECT_FALSE(fs::exists(path)) << "an unchanged empty state creates no file";
    // Resetting a field that is already empty leaves the record equal, so this too writes nothing.
    ASSERT_TRUE(update_places_file(path, [](Places& p) { p.menu_size.reset(); }).has_value());
    EXPECT_FALSE(fs::exists(path));

    ASSERT_TRUE(update_places_file(path, [](Places& p) { p.v1_offer = true; }).has_value());
    EXPECT_EQ(read_file(path), "v1_offer = true\n") << "the folder is created";
    const FileStamp before = stamp(path);
    ASSERT_TRUE(update_places_file(path, [](Places& p) { p.v1_offer = true; }).has_value());
    EXPECT_EQ(stamp(path), before) << "setting a field to its value leaves the file alone";

    // Both changes go into one write, and the file shows them in the fixed order of the fields,
    // not in the order they were set.
    ASSERT_TRUE(update_places_file(path, [](Places& p) {
                    p.v1_look_done = true;
                    p.v1_offer = false;
                }).has_value());
    EXPECT_EQ(read_file(path), "v1_offer = false\nv1_look_done = true\n");
}

TEST(PlacesUpdate, UnknownKeysLastUntilTheFirstWrite) {
    TempDir dir;
    const fs::path path = dir / "position.toml";
    write_file(path, "# hand-made\nmein_schluessel = 1\nv1_offer = true\n");
    // The record has no room for comments or unknown keys. Since this change sets the value
    // already there, nothing is written and they survive.
    ASSERT_TRUE(update_places_file(path, [](Places& p) { p.v1_offer = true; }).has_value());
    EXPECT_EQ(read_file(path), "# hand-made\nmein_schluessel = 1\nv1_offer = true\n");
    // A real change writes the file anew from the record, which drops the comment and the unknown
    // key.
    ASSERT_TRUE(update_places_file(path, [](Places& p) { p.feedback_email = "a@b"; }).has_value());
    EXPECT_EQ(read_file(path), "v1_offer = true\nfeedback_email = \"a@b\"\n");
}

TEST(PlacesUpdate, PathsThatAreNotUtf8AreWrittenAsTheirLossyText) {
    TempDir dir;
    const fs::path path = dir / "position.toml";
    ASSERT_TRUE(update_places_file(path, [](Places& p) {
                    // The first two paths have the same lossy text, so the file holds one entry
                    // for them.
                    p.folded = {fs::path("/a\xFE"), fs::path("/a\xFF"), fs::path("/b")};
                    // Also enters the target at the front of link_recent, which is why "/t"
                    // appears twice in the expected text.
                    remember_link_target(p, fs::path("/s\xFF"), "/t");
                }).has_value());
    EXPECT_EQ(read_file(path),
              "folded = [\"/a\uFFFD\", \"/b\"]\nlink_recent = [\"/t\"]\n\n[link_targets]\n\"/s\uFFFD\" = \"/t\"\n");
}

TEST(PlacesUpdate, ReadErrorsAndWriteProtectionEndTheCycle) {
    TempDir dir;
    fs::create_directory(dir / "position.toml");
    // A folder stands where the file should be. The reading fails, and the update must pass that
    // on instead of going on with an empty record.
    EXPECT_FALSE(update_places_file(dir / "position.toml", [](Places& p) { p.v1_offer = true; }).has_value());

    const fs::path path = dir / "locked.toml";
    write_file(path, "v1_offer = true\n");
    ::chmod(path.c_str(), 0444);
    // Renaming a new file over the old one needs write permission for the folder only, so a
    // read-only file would not stop it. The protection shows up here as an error of the update
    // itself, and the content stays.
    const auto result = update_places_file(path, [](Places& p) { p.v1_offer = false; });
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, IoErrorKind::permission_denied);
    EXPECT_EQ(result.error().message, "schreibgeschützt: " + path.string());
    EXPECT_EQ(read_file(path), "v1_offer = true\n");
}

TEST(PlacesUpdate, ThroughARelativeLinkTheTargetIsReplaced) {
    TempDir dir;
    fs::create_directories(dir / "shared");
    fs::create_directories(dir / "config");
    write_file(dir / "shared" / "position.toml", "v1_offer = true\n");
    // The target counts from the folder of the link, "config", and not from the working directory
    // of the process.
    fs::create_symlink("../shared/position.toml", dir / "config" / "position.toml");
    ASSERT_TRUE(update_places_file(dir / "config" / "position.toml", [](Places& p) { p.v1_offer = false; }).has_value());
    // A rename onto the link's own path would turn it into a plain file and leave the shared one
    // outdated; the link must remain and its target change.
    EXPECT_TRUE(fs::is_symlink(dir / "config" / "position.toml"));
    EXPECT_EQ(read_file(dir / "shared" / "position.toml"), "v1_offer = false\n");
}

TEST(PlacesUpdate, QueuedChangesAccumulate) {
    TempDir dir;
    // The places file lies beside the configuration file, under its own fixed name.
    const fs::path path = places_file_path(dir / "config.toml");
    EXPECT_EQ(path, dir / "position.toml");
    queue_places_update(path, [](Places& p) { remember_link_target(p, "/src", "/a"); });
    queue_places_update(path, [](Places& p) { p.menus.emplace("/m", MenuPosition{1, 2, true, true, {}, {}}); });
    // Each queued change works on the result of the one before. "/src" ends with its newer target
    // "/b", while link_recent keeps both targets, newest first, and the menu added in between is
    // still there.
    queue_places_update(path, [](Places& p) { remember_link_target(p, "/src", "/b"); });
    // The queued changes are saved in the background, so the file may be read only after this
    // wait.
    wait_for_all_saves();
    EXPECT_EQ(read_file(path),
              "link_recent = [\"/b\", \"/a\"]\n\n[link_targets]\n\"/src\" = \"/b\"\n\n"
              "[menus.\"/m\"]\nx = 1\ny = 2\nfrom_bottom = true\npoints = true\n");
    const auto result = take_save_result(path);
    // The outer value tells that a save for this path has ended, the inner one that it succeeded.
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->has_value());
}

}  // namespace
}  // namespace kvn
