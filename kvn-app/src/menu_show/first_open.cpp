#include "menu_show/first_open.h"

#include <atomic>

#include "app/app_state.h"
#include "log/timed_step.h"

namespace kvn {

namespace {

std::atomic<bool> main_menu_read{false};

}  // namespace

void prepare_first_open(App& app) {
    if (app.first_open_prepared) return;
    app.first_open_prepared = true;
    if (app.hooks.prepare_first_open) app.hooks.prepare_first_open();
}

bool main_menu_preloaded() {
    return main_menu_read.load();
}

void on_main_menu_preloaded() {
    // The flag first: a start that finds no event loop yet relies on it to post instead.
    main_menu_read.store(true);
    post_timed_to_main_thread([] { with_app([](App& app) { prepare_first_open(app); }); });
}

bool post_prewarm_if_ready() {
    if (!main_menu_preloaded()) return false;
    return post_timed_to_main_thread([] { with_app([](App& app) { prepare_first_open(app); }); });
}

void post_after_preload_refresh() {
    post_timed_to_main_thread([] {
        with_app([](App& app) {
            if (app.hooks.refresh_after_preload) app.hooks.refresh_after_preload();
        });
    });
}

PreloadHooks first_open_preload_hooks(bool log_timing) {
    PreloadHooks hooks;
    hooks.main_folder_read = on_main_menu_preloaded;
    hooks.finished = post_after_preload_refresh;
    hooks.log_timing = log_timing;
    return hooks;
}

}  // namespace kvn
