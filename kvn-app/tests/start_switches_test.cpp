/*
 * Tests the command line of a start from the raw arguments to the request handed to a running
 * instance. The first tests only check and parse text: which arguments are named as ignored, how a
 * request is written, and which rule picks it. The fixture tests then run apply_start_switches,
 * which changes the StartInfo and the Config and may save the settings file, so they compare the
 * log, the values in memory and the file on disk. choose_instance_request reads fields that
 * apply_start_switches fills, so the switches have to be applied first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config_load.h"
#include "config/config_save.h"
#include "run/instance_request.h"
#include "start/start_switches.h"
#include "app_test_support.h"
#include "test_support.h"

namespace kvn {
namespace {

using test::with_path;

namespace fs = std::filesystem;
using Kind = InstanceRequest::Kind;

// Puts the program name in front, as in a real argument list, so the arguments under test begin at
// index 1.
std::vector<std::string> command(std::initializer_list<std::string> rest) {
    std::vector<std::string> args{"korvelin"};
    args.insert(args.end(), rest);
    return args;
}

TEST(StartSwitches, AMissingOrUnreadableValueCountsAsAbsentAndIsNamed) {
    // A switch whose value is missing is named alone; one whose value does not read is named
    // together with that value. So "--task --menu /x" names only --task, while "--task Quit" names
    // both words.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> ignored;
    };
    const auto named = [](std::string_view arg) { return "Argument ignoriert: \"" + std::string(arg) + "\""; };
    // Numbers must read completely and fit their range: 2147483648 is one more than a signed
    // 32-bit integer holds, and "3x" has a character left over. A page may be negative, a key gap
    // may not. --update-watch= needs both its own value and the argument after it, while
    // --foreign-area passes with or without one.
    const Case cases[] = {
        {command({}), {}},
        {command({"--settings", "--open", "--installed", "--restarted", "--contrast", "--demo"}), {}},
        {command({"--set-root", "/tmp", "--task", "menu:2", "--menu", "/x"}), {}},
        {command({"--keys", "Down Wait Enter", "--key-gap", "+250", "--shots", "100,5000", "--snapshot", "m.png"}), {}},
        {command({"--page", "-3", "--row", "extra_paths", "--config", "/c.toml", "--outside-of", "App"}), {}},
        {command({"--update-crash=Signal 11", "--update-blocked=3.2.9", "--update-version=", "--after-msi=1"}), {}},
        {command({"--update-watch=3.2.9", "/opt/korvelin", "--foreign-area"}), {}},
        {command({"--foreign-area", "/tmp/area", "--probe"}), {}},
        // Its reader skips the parts that do not read.
        {command({"--shots", "100,,200"}), {}},
        {command({"--config"}), {named("--config")}},
        {command({"--set-root"}), {named("--set-root")}},
        {command({"--task", "--menu", "/x"}), {named("--task")}},
        {command({"--update-watch=3.2.9"}), {named("--update-watch=3.2.9")}},
        {command({"--update-watch=", "/opt/k"}), {named("--update-watch="), named("/opt/k")}},
        {command({"--key-gap", "fast", "--open"}), {named("--key-gap"), named("fast")}},
        {command({"--key-gap", "-5"}), {named("--key-gap"), named("-5")}},
        {command({"--key-gap", "99999999999999999999"}), {named("--key-gap"), named("99999999999999999999")}},
        {command({"--page", "3x"}), {named("--page"), named("3x")}},
        {command({"--page", "2147483648"}), {named("--page"), named("2147483648")}},
        {command({"--task", "menu:+1", "--menu", "/x"}), {named("--task"), named("menu:+1")}},
        {command({"--task", "Quit"}), {named("--task"), named("Quit")}},
    };
    for (const auto& c : cases) {
        // The program name is always in the list, so back() has an element even for the case
        // without arguments.
        EXPECT_EQ(check_start_switches(c.args), c.ignored) << c.args.back();
    }
    // What the check names as missing is missing for the switch's reader too.
    EXPECT_EQ(switch_value(command({"--config", "--settings"}), "--config"), std::nullopt);
    // The word after --task is a switch itself and is therefore not taken as its value.
    EXPECT_EQ(switch_value(command({"--task", "--menu", "/x"}), "--task"), std::nullopt);
    EXPECT_EQ(switch_value(command({"--config", "/c.toml"}), "--config"), "/c.toml");
}

TEST(StartSwitches, UnknownArgumentsAreIgnoredAndNamed) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> ignored;
    };
    // A word with a leading dash is reported as a switch, anything else as a stray argument. Names
    // must match in full, so --settingsx is not read as --settings. A newline comes out as a
    // backslash and an n, which keeps the message on one line.
    const Case cases[] = {
        {command({"--verbose"}), {"Unbekannter Schalter ignoriert: \"--verbose\""}},
        {command({"-h", "--settings"}), {"Unbekannter Schalter ignoriert: \"-h\""}},
        {command({"--settingsx"}), {"Unbekannter Schalter ignoriert: \"--settingsx\""}},
        {command({"--settings", "stray"}), {"Argument ignoriert: \"stray\""}},
        {command({"--bad\nline"}), {"Unbekannter Schalter ignoriert: \"--bad\\nline\""}},
        // An unknown switch takes no value: the word after it is a stray argument of its own.
        {command({"--width", "300", "--open"}),
         {"Unbekannter Schalter ignoriert: \"--width\"", "Argument ignoriert: \"300\""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(check_start_switches(c.args), c.ignored) << c.args[1];
    }
}

TEST(InstanceRequestText, ParsesExactlyAndFormatsBack) {
    struct Case {
        std::string text;
        std::optional<InstanceRequest> request;
    };
    // The largest 64-bit number is accepted and the next one refused rather than wrapped around to
    // 0. Signs, a trailing space, a capital letter, an empty number and a number on a request that
    // takes none are refused as well.
    const Case cases[] = {
        {"menu", InstanceRequest{Kind::menu, std::nullopt}},
        {"menu:0", InstanceRequest{Kind::menu_at, 0}},
        {"menu:18446744073709551615", InstanceRequest{Kind::menu_at, UINT64_MAX}},
        {"folder", InstanceRequest{Kind::folder, std::nullopt}},
        {"folder:7", InstanceRequest{Kind::folder, 7}},
        {"settings", InstanceRequest{Kind::settings, std::nullopt}},
        {"reset", InstanceRequest{Kind::reset, std::nullopt}},
        {"feedback", InstanceRequest{Kind::feedback, std::nullopt}},
        {"restart", InstanceRequest{Kind::restart, std::nullopt}},
        {"quit", InstanceRequest{Kind::quit, std::nullopt}},
        {"menu:18446744073709551616", std::nullopt},
        {"menu:", std::nullopt},
        {"menu:+1", std::nullopt},
        {"menu:-1", std::nullopt},
        {"quit:1", std::nullopt},
        {"Menu", std::nullopt},
        {"", std::nullopt},
        {"menu ", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_instance_request(c.text), c.request) << c.text;
        // Accepted texts must come back unchanged, so each request has exactly one spelling among
        // these cases.
        if (c.request) {
            EXPECT_EQ(format_instance_request(*c.request), c.text);
        }
    }
}

TEST(StartSwitches, RequestForARunningInstanceFollowsTheFirstRuleThatApplies) {
    // The fields set earlier stay set, so each new answer proves that its rule outranks the
    // previous ones: custom_config_path before installed_given, that before pending_request, and
    // that before --settings. With nothing set the request is the plain menu.
    StartInfo info;
    info.args = command({"--settings"});
    EXPECT_EQ(choose_instance_request(info).kind, Kind::settings);
    info.pending_request = InstanceRequest{Kind::menu_at, 2};
    EXPECT_EQ(choose_instance_request(info), (InstanceRequest{Kind::menu_at, 2}));
    info.installed_given = true;
    EXPECT_EQ(choose_instance_request(info).kind, Kind::restart);
    info.custom_config_path = "/c.toml";
    EXPECT_EQ(choose_instance_request(info).kind, Kind::quit);
    EXPECT_EQ(choose_instance_request(StartInfo{}).kind, Kind::menu);
}

TEST(StartSwitches, RequestNeedsTheSettingsOnlyForSwitchesThatReadThem) {
    // A readable --task decides before --menu, so the folder need not be looked up in the
    // settings; "menu:+1" does not parse, which brings --menu and thus the settings back in. A
    // --set-root without a value counts as absent.
    const struct {
        std::initializer_list<std::string> args;
        bool without_settings;
    } cases[] = {
        {{}, true},
        {{"--settings", "--open"}, true},
        {{"--task", "menu:1", "--menu", "/m"}, true},
        {{"--set-root"}, true},
        {{"--menu", "/m"}, false},
        {{"--task", "menu:+1", "--menu", "/m"}, false},
        {{"--set-root", "/m"}, false},
        {{"--path", "/m", "--settings"}, false},
        {{"--installed"}, false},
    };
    for (const auto& c : cases) {
        StartInfo info;
        info.args = command(c.args);
        EXPECT_EQ(request_needs_no_settings(info), c.without_settings) << testing::PrintToString(info.args);
    }
    // The same --settings that needs no settings above does need them once a settings path of its
    // own is given.
    StartInfo custom;
    custom.args = command({"--settings"});
    custom.custom_config_path = "/c.toml";
    EXPECT_FALSE(request_needs_no_settings(custom));
}

// The members are initialised in the order they are declared, so dir has to stay first:
// config_path and policy are built from it. No test here writes policy.toml, and the folder of
// config_path does not exist at the start, so an existing config.toml proves that something was
// saved.
class StartSwitchFiles : public testing::Test {
protected:
    test::TempDir dir{"kvn-switches"};
    fs::path config_path = dir / "korvelin/config.toml";
    Config config = default_config();
    StartPolicy policy{dir / "policy.toml"};

    StartInfo info_with(std::initializer_list<std::string> rest) {
        StartInfo info;
        info.args = command(rest);
        info.config_path = config_path;
        return info;
    }
};

TEST_F(StartSwitchFiles, SetRootTakesTheCanonicalFolderAndSavesIt) {
    fs::create_directories(dir / "menu/sub");
    // The path goes down into sub and back up, so it names the menu folder without being its
    // canonical form. Storing the argument as given would fail the comparisons below.
    auto info = info_with({"--set-root", (dir / "menu/sub/..").string()});
    apply_start_switches(info, config, policy);
    EXPECT_TRUE(info.set_root_given);
    EXPECT_EQ(config.root, fs::canonical(dir / "menu"));
    // Read back from disk, since the value in memory alone would not show that it was saved. The
    // save also has to create the korvelin folder, which the test has not done.
    const auto saved = load_config(config_path);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->root, fs::canonical(dir / "menu"));
}

TEST_F(StartSwitchFiles, SetRootOfAMissingFolderOrAFileIsLoggedAndKeepsTheMenuFolder) {
    test::write_file(dir / "file", "x");
    for (const auto& bad : {(dir / "missing").string(), (dir / "file").string()}) {
        const fs::path before = config.root;
        // The folder given to --set-root exists, yet it does not step in for the bad one given to
        // --path.
        auto info = info_with({"--path", bad, "--set-root", dir.path().string()});
        const auto log = test::logged([&] { apply_start_switches(info, config, policy); });
        EXPECT_EQ(log, "Kein Ordner: " + bad + "\n");
        EXPECT_TRUE(info.set_root_given);  // a running instance still gets Restart
        EXPECT_EQ(config.root, before);
    }
    // Neither refusal may leave a settings file behind.
    EXPECT_FALSE(fs::exists(config_path));
}

TEST_F(StartSwitchFiles, SetRootOfAFolderWhoseNameReadsAsAVariableKeepsTheMenuFolder) {
    // With USER set to anna, the name "Kasse $USER" would be read back as "Kasse anna". That
    // folder exists too, so the refusal cannot come from a missing folder; saving the path would
    // silently point the menu at the wrong one.
    test::ScopedEnv user("USER", "anna");
    const fs::path odd = dir / "Kasse $USER";
    fs::create_directories(odd);
    fs::create_directories(dir / "Kasse anna");
    const fs::path before = config.root;
    auto info = info_with({"--set-root", odd.string()});
    const auto log = test::logged([&] { apply_start_switches(info, config, policy); });
    // The message names the canonical path, not the argument as typed.
    EXPECT_EQ(log, "Pfad nicht übernommen, sein Name würde als Variable gelesen: " + fs::canonical(odd).string() + "\n");
    EXPECT_EQ(config.root, before);
    EXPECT_FALSE(fs::exists(config_path));
}

TEST_F(StartSwitchFiles, SetRootAsTheLastArgumentIsAbsent) {
    const fs::path before = config.root;
    // Without a value the switch leaves set_root_given unset, so the request still follows
    // --settings instead of becoming a restart.
    auto info = info_with({"--settings", "--set-root"});
    const auto log = test::logged([&] { apply_start_switches(info, config, policy); });
    EXPECT_EQ(log, "");
    EXPECT_FALSE(info.set_root_given);
    EXPECT_EQ(choose_instance_request(info).kind, Kind::settings);
    EXPECT_EQ(config.root, before);
}

TEST_F(StartSwitchFiles, SetRootWithAnUnreadableSettingsFileHoldsForThisStartOnly) {
    fs::create_directories(dir / "menu");
    auto info = info_with({"--set-root", (dir / "menu").string()});
    // Marks the settings as defaults used because the file could not be read. The new folder then
    // applies to the config in memory, and nothing is written to disk.
    info.config_defaulted = true;
    const auto log = test::logged([&] { apply_start_switches(info, config, policy); });
    EXPECT_EQ(log, "Menüordner nur für diesen Start: config.toml nicht lesbar\n");
    EXPECT_EQ(config.root, fs::canonical(dir / "menu"));
    EXPECT_FALSE(fs::exists(config_path));
}

TEST_F(StartSwitchFiles, TaskDecidesBeforeMenuAndMenuMatchesNormalisedFolders) {
    // These two get the indices 0 and 1 that menu_at carries. The second has a doubled slash on
    // purpose, and --menu below has a trailing one: both must be normalised before "/data/b/"
    // matches index 1.
    config.other_roots.push_back(with_path<OtherRoot>("/data/a"));
    config.other_roots.push_back(with_path<OtherRoot>("/data//b"));

    // Index 2 has no entry in other_roots but is passed on all the same: a task that parses is not
    // checked against the list here.
    auto task = info_with({"--task", "menu:2", "--menu", "/data/a"});
    apply_start_switches(task, config, policy);
    EXPECT_EQ(task.pending_request, (InstanceRequest{Kind::menu_at, 2}));

    // The plus sign makes the task unreadable, so --menu decides and finds "/data/a" at index 0.
    auto rejected = info_with({"--task", "menu:+1", "--menu", "/data/a"});
    apply_start_switches(rejected, config, policy);
    EXPECT_EQ(rejected.pending_request, (InstanceRequest{Kind::menu_at, 0}));

    auto menu = info_with({"--menu", "/data/b/"});
    apply_start_switches(menu, config, policy);
    EXPECT_EQ(menu.pending_request, (InstanceRequest{Kind::menu_at, 1}));

    // The main folder is not one of other_roots, so the request falls back to the plain menu and
    // the log says why.
    auto none = info_with({"--menu", config.root.string()});
    const auto log = test::logged([&] { apply_start_switches(none, config, policy); });
    EXPECT_EQ(none.pending_request, (InstanceRequest{Kind::menu, std::nullopt}));
    EXPECT_EQ(log, "Kein weiteres Menü mit dem Ordner " + config.root.string() + ", öffne das Hauptmenü\n");
}

}  // namespace
}  // namespace kvn
