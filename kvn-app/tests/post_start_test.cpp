/*
 * Checks what the program decides just after starting: whether the settings open by themselves,
 * which page and row the switches name, and when the first opening is prepared and a waiting
 * configuration applied. The first two tests pass an argument list to plain functions. The last
 * two build an App and read back the state it keeps, without showing a window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "menu_show/first_open.h"
#include "start/post_start.h"
#include "app/window_steps.h"
#include "showing_probe.h"

namespace kvn {
namespace {

// The program's name comes first, as in a real argument list, so the switches stand where the
// parsers expect them.
std::vector<std::string> command(std::initializer_list<std::string> rest) {
    std::vector<std::string> args{"korvelin"};
    args.insert(args.end(), rest);
    return args;
}

TEST(PostStart, SettingsOpenWhenAskedOrWhenNothingLeadsToTheProgram) {
    using enum SettingsAtStart;
    struct Case {
        std::vector<std::string> args;
        StartReachability reach;
        SettingsAtStart expected;
        const char* name;
    };
    const Case cases[] = {
        {command({"--settings"}), {.hotkeys_ok = true, .tray_icon = true}, open_now, "asked, hot keys work"},
        {command({}), {.hotkeys_ok = true, .tray_icon = true}, none, "hot keys"},
        {command({}), {.other_entry = true}, none, "mouse trigger, no tray"},
        {command({}), {.keys_mode = true}, none, "scripted run"},
        {command({}), {.tray_icon = true, .tray_menu = true}, check_tray_host, "only the tray icon"},
        {command({}), {}, open_now, "no way in at all"},
    };
    for (const auto& c : cases) EXPECT_EQ(settings_at_start(c.args, c.reach), c.expected) << c.name;
}

TEST(PostStart, PageAndRowSwitches) {
    EXPECT_EQ(settings_page_switch(command({"--page", "3"})), 3);
    EXPECT_EQ(settings_page_switch(command({"--page", "+7"})), 7);
    EXPECT_EQ(settings_page_switch(command({"--page", "-2"})), -2);
    // 2147483648 is one more than a 32-bit int holds. A single sign before the digits is accepted,
    // a lone or second one is not.
    for (const char* bad : {"drei", "", "-", "+", "2147483648", "3x", "+-2"}) {
        EXPECT_FALSE(settings_page_switch(command({"--page", bad}))) << bad;
    }
    EXPECT_FALSE(settings_page_switch(command({"--page"})));
    EXPECT_EQ(settings_row_switch(command({"--row", "extra_icons"})), "extra_icons");
    EXPECT_FALSE(settings_row_switch(command({"--row"})));
}

TEST(PostStart, TheFirstOpeningIsPreparedOnce) {
    App app;
    app.menu.showing().prepare_first_open();
    app.menu.showing().prepare_first_open();
    EXPECT_TRUE(show_state(app.menu.showing()).prewarm_started);
    // The preparation's first step ran once; the second call started nothing.
    EXPECT_EQ(show_state(app.menu.showing()).prewarm_durations.size(), 1u);
}

TEST(PostStart, TheConfigurationWaitsForTheWindowsFirstFrame) {
    App app;
    Config config = default_config();
    // A size other than the default would change the row height, so an unchanged height shows that
    // nothing was applied early.
    config.size_percent = 150;
    app.run.effective_config = std::make_shared<const Config>(std::move(config));
    const float row_height = app.menu.levels().metrics().row_height;
    apply_pending_config(app);
    EXPECT_FALSE(app.pending_config_applied);
    EXPECT_EQ(app.menu.levels().metrics().row_height, row_height);
}

}  // namespace
}  // namespace kvn
