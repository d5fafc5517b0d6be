#pragma once

// The timing of one menu opening, from the key press to the first drawn frame, and what runs
// after every frame: the opening's "[timing]" line, the sub-menu and search lines, the fade-in
// after the first frame and the note of a slow after-frame step.

#include <chrono>
#include <optional>
#include <string>

#include "menu_show/show_state.h"

namespace kvn {

// A fresh record for an opening that began at `started` for a trigger at `requested`.
OpenTiming new_open_timing(Instant requested, Instant started,
                           std::chrono::system_clock::time_point wall_now = std::chrono::system_clock::now());

// "Warten" (trigger to show), then each reached mark since the one before.
StageList open_timing_steps(const OpenTiming& timing);

// "[timing] Hotkey bis erster Frame[ (Ruhezustand …)]: <total> ms (<steps><suffix>)" for a
// record whose last mark is set; the wall clock `wall_now` tells a sleep in between.
std::string open_timing_line(const OpenTiming& timing, std::chrono::system_clock::time_point wall_now,
                             const std::optional<ResourceSample>& after);

}  // namespace kvn
