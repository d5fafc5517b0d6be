#pragma once

// The meaning of each version-1 setting: the text of a version-1 file turned into a
// configuration. Folders stay version-1 paths here; v1_folders.h finds them on this machine.

#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "v1import/v1_section.h"

namespace kvn {

struct V1Mapped {
    Config config;  // brought into the value limits, `menu_style` classic
    std::vector<V1Note> notes;
};

// Never fails: a value it cannot use keeps the default and gives a note.
V1Mapped map_v1_settings(std::string_view text);

// The value of a note: control characters as spaces, at most 40 characters, then "…".
std::string v1_note_value(std::string_view value);

}  // namespace kvn
