#pragma once

// Entries that cannot be opened at once without risking a frozen menu: archive members are
// unpacked and link targets checked on the "probe" thread. The UI thread never waits: a busy
// notice appears after 100 ms, a link target silent for 10 s more counts as not answering,
// and an answer arriving after the menu closed or the level changed is dropped.

#include <chrono>
#include <cstddef>
#include <filesystem>

namespace kvn {

struct App;
struct MenuEntry;

struct EntryCheckTimings {
    std::chrono::milliseconds busy_after{100};
    std::chrono::milliseconds link_limit{10'100};
};

void unpack_and_open(App& app, std::size_t level, const MenuEntry& entry, EntryCheckTimings timings = {});
// The same once the use is counted and the entry is known not to be starting.
void check_and_open(App& app, std::size_t level, const MenuEntry& entry, EntryCheckTimings timings = {});

// The state of a link target: 0 there (or unreadable for another reason), 1 missing.
std::uint8_t probe_link_target(const std::filesystem::path& target);

}  // namespace kvn
