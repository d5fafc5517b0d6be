#include "start/start_files.h"

#include <gtest/gtest.h>

#include "state/places_file.h"
#include "test_support.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::write_file;

TEST(StartFiles, StartHints) {
    Config config = default_config();
    struct Case {
        const char* what;
        std::optional<bool> v1_offer;
        bool look_done;
        MenuStyle style;
        bool config_missing;
        bool default_root;
        StartHints hints;
    };
    const Case cases[] = {
        {"offer declined, cards", false, false, MenuStyle::cards, false, true, {true, false, 0}},
        {"offer declined, look done", false, true, MenuStyle::cards, false, true, {false, false, 0}},
        {"offer declined, glass", false, false, MenuStyle::glass, false, true, {false, false, 0}},
        {"offer open", true, false, MenuStyle::cards, false, false, {false, true, 1}},
        {"unset, fresh settings", std::nullopt, false, MenuStyle::cards, true, false, {false, std::nullopt, 1}},
        {"unset, default folder", std::nullopt, false, MenuStyle::cards, false, true, {false, std::nullopt, 2}},
        {"unset, own folder", std::nullopt, false, MenuStyle::cards, false, false, {false, std::nullopt, 0}},
    };
    for (const Case& c : cases) {
        Places places;
        places.v1_offer = c.v1_offer;
        places.v1_look_done = c.look_done;
        config.menu_style = c.style;
        // Compared component by component: a trailing separator is the same folder.
        config.root = c.default_root ? default_menu_root() / "" : fs::path("/srv/menü");
        const StartHints hints = start_hints(places, config, c.config_missing);
        EXPECT_EQ(hints.look_question_due, c.hints.look_question_due) << c.what;
        EXPECT_EQ(hints.v1_offer, c.hints.v1_offer) << c.what;
        EXPECT_EQ(hints.folder_hint, c.hints.folder_hint) << c.what;
    }
}

TEST(StartFiles, MissingPlacesAreEmptyAndSilent) {
    TempDir dir;
    const fs::path config_path = dir / "config.toml";
    std::string log = test::logged([&] { EXPECT_FALSE(read_places_at_start(config_path).v1_offer); });
    EXPECT_EQ(log, "");
    write_file(dir / "position.toml", "v1_offer = true\n");
    EXPECT_EQ(read_places_at_start(config_path).v1_offer, true);
}

TEST(StartFiles, PolicyIsLoggedWithItsKeysAndLaidOver) {
    TempDir dir;
    Config config = default_config();
    std::string log = test::logged([&] { apply_policy_at_start(config, dir / "fehlt.toml"); });
    EXPECT_EQ(log, "");

    write_file(dir / "leer.toml", "");
    log = test::logged([&] { apply_policy_at_start(config, dir / "leer.toml"); });
    EXPECT_EQ(log, "Richtlinie: " + (dir / "leer.toml").string() + " ()\n");

    write_file(dir / "policy.toml", "size_percent = 150\nauto_update = false\n");
    log = test::logged([&] { apply_policy_at_start(config, dir / "policy.toml"); });
    EXPECT_EQ(log, "Richtlinie: " + (dir / "policy.toml").string() + " (auto_update, size_percent)\n");
    EXPECT_EQ(config.size_percent, 150u);
    EXPECT_EQ(config.auto_update, AutoUpdate::off);
}

}  // namespace
}  // namespace kvn
