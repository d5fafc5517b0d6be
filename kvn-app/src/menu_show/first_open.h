#pragma once

// The first opening of the main menu, prepared once the preload has its folder in the cache.

#include "cache/preload.h"

namespace kvn {

struct ShownMenu;

// Prepares the first opening of the main menu, once per run.
void prepare_first_open(ShownMenu& menu);

// Whether the preload has read the main menu's folder; only ever goes from false to true.
bool main_menu_preloaded();

// The preload's hand-over, on the preload thread that read the main menu's folder: notes it
// and posts prepare_first_open. Before the event loop exists the post is dropped and the start
// posts it through post_prewarm_if_ready.
void on_main_menu_preloaded();

// Posts prepare_first_open when the preload has already read the main menu's folder. True when
// it posted.
bool post_prewarm_if_ready();

// What the start hands to the preload thread.
PreloadHooks first_open_preload_hooks(bool log_timing);

}  // namespace kvn
