/*
 * Checks how path texts from the environment and the configuration are expanded, anchored, moved
 * and looked up. Pure text rules run over tables of literal cases, while the portable folder and
 * the stem search work on real files in a temporary folder. Variables are set through scoped
 * objects, so each case depends on the ones alive around it. The two relocation tests share one
 * builder for a filled record, used as input and, freshly built, as the untouched reference. Where
 * the written form matters the native text is compared, because fs::path equality ignores doubled
 * separators.
 */
#include "config/locations.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <toml++/toml.h>

#include "config/config.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using kvn::test::ScopedEnv;
using kvn::test::TempDir;
using kvn::test::write_file;

TEST(ExpandPath, Cases) {
    ScopedEnv home("HOME", "/home/u");
    ScopedEnv a("A_1b", "val");
    ScopedEnv b("B", "bee");
    // Set but empty differs from unset: $LEER/x becomes /x, while $UNSET/x stays as written.
    ScopedEnv empty("LEER", "");
    ScopedEnv unset("UNSET", std::nullopt);
    ScopedEnv dollar("DOLLAR", "$B");
    // The byte 0xff never occurs in UTF-8, so this variable is set but does not hold valid text; a
    // reference to it stays in place as if it were unset.
    ScopedEnv bad("KAPUTT", "\xff");
    // A name that is a digit separates the two forms: a bare $1x stays, while the braces in ${1}x
    // admit the name and give einsx.
    ScopedEnv digit("1", "eins");
    // A bare name runs as far as letters, digits and underscores go: $A_1bx asks for A_1bx, which
    // is not set here, and stays, while ${A_1b}x gives valx. A tilde counts only when it is the
    // whole first component, so ~x, ~user/a and a/~/b stay.
    const std::pair<std::string, std::string> cases[] = {
        {"~", "/home/u"},
        {"~/", "/home/u/"},
        {"~/a/b", "/home/u/a/b"},
        {"~x", "~x"},
        {"~user/a", "~user/a"},
        {"a/~/b", "a/~/b"},
        {"$A_1b/c", "val/c"},
        {"$HOME/x", "/home/u/x"},
        {"${HOME}/x", "/home/u/x"},
        {"${A_1b}x", "valx"},
        {"$A_1bx", "$A_1bx"},
        {"a$B$B", "abeebee"},
        {"~/a/$B", "/home/u/a/bee"},
        {"$LEER/x", "/x"},
        {"$1x", "$1x"},
        {"${1}x", "einsx"},
        {"$", "$"},
        {"x$", "x$"},
        {"${}", "${}"},
        {"${A_1b", "${A_1b"},
        {"$UNSET/x", "$UNSET/x"},
        {"${UNSET}/x", "${UNSET}/x"},
        {"$Ä", "$Ä"},
        {"$DOLLAR/x", "$B/x"},  // an inserted value is not scanned again
        {"$KAPUTT/x", "$KAPUTT/x"},
        {"${A=1}", "${A=1}"},
        {"\xff/$B", "\xff/$B"},  // not UTF-8: unchanged
        {"", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(expand_path(text).native(), expected) << text;
}

TEST(ExpandPath, HomeEmptyOrUnset) {
    {
        // An empty HOME is used as it is: ~/a loses its tilde and becomes /a, and ~ alone becomes
        // an empty path.
        ScopedEnv home("HOME", "");
        EXPECT_EQ(expand_path("~/a").native(), "/a");
        EXPECT_EQ(expand_path("~").native(), "");
    }
    // Without HOME the tilde stays in the text; no other source for the home folder is tried here.
    ScopedEnv home("HOME", std::nullopt);
    EXPECT_EQ(expand_path("~/a").native(), "~/a");
}

// Plays an account without a home folder, so that the last fallback, a bare config.toml, can be
// reached.
std::optional<fs::path> no_account() { return std::nullopt; }
// The name /konto occurs in no other source, so finding it in a result proves that the account was
// asked.
std::optional<fs::path> account() { return fs::path("/konto"); }

TEST(ConfigFilePath, Sources) {
    // The order is portable folder, absolute XDG folder, HOME, account. The XDG folder needs a
    // known home as well: /x with neither HOME nor account gives plain config.toml, while /x with
    // an account gives the file below /x.
    const struct {
        std::optional<fs::path> portable;
        // nullopt stands for an unset variable and an empty text for one set to nothing; neither
        // may be used as a folder.
        std::optional<std::string_view> home, xdg;
        std::optional<fs::path> (*account)();
        const char* expected;
    } cases[] = {
        {fs::path("/opt/k"), "/h", "/x", account, "/opt/k/config.toml"},
        {std::nullopt, "/h", std::nullopt, account, "/h/.config/korvelin/config.toml"},
        {std::nullopt, "/h", "/x", account, "/x/korvelin/config.toml"},
        {std::nullopt, "/h", "conf", account, "/h/.config/korvelin/config.toml"},
        {std::nullopt, "/h", "", account, "/h/.config/korvelin/config.toml"},
        {std::nullopt, "", std::nullopt, account, "/konto/.config/korvelin/config.toml"},
        {std::nullopt, std::nullopt, "/x", account, "/x/korvelin/config.toml"},
        {std::nullopt, std::nullopt, "/x", no_account, "config.toml"},
        {std::nullopt, "", std::nullopt, no_account, "config.toml"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(config_file_path_from({c.portable, c.home, c.xdg, c.account}).native(), c.expected)
            << c.expected;
    }
}

TEST(ConfigFilePath, ReadsTheEnvironment) {
    ScopedEnv home("HOME", "/h");
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/x");
        EXPECT_EQ(config_file_path().native(), "/x/korvelin/config.toml");
    }
    // A relative folder would depend on the working folder, so HOME decides instead.
    ScopedEnv xdg("XDG_CONFIG_HOME", "conf");
    EXPECT_EQ(config_file_path().native(), "/h/.config/korvelin/config.toml");
}

// The portable file is honoured only from a place that nobody but the user or root can
// change; a folder named config.toml counts as well.
TEST(PortableConfig, OnlyFromAPrivatePlace) {
    TempDir dir;
    // Builds the acceptable starting point, a 0755 folder with a program file in it, from which
    // each check below departs. The mode is set explicitly because create_directories is subject
    // to the umask.
    auto fresh = [&](const std::string& name) {
        fs::path folder = dir / name;
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms(0755));
        write_file(folder / "korvelin", "");
        return folder;
    };
    // The lookup takes the program file's path and judges the folder around it.
    auto portable = [](const fs::path& folder) { return portable_config_folder_for(folder / "korvelin"); };

    fs::path plain = fresh("plain");
    // A private folder alone is not enough; config.toml has to exist in it.
    EXPECT_FALSE(portable(plain));
    write_file(plain / "config.toml", "");
    // Others may read the file, just not write it. The mode is set explicitly because a umask of
    // 002 could leave 0664, which is the refused case further down.
    fs::permissions(plain / "config.toml", fs::perms(0644));
    EXPECT_EQ(portable(plain), plain);

    fs::path as_folder = fresh("as_folder");
    fs::create_directory(as_folder / "config.toml");
    fs::permissions(as_folder / "config.toml", fs::perms(0700));
    EXPECT_EQ(portable(as_folder), as_folder);

    fs::path group_writable = fresh("group_writable");
    write_file(group_writable / "config.toml", "");
    // Differs from the accepted 0644 only in the group's write bit.
    fs::permissions(group_writable / "config.toml", fs::perms(0664));
    EXPECT_FALSE(portable(group_writable));

    fs::path open_folder = fresh("open_folder");
    write_file(open_folder / "config.toml", "");
    fs::permissions(open_folder / "config.toml", fs::perms(0600));
    // The file itself is private, but in a folder open to everybody it could be renamed away and
    // replaced, so the folder's mode has to count too.
    fs::permissions(open_folder, fs::perms(0777));
    EXPECT_FALSE(portable(open_folder));

    // Through a link, the folder that holds the real file counts too.
    fs::path shared = fresh("shared");
    fs::permissions(shared, fs::perms(0777));
    write_file(shared / "real.toml", "");
    fs::permissions(shared / "real.toml", fs::perms(0644));
    fs::path linked = fresh("linked");
    // The link's own folder is 0755 and the target 0644, so only the mode of shared can cause the
    // refusal. Changing that mode alone then has to make the same link acceptable.
    fs::create_symlink(shared / "real.toml", linked / "config.toml");
    EXPECT_FALSE(portable(linked));
    fs::permissions(shared, fs::perms(0755));
    // The answer is the folder that holds the link, not the one with the real file.
    EXPECT_EQ(portable(linked), linked);

    fs::path dangling = fresh("dangling");
    // The name exists but leads nowhere, so finding the directory entry is not enough.
    fs::create_symlink(dir / "nowhere", dangling / "config.toml");
    EXPECT_FALSE(portable(dangling));

    EXPECT_FALSE(portable_config_folder_for("korvelin"));  // no parent folder
}

TEST(PortableConfig, ForeignOwnerIsIgnored) {
    TempDir dir;
    write_file(dir / "korvelin", "");
    write_file(dir / "config.toml", "");
    // Neither group nor others can write the file, so ownership alone has to cause the refusal
    // below.
    fs::permissions(dir / "config.toml", fs::perms(0644));
    if (::chown((dir / "config.toml").c_str(), 54321, 54321) != 0) GTEST_SKIP() << "needs root to hand a file away";
    EXPECT_FALSE(portable_config_folder_for(dir / "korvelin"));
}

TEST(RelocatePath, Cases) {
    ScopedEnv home("HOME", "/home/u");
    // M is used in two ways: as the written prefix of $M/Alt/x, and as a trap in the new name
    // Kasse $M, which would read back as Kasse /home/u/Menüs.
    ScopedEnv menus("M", "/home/u/Menüs");
    // Holds the whole old folder, so $ALT/Sub has no written step that could be renamed.
    ScopedEnv alt("ALT", "/home/u/Menüs/Alt");
    // Relative stored paths are taken from this folder: Menüs/Alt/Sub means /cfg/Menüs/Alt/Sub.
    const fs::path a = "/cfg";
    // Paths are compared step by step, not as text, so /home/u/Menüs/Altx is not below
    // /home/u/Menüs/Alt. For $M/Alt/x the prefix $M/Alt names the old folder; its parent stays the
    // same, so only the step Alt is replaced and $M/Neu/x comes out.
    const struct {
        const char* stored;
        const char* old_folder;
        const char* new_folder;
        // Whether ~ and variables in the stored text are expanded. With false, ~/x/a.txt lies in
        // /cfg/~/x: renaming that folder gives ~/y/a.txt, while renaming /home/u/x leaves the text
        // alone.
        bool expand;
        const char* expected;  // nullptr: unchanged
    } cases[] = {
        // renamed in place: the written form stays
        {"Menüs/Alt/Sub", "/cfg/Menüs/Alt", "/cfg/Menüs/Neu", true, "Menüs/Neu/Sub"},
        {"~/Menüs/Alt/Sub", "/home/u/Menüs/Alt", "/home/u/Menüs/Neu", true, "~/Menüs/Neu/Sub"},
        {"$M/Alt/x", "/home/u/Menüs/Alt", "/home/u/Menüs/Neu", true, "$M/Neu/x"},
        {"/home/u/Menüs/Alt", "/home/u/Menüs/Alt", "/home/u/Menüs/Neu", true, "/home/u/Menüs/Neu"},
        {"/home/u//Menüs/Alt/", "/home/u/Menüs/Alt/", "/home/u/Menüs/Neu", true, "/home/u/Menüs/Neu"},
        // the renamed step comes from a variable: the new place is written out
        {"$ALT/Sub", "/home/u/Menüs/Alt", "/home/u/Menüs/Neu", true, "/home/u/Menüs/Neu/Sub"},
        // moved to another parent: the new place, never the old parent with the new name
        {"~/Menüs/Alt/Sub", "/home/u/Menüs/Alt", "/data/Neu", true, "/data/Neu/Sub"},
        {"Menüs/Alt/Sub", "/cfg/Menüs/Alt", "/cfg/Archiv/Alt", true, "Archiv/Alt/Sub"},
        {"Menüs/Alt/Sub", "/cfg/Menüs/Alt", "/anders/Alt", true, "/anders/Alt/Sub"},
        {"/a", "/", "/x", true, "/x/a"},
        // a new name read as a set variable would name another place: the old text stays
        {"/home/u/Menüs/Alt", "/home/u/Menüs/Alt", "/home/u/Menüs/Kasse $M", true, nullptr},
        {"~/Menüs/Alt/Sub", "/home/u/Menüs/Alt", "/home/u/Menüs/Kasse $M", true, nullptr},
        {"Menüs/Alt/Sub", "/cfg/Menüs/Alt", "/cfg/Archiv ${M}/Alt", true, nullptr},
        {"/home/u/Menüs/Alt", "/home/u/Menüs/Alt", "/home/u/Menüs/Kasse $KVN_NEVER_SET", true,
         "/home/u/Menüs/Kasse $KVN_NEVER_SET"},
        {"/home/u/Menüs/Alt/a.txt", "/home/u/Menüs/Alt", "/home/u/Menüs/Kasse $M", false,
         "/home/u/Menüs/Kasse $M/a.txt"},
        // outside the old folder
        {"/other/x", "/home/u/Menüs/Alt", "/home/u/Menüs/Neu", true, nullptr},
        {"/home/u/Menüs/Altx", "/home/u/Menüs/Alt", "/home/u/Menüs/Neu", true, nullptr},
        {"~/Menüs/Alt", "/cfg/~/Menüs/Alt", "/cfg/~/Menüs/Neu", true, nullptr},
        // without expansion (entry overrides)
        {"~/x/a.txt", "/cfg/~/x", "/cfg/~/y", false, "~/y/a.txt"},
        {"~/x/a.txt", "/home/u/x", "/home/u/y", false, nullptr},
        {"/home/u/Menüs/Alt/a.txt", "/home/u/Menüs/Alt", "/home/u/Menüs/Neu", false,
         "/home/u/Menüs/Neu/a.txt"},
        {"Menüs/Alt", "/cfg/Menüs/Alt", "/cfg/Menüs/Neu", false, "Menüs/Neu"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, because relocate_path writes its result into this argument.
        fs::path stored = c.stored;
        bool changed = relocate_path(a, c.old_folder, c.new_folder, stored, c.expand);
        // The answer and the text are checked separately: a change must be reported, and a false
        // answer must leave the text exactly as it was.
        EXPECT_EQ(changed, c.expected != nullptr) << c.stored << " in " << c.old_folder;
        EXPECT_EQ(stored.native(), c.expected ? c.expected : c.stored) << c.stored << " in " << c.old_folder;
    }
}

TEST(RelocatePath, PrefixNamesFolder) {
    ScopedEnv home("HOME", "/home/u");
    // Splitting drops the doubled separator, the dot in the middle and the trailing slash. A
    // leading dot is kept, and the root of an absolute path is a step of its own.
    const auto steps = path_steps("~/Menüs//Alt/./Sub/");
    ASSERT_EQ(steps, (std::vector<fs::path>{"~", "Menüs", "Alt", "Sub"}));
    EXPECT_EQ(path_steps("/a/b"), (std::vector<fs::path>{"/", "a", "b"}));
    EXPECT_EQ(path_steps("./a"), (std::vector<fs::path>{".", "a"}));
    // The last argument counts the leading steps that form the prefix. Two give ~/Menüs, which is
    // too short; three give /home/u/Menüs/Alt, exactly the old folder.
    EXPECT_FALSE(prefix_names_folder("/cfg", "/home/u/Menüs/Alt", steps, 2));
    EXPECT_TRUE(prefix_names_folder("/cfg", "/home/u/Menüs/Alt", steps, 3));
    // There are only four steps; a larger count has to answer false instead of reading past the
    // end.
    EXPECT_FALSE(prefix_names_folder("/cfg", "/home/u/Menüs/Alt", steps, 5));
}

// Mixes the written forms: tilde, variable, absolute and relative. The tilde and variable forms
// lead below /home/u/Menüs only while the caller has set HOME and MENUS.
Config config_with_every_path() {
    Config config;
    config.root = "~/Menüs/Alt";
    config.extra_paths.emplace_back().path = "Menüs/Alt/extra";
    OtherRoot other;
    other.path = "/home/u/Menüs/Alt/menu";
    other.icon_file = "/home/u/Menüs/Alt/icon.png";
    // Lives in the menu's settings table under a key, unlike the typed background_image of the
    // record itself. Relocation leaves it alone, whereas resolve_config_paths expands it.
    other.settings.table().insert("background_image", "~/Menüs/Alt/bild.png");
    config.other_roots.push_back(other);
    FolderFilter rule;
    rule.path = "$MENUS/Alt";
    config.folder_filter.push_back(rule);
    config.background_image = "/home/u/Menüs/Alt/bild.png";
    EntryOverride entry;
    entry.path = "/home/u/Menüs/Alt/a.txt";
    entry.icon = "/home/u/Menüs/Alt/a.png";
    config.entry_override.push_back(entry);
    return config;
}

TEST(RelocateConfigPaths, MovesEveryGroupAndReportsIt) {
    ScopedEnv home("HOME", "/home/u");
    ScopedEnv menus("MENUS", "/home/u/Menüs");
    Config config = config_with_every_path();
    // Changes the record in place and returns flags for the groups it touched. The second argument
    // is the configuration folder, against which relative texts are read.
    auto moved = relocate_config_paths(config, "/home/u/.config/korvelin", "/home/u/Menüs/Alt",
                                       "/home/u/Menüs/Neu");
    EXPECT_TRUE(moved.others_moved);
    EXPECT_TRUE(moved.overrides_moved);
    EXPECT_TRUE(moved.rules_moved);
    EXPECT_EQ(config.root.native(), "~/Menüs/Neu");
    EXPECT_EQ(config.extra_paths[0].path.native(), "Menüs/Alt/extra");  // relative to /home/u/.config/korvelin
    EXPECT_EQ(config.other_roots[0].path.native(), "/home/u/Menüs/Neu/menu");
    EXPECT_EQ(config.other_roots[0].icon_file->native(), "/home/u/Menüs/Neu/icon.png");
    EXPECT_EQ(config.folder_filter[0].path.native(), "$MENUS/Neu");
    EXPECT_EQ(config.background_image->native(), "/home/u/Menüs/Neu/bild.png");
    EXPECT_EQ(config.entry_override[0].path.native(), "/home/u/Menüs/Neu/a.txt");
    EXPECT_EQ(config.entry_override[0].icon->native(), "/home/u/Menüs/Neu/a.png");
    // The menu's own background picture is not moved.
    EXPECT_EQ(config.other_roots[0].settings.table()["background_image"].value_or(std::string()),
              "~/Menüs/Alt/bild.png");
}

TEST(RelocateConfigPaths, OutsideTheOldFolderNothingChanges) {
    ScopedEnv home("HOME", "/home/u");
    ScopedEnv menus("MENUS", "/home/u/Menüs");
    Config config = config_with_every_path();
    auto moved = relocate_config_paths(config, "/cfg", "/woanders/Alt", "/woanders/Neu");
    EXPECT_FALSE(moved.others_moved);
    EXPECT_FALSE(moved.overrides_moved);
    EXPECT_FALSE(moved.rules_moved);
    // The reference is built anew because the first record was handed over for changing.
    EXPECT_TRUE(config_eq(config, config_with_every_path()));

    // Only entry overrides below the old folder: only their flag.
    Config only_entry;
    // A root outside the old folder stays out of play, so that the override alone can set a flag.
    only_entry.root = "/elsewhere";
    only_entry.entry_override.emplace_back().path = "/home/u/Menüs/Alt/a.txt";
    moved = relocate_config_paths(only_entry, "/cfg", "/home/u/Menüs/Alt", "/home/u/Menüs/Neu");
    EXPECT_TRUE(moved.overrides_moved);
    EXPECT_FALSE(moved.others_moved);
    EXPECT_FALSE(moved.rules_moved);

    // A folder rule below it moves with the other paths and says so.
    Config only_rule;
    only_rule.root = "/elsewhere";
    // One rule sets two flags: rules_moved for the rules themselves and others_moved for the paths
    // outside the entry overrides.
    only_rule.folder_filter.emplace_back().path = "/home/u/Menüs/Alt/Akten";
    moved = relocate_config_paths(only_rule, "/cfg", "/home/u/Menüs/Alt", "/home/u/Menüs/Neu");
    EXPECT_TRUE(moved.rules_moved);
    EXPECT_TRUE(moved.others_moved);
    EXPECT_FALSE(moved.overrides_moved);
}

TEST(ResolveConfigPaths, ExpandsAndAnchors) {
    ScopedEnv home("HOME", "/home/u");
    ScopedEnv menus("MENUS", "/home/u/Menüs");
    Config config;
    config.extra_paths.emplace_back().path = "relativ";
    OtherRoot other;
    other.path = "~/m";
    other.settings.table().insert("background_image", "~/bild.png");
    // A key that holds no path has to pass through unchanged beside one that is expanded.
    other.settings.table().insert("sort", "name");
    config.other_roots.push_back(other);
    OtherRoot with_number;
    with_number.path = "/abs";
    // A number where a text is expected has to survive as the number 5, neither failing nor
    // becoming a path.
    with_number.settings.table().insert("background_image", 5);
    config.other_roots.push_back(with_number);
    config.folder_filter.emplace_back().path = "$MENUS/x";
    config.background_image = "hintergrund.png";
    EntryOverride entry;
    entry.path = "~/x";
    entry.icon = "$MENUS/i.png";
    config.entry_override.push_back(entry);

    const Config r = resolve_config_paths(config, "/cfg");
    EXPECT_EQ(r.root.native(), "/cfg");  // empty root: the configuration folder
    EXPECT_EQ(r.extra_paths[0].path.native(), "/cfg/relativ");
    EXPECT_EQ(r.other_roots[0].path.native(), "/home/u/m");
    // An icon that was not given stays absent; it is not anchored to /cfg the way the empty root
    // is.
    EXPECT_FALSE(r.other_roots[0].icon_file);
    EXPECT_EQ(r.other_roots[0].settings.table()["background_image"].value_or(std::string()),
              "/home/u/bild.png");
    EXPECT_EQ(r.other_roots[0].settings.table()["sort"].value_or(std::string()), "name");
    EXPECT_EQ(r.other_roots[1].path.native(), "/abs");
    EXPECT_EQ(r.other_roots[1].settings.table()["background_image"].value_or(0), 5);
    EXPECT_EQ(r.folder_filter[0].path.native(), "/home/u/Menüs/x");
    EXPECT_EQ(r.background_image->native(), "/cfg/hintergrund.png");
    EXPECT_EQ(r.entry_override[0].path.native(), "/cfg/~/x");  // never expanded
    // MENUS is set, yet the icon of an override keeps the name literally, as its path keeps the
    // tilde.
    EXPECT_EQ(r.entry_override[0].icon->native(), "/cfg/$MENUS/i.png");
    // The stored record keeps its texts.
    EXPECT_EQ(config.other_roots[0].path.native(), "~/m");
    EXPECT_EQ(config.other_roots[0].settings.table()["background_image"].value_or(std::string()), "~/bild.png");
}

TEST(FindFileByStem, Cases) {
    TempDir dir;
    const fs::path f = dir.path();
    // This and the next two entries are near misses for the stem hintergrund: no extension, a
    // capital letter, a folder. None may be found until hintergrund.png exists.
    write_file(f / "hintergrund", "");
    write_file(f / "Hintergrund.png", "");
    fs::create_directory(f / "hintergrund.d");
    write_file(f / ".app-symbol", "");
    write_file(f / "bild.tar.gz", "");
    EXPECT_FALSE(find_file_by_stem(f, "hintergrund"));
    // For fs::path a leading dot starts no extension, so this name is all stem and is passed over
    // like the other file without an extension.
    EXPECT_FALSE(find_file_by_stem(f, ".app-symbol"));
    // Only the last extension is cut off: bild.tar.gz has the stem bild.tar, not bild.
    EXPECT_FALSE(find_file_by_stem(f, "bild"));
    EXPECT_EQ(find_file_by_stem(f, "bild.tar"), f / "bild.tar.gz");

    write_file(f / "hintergrund.png", "");
    EXPECT_EQ(find_file_by_stem(f, "hintergrund"), f / "hintergrund.png");

    write_file(dir / "ziel.svg", "");
    fs::create_symlink(f / "ziel.svg", f / "app-symbol.svg");  // a link to a file counts
    EXPECT_EQ(find_file_by_stem(f, "app-symbol"), f / "app-symbol.svg");
    fs::create_symlink(f / "fehlt.svg", f / "weg.svg");
    EXPECT_FALSE(find_file_by_stem(f, "weg"));

    // A missing folder gives an empty answer, not an exception.
    EXPECT_FALSE(find_file_by_stem(f / "gibt-es-nicht", "hintergrund"));
}

TEST(FindOrAddFolderRecord, ComparesByComponents) {
    std::vector<RuleFolder> rows;
    rows.push_back(RuleFolder{1, std::nullopt, "/m/x", {3}, true});
    // The reference points into the vector, so a later call that adds a record may invalidate it.
    // Its last use below comes before /a/c is added.
    RuleFolder& first = find_or_add_folder_record(rows, "/a/b/");
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_FALSE(first.other_root);
    EXPECT_FALSE(first.folder_filter);
    // The new record keeps the path as given; the trailing slash is ignored only when comparing.
    EXPECT_EQ(first.path.native(), "/a/b/");
    EXPECT_TRUE(first.entry_overrides.empty());
    EXPECT_FALSE(first.custom_order);
    first.folder_filter = 2;
    // fs::path equality would tell /a/b/ from /a/b, since the trailing slash adds an empty last
    // component. Reading back the 2 shows that the same record was found.
    EXPECT_EQ(find_or_add_folder_record(rows, "/a/b").folder_filter, 2u);
    EXPECT_EQ(find_or_add_folder_record(rows, "/a//b").folder_filter, 2u);
    EXPECT_EQ(find_or_add_folder_record(rows, "/m/x").entry_overrides, std::vector<std::size_t>{3});
    EXPECT_EQ(rows.size(), 2u);
    find_or_add_folder_record(rows, "/a/c");
    EXPECT_EQ(rows.size(), 3u);
}

}  // namespace
}  // namespace kvn
