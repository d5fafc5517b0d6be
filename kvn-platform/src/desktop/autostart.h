#pragma once

// The freedesktop autostart entry that starts the program at login:
// "autostart/korvelin.desktop" in the user's configuration folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "lib/result.h"

namespace kvn {

// The autostart file; none without XDG_CONFIG_HOME as an absolute path or HOME.
std::optional<std::filesystem::path> autostart_entry_path();

// The entry's text for the executable `exe` (UTF-8). The Exec value is the path in double
// quotes with the characters that Exec and desktop-entry values reserve escaped (a line feed
// as \n), "%" doubled, and "env " in front when there was a "%".
std::string autostart_entry_text(std::string_view exe);

// The program's application entry ("applications/korvelin.desktop") for `exe`, with the Exec
// value written as in the autostart entry.
std::string application_entry_text(std::string_view exe);

// Whether `text` is an entry this program wrote (its Exec value and the enabled flag may
// differ), or its application entry, which the desktop's startup settings copy here to start
// the program at login; anything else in the file's place belongs to the user or another
// program.
bool is_own_autostart_text(std::string_view text);

// With `enable`, writes the entry for `exe` (replacing it atomically); without, removes it. A
// missing file counts as removed. A file in its place that this program did not write is
// never replaced or removed: that fails. An executable path that is not UTF-8 cannot be
// written into an entry and fails too.
Result<void> write_autostart_entry(const std::filesystem::path& exe, bool enable);

// Whether anything exists at the autostart file's place.
bool autostart_entry_exists();

}  // namespace kvn
