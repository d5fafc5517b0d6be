#pragma once

// The first opening of the main menu, prepared once the preload has its folder in the cache.

#include "cache/preload.h"

namespace kvn {

// Whether the preload has read the main menu's folder; only ever goes from false to true.
bool main_menu_preloaded();

// The preload's hand-over, on the preload thread that read the main menu's folder: notes it
// and posts Showing::prepare_first_open for the menu the start named. Before the event loop
// exists the post is dropped, and naming the menu posts it instead.
void on_main_menu_preloaded();

// The preload's hand-over once it read everything, on its thread: the named menu refreshes the
// levels shown meanwhile (dropped while no menu is named).
void on_preload_finished();

// What the start hands to the preload thread.
PreloadHooks first_open_preload_hooks(bool log_timing);

}  // namespace kvn
