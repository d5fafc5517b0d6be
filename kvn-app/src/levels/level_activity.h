#pragma once

// What the menu keeps between the steps of loading, opening and selecting levels: the
// open-delay timer, the hovered row, the last opened entry and the measurement of a level
// opening.

#include <QTimer>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "log/timing.h"

namespace kvn {

// The waits of a level load that misses the cache. Tests shorten them; the program keeps
// these values.
struct LevelLoadTimings {
    std::chrono::milliseconds reveal{100};    // a new level shows "loading" only after this
    std::chrono::milliseconds report{9'900};  // then this long until "not responding"
};

// The steps of one level opening, for the "[timing]" log; only with `log_timing`.
struct LevelOpenTiming {
    std::size_t level = 0;
    SubmenuSteps steps;
    // Marks: opened, listing arrived, rows built, update done.
    static constexpr std::size_t opened = 0, listing = 1, rows = 2, done = 3;
};

struct LevelActivity {
    LevelLoadTimings load_timings;
    // One open-delay timer for the menu: a new start replaces the pending one.
    std::unique_ptr<QTimer> open_delay_timer;
    std::size_t open_delay_level = 0;
    std::int32_t open_delay_row = -1;
    // The row the pointer (or a drag) last hovered.
    std::optional<std::pair<std::size_t, std::int32_t>> hovered_row;
    // A second activation of the same entry within 500 ms is ignored.
    std::optional<std::filesystem::path> last_opened;
    std::unique_ptr<QTimer> last_opened_timer;
    std::optional<LevelOpenTiming> open_timing;
    // The notice button that F6 put the keyboard on; 0: none.
    std::int32_t notice_focus = 0;
    // Refits asked by refills of a shown level: at most one per frame, the first in the next turn.
    bool refill_refit_pending = false;
    std::chrono::steady_clock::time_point last_refill_refit{};
    // From a showing to its first frame: what it does not need (the slices of rows past the
    // first screen, questions to the desktop) waits for it.
    bool waits_for_first_frame = false;
    // While an opening fills its first level before it asks for the map: the fill makes the rows
    // the window shows, the opening the rest of the first batch right after the map request.
    bool rows_after_map = false;
    std::vector<std::function<void()>> after_first_frame;
    // The reason each folder that failed to read was logged with: told again only for another
    // reason, or once the folder has read fine in between.
    std::unordered_map<std::string, std::string> told_read_failures;
};

}  // namespace kvn
