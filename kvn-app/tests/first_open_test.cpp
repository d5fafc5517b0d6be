#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <thread>

#include "app/app_state.h"
#include "cache/folder_cache.h"
#include "cache/preload.h"
#include "menu_show/first_open.h"
#include "start/folder_probe.h"
#include "desktop/desktop_hooks.h"
#include "menu_show/menu_show.h"
#include "menu_window/menu_window.h"
#include "menus/menus.h"
#include "test_support.h"
#include "ui_loop_support.h"
#include "windowed_app.h"
#include "showing_probe.h"

namespace kvn {
namespace {

namespace fs = std::filesystem;

TEST(FirstOpen, ThePreloadsHandOverPreparesTheFirstOpeningOnce) {
    test::TempDir dir{"kvn-first-open"};
    test::write_file(dir / "menu/sub/a.txt", "");
    Config config = default_config();
    config.root = dir / "menu";
    // Each finished preparation writes its "[vorwärmen]" line.
    config.log_timing = true;
    const auto shared = std::make_shared<const Config>(std::move(config));
    const auto cache = build_folder_cache(shared, make_desktop_hooks());

    AppSetup setup;
    setup.config = shared;
    setup.config_path = dir / "config.toml";
    setup.keys_mode = true;
    setup.folder_cache = cache;
    const auto app = build_app_state(std::move(setup));
    test::ui_test_application();

    // The main folder is read before the event loop exists: nothing reaches the UI thread, but
    // naming the menu finds the flag and posts the preparation.
    ASSERT_FALSE(main_menu_preloaded());
    EXPECT_FALSE(app->menu.showing().prepare_first_open_when_preloaded());
    std::thread([&] { run_preload(cache, {dir / "menu"}, 1, 50000, first_open_preload_hooks(false)); }).join();
    EXPECT_TRUE(main_menu_preloaded());
    EXPECT_TRUE(cache->lookup_cached_folder(dir / "menu/sub"));

    test::UiLoop loop;
    const std::string log = test::logged([&] {
        loop.settle();
        EXPECT_FALSE(show_state(app->menu.showing()).prewarm_started);
        EXPECT_TRUE(app->menu.showing().prepare_first_open_when_preloaded());

        // A preload that ends once the loop runs posts its preparation as well: it still
        // happens once.
        std::thread([&] { run_preload(cache, {dir / "menu"}, 1, 50000, first_open_preload_hooks(false)); }).join();
        EXPECT_TRUE(loop.run_until([&] { return show_state(app->menu.showing()).level0_prepared; }));
        loop.settle();
    });
    std::size_t preparations = 0;
    for (std::size_t at = log.find("[vorwärmen] "); at != std::string::npos; at = log.find("[vorwärmen] ", at + 1))
        ++preparations;
    EXPECT_EQ(preparations, 1u) << log;
    EXPECT_EQ(app->menu.levels().count(), 1u);
    drop_app_state();
}

// Each opening places the menu window and syncs its view-model once before its first frame.
// A menu whose configuration differs from the one in force brings it to the windows first,
// which syncs once more; one without settings of its own brings nothing.
TEST(FirstOpen, AnOpeningPlacesAndSyncsTheWindowOnce) {
    test::TempDir dir{"kvn-first-open-steps"};
    for (const char* name : {"menu/a.txt", "plain/b.txt", "own/c.txt"}) test::write_file(dir / name, "");
    Config config = default_config();
    config.root = dir / "menu";
    config.other_roots.resize(2);
    config.other_roots[0].path = dir / "plain";
    config.other_roots[1].path = dir / "own";
    config.other_roots[1].settings.table().insert("size_percent", 150);
    test::UiLoop loop;
    auto app = test::build_windowed_app(dir / "config.toml", std::make_shared<const Config>(std::move(config)),
                                        {dir / "menu", dir / "plain", dir / "own"});
    // No rating prompt or search hint, whose state files are saved on threads of their own.
    app->menu.notices().set_rating(std::nullopt);
    app->menu.notices().set_search_hint(std::nullopt);
    Menus& menu = app->menu;
    QQuickWindow* window = menu.levels().menu_window()->window();

    struct Opening {
        const char* what;
        std::function<void()> open;
        std::uint32_t placements;
        std::uint32_t syncs;
        bool own_size;  // the menu's own size, not the one in force
    };
    const float main_font = menu.levels().metrics().font_size;
    const Opening openings[] = {
        {"main menu, first", [&] { menu.showing().open_main_menu(); }, 1, 1, false},
        {"main menu, second", [&] { menu.showing().open_main_menu(); }, 1, 1, false},
        {"menu without own settings", [&] { menu.showing().open_folder_menu(0); }, 1, 1, false},
        {"menu with own settings", [&] { menu.showing().open_folder_menu(1); }, 1, 2, true},
        {"menu with own settings, second", [&] { menu.showing().open_folder_menu(1); }, 1, 1, true},
        {"main menu after it", [&] { menu.showing().open_main_menu(); }, 1, 2, false},
    };
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.what);
        const std::uint32_t placements = menu.placement().placements();
        const std::uint32_t syncs = menu.placement().window_syncs();
        opening.open();
        EXPECT_EQ(menu.placement().placements() - placements, opening.placements);
        EXPECT_EQ(menu.placement().window_syncs() - syncs, opening.syncs);
        EXPECT_EQ(menu.levels().metrics().font_size > main_font, opening.own_size);
        EXPECT_FLOAT_EQ(static_cast<float>(menu.levels().menu_window()->model().font_size()), menu.levels().metrics().font_size);
        ASSERT_TRUE(window->isVisible());
        menu.showing().close_menu();
        ASSERT_TRUE(loop.run_until([&] { return !window->isVisible() && menu.levels().empty(); }));
    }
    window->hide();
    app.reset();
    drop_app_state();
}

}  // namespace
}  // namespace kvn
