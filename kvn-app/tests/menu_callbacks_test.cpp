#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app_test_support.h"
#include "instance/instance_run.h"
#include "app_menu/app_menu.h"
#include "menu_test_support.h"
#include "test_support.h"
#include "ui_loop_support.h"

namespace kvn {
namespace {

using Kind = InstanceRequest::Kind;

// An App whose menu hooks note what they are asked, with one other menu at /m/other.
class RequestsTest : public testing::Test {
protected:
    test::TempDir dir{"kvn-requests"};
    std::shared_ptr<App> app;
    bool shown = false;
    std::vector<std::string> calls;

    void SetUp() override {
        WindowHooks hooks;
        hooks.menu_shown = [this] { return shown; };
        hooks.open_main_menu = [this](std::chrono::steady_clock::time_point) { calls.push_back("open"); };
        hooks.open_settings_at = [this](std::optional<std::int32_t>, std::optional<std::string>) {
            calls.push_back("settings");
        };
        app = test::build_hooked_app(dir / "config.toml", std::move(hooks));
        app->run.test_mode = true;
        Config config = default_config();
        config.root = "/m/main";
        config.other_roots.push_back(test::with_path<OtherRoot>("/m/other"));
        app->run.raw_config = std::make_shared<const Config>(std::move(config));
    }

    void TearDown() override { drop_app_state(); }
};

TEST_F(RequestsTest, ASecondStartNeverClosesAnOpenMenu) {
    run_instance_request(*app, {Kind::menu, {}});
    shown = true;
    run_instance_request(*app, {Kind::menu, {}});
    run_instance_request(*app, {Kind::settings, {}});
    EXPECT_EQ(calls, (std::vector<std::string>{"open", "settings"}));
}

TEST_F(RequestsTest, AFolderRequestOpensTheNamedMenusFolder) {
    // In test mode nothing is opened; the line says what would have been.
    const std::string log = test::logged([&] {
        run_instance_request(*app, {Kind::folder, {}});
        run_instance_request(*app, {Kind::folder, 0});
        run_instance_request(*app, {Kind::folder, 1});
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
    EXPECT_TRUE(app->menu.look.pinned);
    EXPECT_EQ(calls, (std::vector<std::string>{"settings"}));
    // Restart is not in the list: nothing restarts. Quit from the app menu says so.
    EXPECT_EQ(test::split_lines(log), (std::vector<std::string>{"würde öffnen: /m/other", "Beendet: Beenden im App-Menü"}));
    EXPECT_FALSE(take_restart_wish());
}

}  // namespace
}  // namespace kvn
