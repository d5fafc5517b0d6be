#include "menu_show/first_open.h"

#include <QPointer>

#include <atomic>

#include "levels/level_fill.h"
#include "log/timed_step.h"
#include "menu_show/menu_show.h"
#include "levels/levels.h"
#include "run/post_to.h"

namespace kvn {

namespace {

std::atomic<bool> main_menu_read{false};

// The menu the preload's hand-over prepares. The preload starts before the menus exist, so the
// start names them later; set and read on the UI thread only.
struct PreloadTarget {
    QPointer<QObject> owner;
    Showing* showing = nullptr;
    Levels* levels = nullptr;
};

PreloadTarget& preload_target() {
    static PreloadTarget target;
    return target;
}

void prepare_named_menu() {
    if (const PreloadTarget& target = preload_target(); target.owner) target.showing->prepare_first_open();
}

// Levels shown while the preload still read take what it read; with none shown the first
// opening is prepared, if that has not happened yet.
void refresh_named_menu() {
    if (const PreloadTarget& target = preload_target(); target.owner) preload_finished(*target.levels);
}

}  // namespace

void Showing::prepare_first_open() {
    if (show_.prewarm_started) return;
    show_.prewarm_started = true;
    prewarm_first_open(0);
}

bool main_menu_preloaded() {
    return main_menu_read.load();
}

void on_preload_finished() {
    post_timed_to_main_thread(refresh_named_menu);
}

void on_main_menu_preloaded() {
    // The flag first: a start that finds no event loop yet relies on it to post instead.
    main_menu_read.store(true);
    post_timed_to_main_thread(prepare_named_menu);
}

bool Showing::prepare_first_open_when_preloaded() {
    preload_target() = PreloadTarget{&levels_.post_target(), this, &levels_};
    if (!main_menu_preloaded()) return false;
    return post_to(&levels_.post_target(), [this] { prepare_first_open(); });
}

PreloadHooks first_open_preload_hooks(bool log_timing) {
    PreloadHooks hooks;
    hooks.main_folder_read = on_main_menu_preloaded;
    hooks.finished = on_preload_finished;
    hooks.log_timing = log_timing;
    return hooks;
}

}  // namespace kvn
