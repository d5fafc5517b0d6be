#include <gtest/gtest.h>

#include <thread>

#include "app/app_state.h"
#include "cache/folder_cache.h"
#include "cache/preload.h"
#include "menu_show/first_open.h"
#include "start/folder_probe.h"
#include "linux/desktop_hooks.h"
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
    const auto cache = build_folder_cache(std::make_shared<const Config>(std::move(config)), make_desktop_hooks());

    int prepared = 0;
    int refreshed = 0;
    WindowHooks hooks;
    hooks.prepare_first_open = [&] { ++prepared; };
    hooks.refresh_after_preload = [&] { ++refreshed; };
    test::build_hooked_app(dir / "config.toml", std::move(hooks));
    test::ui_test_application();

    // The main folder is read before the event loop exists: nothing reaches the UI thread, but
    // the start finds the flag and posts the preparation itself.
    ASSERT_FALSE(main_menu_preloaded());
    EXPECT_FALSE(post_prewarm_if_ready());
    std::thread([&] { run_preload(cache, {dir / "menu"}, 1, 50000, first_open_preload_hooks(false)); }).join();
    EXPECT_TRUE(main_menu_preloaded());
    EXPECT_TRUE(cache->lookup_cached_folder(dir / "menu/sub"));

    test::UiLoop loop;
    loop.settle();
    EXPECT_EQ(prepared, 0);
    EXPECT_EQ(refreshed, 0);
    EXPECT_TRUE(post_prewarm_if_ready());

    // A preload that ends once the loop runs posts its preparation as well: it still happens once,
    // and the refresh follows the end of the preload.
    std::thread([&] { run_preload(cache, {dir / "menu"}, 1, 50000, first_open_preload_hooks(false)); }).join();
    EXPECT_TRUE(loop.run_until([&] { return refreshed == 1; }));
    EXPECT_EQ(prepared, 1);
    drop_app_state();
}

}  // namespace
}  // namespace kvn
