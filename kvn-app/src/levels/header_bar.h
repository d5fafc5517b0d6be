#pragma once

// The buttons a level's header (or, with the function keys at the bottom, its footer) shows,
// counted from the configuration the way the header's markup lays them out: the layout keeps
// room for the bar only where it has a button.

#include <cstddef>

namespace kvn {

struct Config;

// On the first level: the app commands put into the header, plus the settings-and-more
// button while the app menu keeps any command; on deeper levels: the open-folder button.
std::size_t header_button_count(const Config& config, bool first_level);

}  // namespace kvn
