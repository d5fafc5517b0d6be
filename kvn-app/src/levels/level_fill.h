#pragma once

// Loading a level's listing (from the cache at once, else on a "level-load" thread), putting
// it into the level, and keeping open levels current when their folders change.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "entry/menu_entry.h"
#include "levels/level_load.h"
#include "lib/path_key.h"

namespace kvn {

class Levels;
struct MenuLevel;
struct MenuTitle;

// The entries to select again once a new listing is in place.
struct RememberedSelection {
    std::optional<std::filesystem::path> selected;
    std::optional<std::filesystem::path> open;
    // The selection is one a file action asked for (the level's pending selection).
    bool pending = false;
};

// The row that shows the entry at `path`; −1 when no row does.
std::int32_t level_row_of_path(const MenuLevel& level, const std::filesystem::path& path);

// The root level's heading: its title and, when the title follows the path, its parts.
void set_level_header(MenuLevel& level, const MenuTitle& header);

// Starts a load of level `index` under a new load number: a cached listing fills the level at
// once; otherwise a "level-load" thread reads it and the level is filled when the result
// arrives, if the level still carries that number.
void load_level(Levels& menu, std::size_t index);
// As load_level, for changes of its folder: a read of them waits while the level rests after its
// last read.
void reload_level_for_changes(Levels& menu, std::size_t index);

// fill_level (level_load.h) applies a finished load; a result for a level that is gone or was
// loaded again meanwhile is dropped without any effect.

void set_level_listing(Levels& menu, std::size_t index, FolderListing listing);
void apply_listing_to_level(Levels& menu, std::size_t index, RememberedSelection remembered);
void finish_level_update(Levels& menu, std::size_t index, bool close_deeper, bool width_changed,
                         bool refill = false);

// The folder watcher's changes: levels showing one of the folders are patched in place from
// the cache's change log where they can be, else loaded again. Only while a menu is shown.
void reload_levels_under(Levels& menu, const std::vector<std::filesystem::path>& changed);
// A file action changed the folders: the levels whose search through the sub-folders reaches
// one of them that the cache holds, without showing it, are searched again. Only while a menu
// is shown.
void search_levels_reaching(Levels& menu, const std::vector<std::filesystem::path>& folders);
// `changed`: the keys of the watcher's paths. False when the change cannot be replayed on the level
// (the caller loads it again).
bool apply_folder_changes(Levels& menu, std::size_t index, const std::vector<PathKey>& changed);

// A drive answers again: the levels whose read failed because their drive did not answer
// are read again. Only while a menu is shown.
void reload_unanswered_levels(Levels& menu);

// Levels showing the folder take its listing again.
void load_levels_of_folder(Levels& menu, const std::filesystem::path& folder);

// Stores `order` as the folder's manual order, or removes it when empty, on an "order-write"
// thread (the order files of the menu folders are written); the levels showing the folder
// load again once something changed. `done`, when given, runs on the UI thread after the write,
// whatever its outcome.
void write_manual_order_later(Levels& menu, std::filesystem::path folder,
                              std::optional<std::vector<std::string>> order, std::function<void()> done = {});

// For the end of the program: waits until the order writes asked for have landed, until
// `deadline` at most, so that an order dragged just before the end is kept and the end still
// comes when a drive hangs; a folder whose write is outstanding then is logged.
void wait_for_order_writes(std::chrono::steady_clock::time_point deadline);

// Keeps the icon waiters in step with a row inserted or removed at `row`.
void shift_icon_waiters(std::unordered_map<std::string, std::vector<std::int32_t>>& waiters, std::int32_t row,
                        bool inserted);

// Takes the level's pending selection, else the selected entry, and the open entry.
RememberedSelection remember_level_selection(MenuLevel& level);

// The preload ended: open levels with a search text take their listings again; with no menu
// shown the first opening is prepared.
void preload_finished(Levels& menu);

}  // namespace kvn
