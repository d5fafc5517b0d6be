#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app_test_support.h"
#include "app_menu/app_menu.h"
#include "menu_show/menu_show.h"
#include "menu_test_support.h"
#include "run/run_end.h"
#include "settings_window/settings.h"
#include "test_support.h"
#include "ui_loop_support.h"
#include "windows/windows.h"

namespace kvn {
namespace {

using Kind = InstanceRequest::Kind;

// An App without a menu window, with one other menu at /m/other.
class RequestsTest : public testing::Test {
protected:
    test::TempDir dir{"kvn-requests"};
    test::UiLoop loop;
    std::shared_ptr<App> app;

    void SetUp() override {
        app = test::build_test_app(dir / "config.toml");
        app->run.test_mode = true;
        // No rating prompt or search hint, whose state files are saved on threads of their own.
        app->menu.notices().set_rating(std::nullopt);
        app->menu.notices().set_search_hint(std::nullopt);
        Config config = default_config();
        config.root = "/m/main";
        config.other_roots.push_back(test::with_path<OtherRoot>("/m/other"));
        app->run.raw_config = std::make_shared<const Config>(std::move(config));
    }

    void TearDown() override { drop_app_state(); }
};

TEST_F(RequestsTest, ASecondStartNeverClosesAnOpenMenu) {
    // A test-mode run shows its menus without a window.
    app->instance->run_request({Kind::menu, {}});
    EXPECT_TRUE(app->menu.showing().menu_shown());
    EXPECT_EQ(app->menu.showing().shown_root(), "/m/main");
    app->instance->run_request({Kind::menu_at, 1});  // no such menu
    EXPECT_EQ(app->menu.showing().shown_root(), "/m/main");
    app->instance->run_request({Kind::menu_at, 0});
    EXPECT_EQ(app->menu.showing().shown_root(), "/m/other");
    const std::string log = test::logged([&] { app->instance->run_request({Kind::menu, {}}); });
    EXPECT_TRUE(app->menu.showing().menu_shown());
    EXPECT_EQ(app->menu.showing().shown_root(), "/m/other");
    EXPECT_TRUE(test::lines_without_slow_steps(log).empty()) << log;
}

TEST_F(RequestsTest, AFolderRequestOpensTheNamedMenusFolder) {
    // In test mode nothing is opened; the line says what would have been.
    const std::string log = test::logged([&] {
        app->instance->run_request({Kind::folder, {}});
        app->instance->run_request({Kind::folder, 0});
        app->instance->run_request({Kind::folder, 1});
    });
    EXPECT_EQ(test::split_lines(log), (std::vector<std::string>{"würde öffnen: /m/main", "würde öffnen: /m/other"}));
}

// The header's commands are those of `header_buttons` for the menu shown: the folder is the
// shown menu's own.
TEST_F(RequestsTest, HeadCommandsRunTheEntryWithExactlyTheirId) {
    test::ui_test_application();
    Config config = clone_config(*app->run.raw_config);
    config.header_buttons = {"quit", "pin", "settings", "open_folder", "nonsense"};
    test::set_menu_config(*app, config);
    test::open_test_level(*app, "/m/other", test::menu_listing("/m/other", {"a"}));
    EXPECT_EQ(app->app_menu.head_commands(), (std::vector<AppCommand>{{"pin", std::nullopt},
                                                                      {"open_folder", InstanceRequest{Kind::folder, 0}},
                                                                      {"settings", InstanceRequest{Kind::settings, {}}},
                                                                      {"quit", InstanceRequest{Kind::quit, {}}}}));
    const std::string log = test::logged([&] {
        for (const char* id : {"pin", "pin", "pin", "settings", "open_folder", "pi", "pinned", "", "restart", "quit"}) {
            app->app_menu.run_head_command(id);
        }
    });
    EXPECT_TRUE(app->menu.showing().pinned());
    // Restart is not in the list: nothing restarts. Quit from the app menu says so.
    // Building the settings window may be a slow step of the UI thread, which is logged.
    std::vector<std::string> lines = test::split_lines(log);
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("[langsam] "); });
    EXPECT_EQ(lines, (std::vector<std::string>{"würde öffnen: /m/other", "Beendet: Beenden im App-Menü"}));
    EXPECT_FALSE(take_restart_wish());
    // "settings" opened the settings window once its types were in; it reads its files on a
    // thread of its own.
    EXPECT_TRUE(loop.run_until([&] {
        const SettingsSession* session = app->windows->settings().session();
        return session && session->window.shown();
    }));
}

}  // namespace
}  // namespace kvn
