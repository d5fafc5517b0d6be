#include <gtest/gtest.h>

#include <thread>

#include "app/app_state.h"
#include "cache/folder_cache.h"
#include "cache/preload.h"
#include "menu_show/first_open.h"
#include "start/folder_probe.h"
#include "desktop/desktop_hooks.h"
#include "test_support.h"
#include "ui_loop_support.h"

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
    EXPECT_FALSE(prepare_first_open_when_preloaded(app->menu));
    std::thread([&] { run_preload(cache, {dir / "menu"}, 1, 50000, first_open_preload_hooks(false)); }).join();
    EXPECT_TRUE(main_menu_preloaded());
    EXPECT_TRUE(cache->lookup_cached_folder(dir / "menu/sub"));

    test::UiLoop loop;
    const std::string log = test::logged([&] {
        loop.settle();
        EXPECT_FALSE(app->menu.show.prewarm_started);
        EXPECT_TRUE(prepare_first_open_when_preloaded(app->menu));

        // A preload that ends once the loop runs posts its preparation as well: it still
        // happens once.
        std::thread([&] { run_preload(cache, {dir / "menu"}, 1, 50000, first_open_preload_hooks(false)); }).join();
        EXPECT_TRUE(loop.run_until([&] { return app->menu.show.level0_prepared; }));
        loop.settle();
    });
    std::size_t preparations = 0;
    for (std::size_t at = log.find("[vorwärmen] "); at != std::string::npos; at = log.find("[vorwärmen] ", at + 1))
        ++preparations;
    EXPECT_EQ(preparations, 1u) << log;
    EXPECT_EQ(app->menu.levels.size(), 1u);
    drop_app_state();
}

}  // namespace
}  // namespace kvn
