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
// and posts prepare_first_open for the menu the start named. Before the event loop exists the
// post is dropped, and naming the menu posts it instead.
void on_main_menu_preloaded();

// The preload's hand-over once it read everything, on its thread: the named menu refreshes the
// levels shown meanwhile (dropped while no menu is named).
void on_preload_finished();

// Names the menu the preload's hand-over prepares (UI thread, once the menus exist) and posts
// prepare_first_open at once when the preload has read the main menu's folder already; a
// menu gone by then is left alone. True when it posted.
bool prepare_first_open_when_preloaded(ShownMenu& menu);

// What the start hands to the preload thread.
PreloadHooks first_open_preload_hooks(bool log_timing);

}  // namespace kvn
