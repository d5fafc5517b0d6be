#pragma once

// Filtering and searching the open levels. A level's search text narrows its rows; every
// applied text leaves a pass on the level's stack, and a longer text narrows the newest pass
// instead of searching the folder again. Large searches (8192 candidates or more) and every
// walk through the sub-folders run on a "level-search" worker; the UI thread only hands the
// work over and takes the result back, dropping results of texts that were replaced meanwhile,
// unless a key needs the hits first: then it finishes the search itself.

#include <QPointer>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "log/timing.h"

class QTimer;

namespace kvn {

class Levels;
struct SharedNameBuild;

// The search side of the menu's state.
struct MenuSearchState {
    // The search-count timer (500 ms after the last change) and the level it counts.
    QPointer<QTimer> count_timer;
    std::size_t count_level = 0;
    // The timing record of the search that began with the first typed letter.
    std::optional<SearchSteps> timing;
    // Names folded (or being folded) by a worker for a listing whose level does not hold
    // them yet, by listing: a text typed while an older search still runs reuses them.
    std::vector<std::pair<std::weak_ptr<const void>, std::shared_ptr<SharedNameBuild>>> name_builds;
};

// Applies a new search text to a level (typing, pasting, clearing).
void set_search_text(Levels& menu, std::size_t level, std::string text);

// Recomputes the level's visible rows and sub-folder hits from its search text; without
// `keep_passes` the level's contents changed and its passes are dropped. True when the rows
// are final now; false when a worker finishes the search later (and rebuilds the rows then).
bool search_levels(Levels& menu, std::size_t level, bool keep_passes);

// The search settings changed: the open levels' texts are searched again with them.
void search_again_with_new_settings(Levels& menu);

// Finishes on the UI thread the search a worker still runs for the level, so that a key that
// acts on its rows finds the hits of the text typed so far. Nothing when none runs.
void settle_level_search(Levels& menu, std::size_t level);

// The levels after `level` closed: the search count of one of them is no longer shown.
void forget_search_count_after(Levels& menu, std::size_t level);

// Whether `path` is the configured main menu folder (never when `skip` is set).
bool is_main_root_path(const Levels& menu, bool skip, const std::filesystem::path& path);

// Pasted text without one trailing "\n" or "\r\n".
std::string trim_line_break(std::string_view text);

// The number of own candidates from which a level's search leaves the UI thread.
inline constexpr std::size_t worker_search_threshold = 8192;

}  // namespace kvn
