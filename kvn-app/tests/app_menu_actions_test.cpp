// What the rows of a menu part's app menu do to the settings in force and to config.toml.

#include <gtest/gtest.h>

#include <toml++/toml.h>

#include "app/app_menu_actions.h"
#include "config/config_load.h"
#include "config/config_save.h"
#include "menu_level_fixture.h"
#include "texts/ui_language.h"
#include "undo/undo.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

// Runs app menu actions against a real configuration file in the test's folder, so each test can
// compare the settings in memory with what a fresh load of the file yields.
class AppMenuActions : public test::LevelTest {
protected:
    void start_with(Config config) {
        // The undo description is compared as German text, so the language must not depend on the
        // machine.
        set_ui_language("de");
        fs::create_directories(config_file_.parent_path());
        // Saved before the move below empties config, so that file and app start from the same
        // settings.
        ASSERT_TRUE(save_config(config, config_file_).has_value());
        app_ = make_app(std::move(config));
        // Gives the level a row to show; the wait below would otherwise have nothing to wait for.
        test::write_file(root_ / "a.txt", "");
        open_root();
        ASSERT_TRUE(spin_until([&] { return !level(0).visible.empty(); }));
    }
    // The payload is the number of the part: in these tests 0 hides the title and 1 the search
    // bar.
    void hide(std::uint8_t part) {
        AppMenuItem item;
        item.kind = AppMenuItem::Kind::hide_part;
        item.payload = part;
        run_app_menu_action(app(), item, 0);
    }
    template <class F>
    bool saved(F&& holds) {
        // The save may come later than the action, so the file is read again until the condition
        // holds or the wait runs out. A failed load counts as not yet.
        return spin_until([&] {
            auto loaded = load_config(config_file_);
            return loaded && holds(*loaded);
        });
    }
    const fs::path config_file_ = dir_ / "config/korvelin/config.toml";
};

TEST_F(AppMenuActions, HidingInTheMainMenuChangesTheGlobalSettingAndCanBeUndone) {
    start_with(Config{});
    hide(1);
    EXPECT_FALSE(app().run.raw_config->show_search_bar);
    ASSERT_FALSE(app().menu.undo().steps().empty());
    EXPECT_EQ(app().menu.undo().steps().back().description, "„Suche“ ausgeblendet · Rückgängig");
    EXPECT_TRUE(saved([](const Config& c) { return !c.show_search_bar; }));
    app().menu.undo().undo_last(0);
    EXPECT_TRUE(app().run.raw_config->show_search_bar);
    EXPECT_TRUE(saved([](const Config& c) { return c.show_search_bar; }));
}

// An additional menu that sets the title in its own table keeps the change there: the main
// menu's title stays, in force and in the file, and the undo brings the menu's value back.
TEST_F(AppMenuActions, AMenuWithItsOwnTableKeepsTheChangeToItself) {
    Config config;
    OtherRoot own;
    // The entry names the folder the test opens, so its table applies to the menu shown.
    own.path = root_;
    own.settings = MenuSettings(toml::table{{"show_directory_title", true}});
    config.other_roots.push_back(std::move(own));
    start_with(std::move(config));
    const auto menu_title = [](const Config& c) {
        // A missing key gives an empty optional, which differs from false, so the test also
        // notices a key that was removed instead of changed.
        return c.other_roots.at(0).settings.table()["show_directory_title"].value<bool>();
    };
    hide(0);
    EXPECT_TRUE(app().run.raw_config->show_directory_title) << "the main menu's title stays";
    EXPECT_EQ(menu_title(*app().run.raw_config), std::optional<bool>(false));
    EXPECT_FALSE(app().run.effective_config->show_directory_title) << "the shown menu follows at once";
    EXPECT_TRUE(saved([&](const Config& c) { return c.show_directory_title && menu_title(c) == false; }));
    app().menu.undo().undo_last(0);
    EXPECT_EQ(menu_title(*app().run.raw_config), std::optional<bool>(true));
    EXPECT_TRUE(saved([&](const Config& c) { return menu_title(c) == true; }));
}

TEST(AppMenuSettingsSpot, PagesAndTheKeysToMark) {
    EXPECT_EQ(settings_spot(1).page, 6);
    // Each key has a space on both sides, hence two between neighbours.
    EXPECT_EQ(settings_spot(1).highlight_text(), " show_search_bar  search_bar_position ");
    EXPECT_EQ(settings_spot(1).keys.front(), "show_search_bar");
    EXPECT_EQ(settings_spot(4).page, 4);
    EXPECT_EQ(settings_spot(4).keys.size(), 4u);
}

}  // namespace
}  // namespace kvn
