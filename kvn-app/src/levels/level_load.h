#pragma once

// The "level-load" worker: reads the listing of one menu level off the UI thread and hands
// the result back, to be applied only while the level still carries the load's generation.

#include <QObject>
#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>

#include "cache/folder_cache.h"
#include "lib/channel.h"
#include "read/folder_read.h"
#include "read/step_marker.h"

namespace kvn {

class Levels;

// The shared entries of the folder, or the read's error (its text is shown in the level).
using LevelLoadResult = std::expected<SharedEntries, FolderReadError>;

// What the worker needs; moved into the thread.
struct LevelLoadJob {
    // Set in snapshot mode: the result goes back through it instead of the event loop.
    std::optional<Sender<LevelLoadResult>> rendezvous;
    std::filesystem::path path;
    // The read's step markers; the load's timers hold it only weakly, so it lives exactly as
    // long as a reading thread does.
    std::shared_ptr<StepBoard> markers;
    std::shared_ptr<FolderCache> cache;
    std::size_t level = 0;
    std::uint64_t generation = 0;
    bool first_level = false;
    // Where the result goes: the menu's levels, while the QObject that owns them lives.
    QPointer<QObject> owner;
    Levels* menu = nullptr;
};

// The listing a level shows: for level 0 the menu root with its extra folders or the merged
// application folders; otherwise the cached listing, else a read as a user waits for it.
LevelLoadResult read_level_listing(FolderCache& cache, const std::filesystem::path& path, bool first_level);

// The body of the "level-load" thread.
void level_load_thread(LevelLoadJob job);

// Where a level's read ends on the UI thread: fill_level, then the read the folder's changes
// asked for meanwhile (defined with the level loading).
void finish_level_load(Levels& menu, std::size_t index, std::uint64_t generation, LevelLoadResult result);

// The UI thread's end of the event-loop hand-over: fills the level when it still carries the
// generation (defined with the level loading).
void fill_level(Levels& menu, std::size_t index, std::uint64_t generation, LevelLoadResult result);

// The text "where the read stands" for the report of a folder that does not answer: the path
// with the step in parentheses, or that no entry was reached yet.
std::string level_load_position_text(const StepBoard& markers);

}  // namespace kvn
