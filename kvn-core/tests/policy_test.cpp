/*
 * Follows a system policy through its whole path: read_policy_file turns TOML text into a table of
 * pinned keys, apply_policy lays that table over a Config, and apply_menu_settings must respect it
 * for a single menu. Before a save, drop_policy_overrides takes the pinned keys back out, using a
 * reference Config loaded without the policy. Several tests compare the log text exactly, so the
 * wording of those messages is part of what is checked.
 */
#include "config/policy.h"

#include "config/config_load.h"
#include "config/config_save.h"
#include "config/menu_settings.h"

#include <gtest/gtest.h>

#include <limits>

#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::TempDir;
using test::logged;
using test::write_file;

// The root and the glass style are values the user chose. The policies below pin "classic", so a
// glass style in a result shows that the user's value is back or was never replaced.
Config user_config() {
    Config config = config_default_values();
    config.root = "/home/anna/Schreibtisch";
    config.menu_style = MenuStyle::glass;
    return config;
}

// Writes the mark FF FE, then each character as a low byte followed by a zero byte, so "m" becomes
// 6D 00. This holds for ASCII only: a multi-byte UTF-8 character would be widened byte by byte
// into wrong characters.
std::string utf16le_with_mark(std::string_view ascii) {
    std::string out = "\xFF\xFE";
    for (const char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

TEST(Policy, TheProgramReadsTheSystemFile) {
    EXPECT_EQ(system_policy_path(), fs::path("/etc/korvelin/policy.toml"));
}

TEST(Policy, ReadingTheFile) {
    struct Case {
        const char* name;
        std::string bytes;  // nothing written when empty and `missing` is set
        bool missing;
        toml::table expected;
        // The whole log output, compared exactly; empty means the read must stay silent.
        std::string log;
    };
    // Errors cost only the line or key they sit in: "size_percent == 3" is dropped while the lines
    // before and after it stay. A root_name without a title_mode adds title_mode = "custom", but a
    // title_mode given in the file wins. An unknown key is kept in the table without a message.
    const std::vector<Case> cases = {
        {"no file", "", true, {}, ""},
        {"empty file", "", false, {}, ""},
        {"plain", "menu_style = \"classic\"\nsettings_locked = true\n", false,
         toml::table{{"menu_style", "classic"}, {"settings_locked", true}}, ""},
        {"root_name pins the custom title", "root_name = \"Firma\"\n", false,
         toml::table{{"root_name", "Firma"}, {"title_mode", "custom"}}, ""},
        {"own title mode kept", "root_name = \"Firma\"\ntitle_mode = \"folder\"\n", false,
         toml::table{{"root_name", "Firma"}, {"title_mode", "folder"}}, ""},
        {"broken line dropped", "menu_style = \"classic\"\nsize_percent == 3\nsort = \"date\"\n", false,
         toml::table{{"menu_style", "classic"}, {"sort", "date"}},
         "Richtlinie: nicht übernommen: \u201Esize_percent == 3\u201C\n"},
        {"value that does not fit", "size_percent = \"gross\"\nappearance = \"dark\"\n", false,
         toml::table{{"appearance", "dark"}}, "Richtlinie: nicht übernommen: size_percent\n"},
        {"unknown key passes and changes nothing", "neuer_schalter = 1\n", false,
         toml::table{{"neuer_schalter", 1}}, ""},
        {"UTF-8 mark", "\xEF\xBB\xBFmenu_style = \"classic\"\n", false, toml::table{{"menu_style", "classic"}}, ""},
        {"UTF-16 with mark", utf16le_with_mark("menu_style = \"classic\"\n"), false,
         toml::table{{"menu_style", "classic"}}, ""},
    };
    for (const Case& test : cases) {
        // A fresh folder for each case, so the "no file" case can't find a file left by another.
        TempDir dir;
        const fs::path path = dir / "policy.toml";
        if (!test.missing) write_file(path, test.bytes);
        Policy policy;
        const std::string log = logged([&] { policy = read_policy_file(path); });
        EXPECT_EQ(policy, test.expected) << test.name << "\n" << policy;
        EXPECT_EQ(log, test.log) << test.name;
    }
}

TEST(Policy, UnreadableFileIsLoggedAndIgnored) {
    TempDir dir;
    const fs::path path = dir / "policy.toml";
    // A directory at the path exists but can't be read as a file, which gives a read error without
    // depending on permissions.
    fs::create_directory(path);
    // Starts with an entry, so the empty table below must come from the read and not from the
    // initial value.
    Policy policy{{"x", 1}};
    const std::string log = logged([&] { policy = read_policy_file(path); });
    EXPECT_TRUE(policy.empty());
    EXPECT_EQ(log, "Richtlinie nicht lesbar (Is a directory): " + path.string() + "\n");
}

TEST(Policy, PinnedValuesOverrideTheUsersAndAreClamped) {
    Config config = user_config();
    // Not pinned below, so it must come through apply_policy unchanged, like the root.
    config.scale_factor = 2.0f;
    OtherRoot own;
    own.path = "/daten/eigenes";
    own.settings = MenuSettings(toml::table{{"size_percent", 120}});
    config.other_roots.push_back(own);

    // size_percent is far out of range on purpose: 1000 must end up as 250, which shows that
    // pinned values pass through the same kind of limit as a setting. The pinned other_roots
    // replaces the whole list and isn't merged with it.
    const Policy policy{{"menu_style", "classic"},
                        {"size_percent", 1000},
                        {"other_roots", toml::array{"/firma/vorlagen"}}};
    apply_policy(policy, config);
    EXPECT_EQ(config.menu_style, MenuStyle::classic);
    EXPECT_EQ(config.size_percent, 250u);
    ASSERT_EQ(config.other_roots.size(), 1u);  // the user's menus and their tables are gone
    EXPECT_EQ(config.other_roots[0].path, "/firma/vorlagen");
    EXPECT_TRUE(config.other_roots[0].settings.empty());
    EXPECT_EQ(config.root, "/home/anna/Schreibtisch");
    EXPECT_EQ(config.scale_factor, 2.0f);

    // An empty policy must leave the record equal to a fresh one.
    Config untouched = user_config();
    apply_policy(Policy{}, untouched);
    EXPECT_TRUE(config_eq(untouched, user_config()));
}

TEST(Policy, RecordThatCannotBecomeATableStaysAsItIs) {
    Config config = user_config();
    // TOML integers are signed 64-bit, so the largest unsigned value has no place in a table and
    // the conversion fails.
    config.preload_max_entries = std::numeric_limits<std::uint64_t>::max();
    const Config before = config;
    // The failure leaves the record whole: even menu_style, which would fit, keeps the user's
    // value.
    std::string log = logged([&] { apply_policy(Policy{{"menu_style", "classic"}}, config); });
    EXPECT_TRUE(config_eq(config, before));
    EXPECT_EQ(log, "Richtlinie nicht angewandt: u64 value was too large\n");

    Config to_save = config;
    log = logged([&] { drop_policy_overrides(Policy{{"menu_style", "classic"}}, to_save, config); });
    EXPECT_TRUE(config_eq(to_save, before));
    EXPECT_EQ(log, "Eigene Werte der Richtlinien-Einstellungen nicht übernommen: u64 value was too large\n");
}

TEST(Policy, PathsThatAreNotUtf8SurviveBothWays) {
    Config config = user_config();
    // The bytes FC and DF are not valid UTF-8 here, while TOML text must be. The root has to keep
    // its exact bytes although other keys of the same record are overridden.
    config.root = fs::path("/home/anna/Gr\xFC\xDF");
    apply_policy(Policy{{"menu_style", "classic"}}, config);
    EXPECT_EQ(config.root.native(), "/home/anna/Gr\xFC\xDF");

    const Config reference = user_config();
    Config to_save = config;
    // Only menu_style is pinned, so only it comes from the reference. The root stays that of
    // to_save, although the reference has a different one.
    drop_policy_overrides(Policy{{"menu_style", "classic"}}, to_save, reference);
    EXPECT_EQ(to_save.menu_style, MenuStyle::glass);
    EXPECT_EQ(to_save.root.native(), "/home/anna/Gr\xFC\xDF");
}

TEST(Policy, AMenuNeverOverridesAPinnedKey) {
    Config config = user_config();
    OtherRoot menu;
    menu.path = "/daten/menü";
    // One key the policy pins and one it leaves free: the first must be ignored, the second must
    // take effect.
    menu.settings = MenuSettings(toml::table{{"menu_style", "retro"}, {"corner_radius_percent", 40}});
    config.other_roots.push_back(menu);
    const Policy policy{{"menu_style", "classic"}};
    apply_policy(policy, config);
    std::optional<Config> effective;
    // Index 0 is the menu added above. Ignoring its pinned key is normal and must not be logged.
    const std::string log = logged([&] { effective = apply_menu_settings(config, 0, policy); });
    ASSERT_TRUE(effective.has_value());
    EXPECT_EQ(effective->menu_style, MenuStyle::classic);
    EXPECT_EQ(effective->corner_radius_percent, 40u);
    EXPECT_EQ(log, "");
}

// The way the settings window saves: the record shown carries the policy; before writing,
// the pinned keys get the user's own values back, so the policy never reaches the file.
TEST(Policy, PinnedValuesNeverReachTheUsersFile) {
    TempDir dir;
    const fs::path config_path = dir / "korvelin/config.toml";
    const fs::path policy_path = dir / "policy.toml";
    Config user = user_config();
    ASSERT_TRUE(save_config(user, config_path));
    write_file(policy_path, "menu_style = \"classic\"\ntitle_mode = \"path\"\nsettings_locked = true\n");

    auto reference = load_config(config_path);
    ASSERT_TRUE(reference.has_value());
    const Policy policy = read_policy_file(policy_path);
    // The policy goes onto a copy; the reference must stay free of it, because
    // drop_policy_overrides takes the user's values from there.
    Config shown = *reference;
    apply_policy(policy, shown);
    ASSERT_EQ(shown.menu_style, MenuStyle::classic);
    ASSERT_EQ(shown.title_mode, TitleMode::path);

    shown.icon_size_percent = 130;  // the user's change
    drop_policy_overrides(policy, shown, *reference);
    ASSERT_TRUE(save_config(shown, config_path));

    const std::string text = read_file(config_path);
    EXPECT_NE(text.find("menu_style = \"glass\"\n"), std::string::npos);
    EXPECT_NE(text.find("icon_size_percent = 130\n"), std::string::npos);
    EXPECT_NE(text.find("settings_locked = false\n"), std::string::npos);
    // The user never set title_mode, so the saved file must not mention it at all, neither with
    // the pinned "path" nor with another value.
    EXPECT_EQ(text.find("title_mode"), std::string::npos);
    EXPECT_EQ(text.find("\"classic\""), std::string::npos);
}

}  // namespace
}  // namespace kvn
