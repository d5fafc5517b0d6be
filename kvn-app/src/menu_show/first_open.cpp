#include "menu_show/first_open.h"

#include <atomic>

#include "log/timed_step.h"
#include "menu_show/menu_app.h"  // app-transition
#include "menu_show/menu_show.h"
#include "menu_show/shown_menu.h"

namespace kvn {

namespace {

std::atomic<bool> main_menu_read{false};

// The preload runs before the menus exist: its hand-over finds them on the UI thread.
void prepare_first_open_of_app() {
    with_app([](App& app) { prepare_first_open(app.menu); });  // app-transition
}

}  // namespace

void prepare_first_open(ShownMenu& menu) {
    if (menu.show.prewarm_started) return;
    menu.show.prewarm_started = true;
    prewarm_first_open(menu, 0);
}

bool main_menu_preloaded() {
    return main_menu_read.load();
}

void on_main_menu_preloaded() {
    // The flag first: a start that finds no event loop yet relies on it to post instead.
    main_menu_read.store(true);
    post_timed_to_main_thread(prepare_first_open_of_app);
}

bool post_prewarm_if_ready() {
    if (!main_menu_preloaded()) return false;
    return post_timed_to_main_thread(prepare_first_open_of_app);
}

PreloadHooks first_open_preload_hooks(bool log_timing) {
    PreloadHooks hooks;
    hooks.main_folder_read = on_main_menu_preloaded;
    hooks.log_timing = log_timing;
    return hooks;
}

}  // namespace kvn
