#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "io/whole_file.h"

namespace kvn {

// What a menu needs of one desktop entry.
struct DesktopEntryInfo {
    std::optional<std::string> name;  // localized display name, unescaped
    std::optional<std::filesystem::path> link_target;  // local target of a Type=Link entry
    bool hidden = false;  // not to be shown on this desktop
};

// The bytes of a regular file of at most `desktop_entry_max_bytes` (64 KiB). Something that
// is not a regular file, or a larger file (logged), gives empty text; a file that cannot be
// examined, opened or read, an error of the reader's kind whose message names the file.
IoResult<std::string> read_regular_file(const std::filesystem::path& path);

// The values of `keys` in the [Desktop Entry] group, one per key in request order; absent
// where the key is missing or its value is not UTF-8. Keys are matched exactly, so a
// translated value is found only under its full name such as "Name[de]".
std::vector<std::optional<std::string>> parse_desktop_lines(std::string_view text,
                                                            std::span<const std::string> keys);

// Whether the text is a desktop entry at all: its first line other than comments and empty
// lines is "[Desktop Entry]".
bool has_desktop_entry_group(std::string_view text);

// The names under which `key` may be translated for `locale`, best first, the plain key last:
// "Name" and "de_DE.UTF-8@euro" give Name[de_DE@euro], Name[de_DE], Name[de@euro], Name[de], Name.
std::vector<std::string> localized_key_candidates(std::string_view key, std::string_view locale);

// The messages locale (LC_ALL, else LC_MESSAGES, else LANG; set, UTF-8 and not empty) and
// XDG_CURRENT_DESKTOP, read from the environment now.
std::string read_message_locale();
std::string read_current_desktop_names();

// The same, read once on first use and kept for the life of the process.
const std::string& message_locale();
const std::string& current_desktop_names();

// The locale whose translations of entries' names and comments are read: the program's
// language, which need not be the process's (message_locale() until this is called).
void set_desktop_entry_locale(std::string_view locale);
// localized_key_candidates("Name" and "Comment", that locale).
std::shared_ptr<const std::vector<std::string>> desktop_name_keys();
std::shared_ptr<const std::vector<std::string>> desktop_comment_keys();

// Name (first of `name_keys` with a non-empty value), link target and visibility for the
// colon-separated desktop names. Never fails: text that is no desktop entry gives an empty record.
DesktopEntryInfo parse_desktop_entry(std::string_view text, std::span<const std::string> name_keys,
                                     std::string_view desktop_names);

// \s \n \t \r become space, line feed, tab, carriage return; a backslash before anything else
// gives that character; a backslash at the end stays.
std::string unescape_desktop_value(std::string_view value);

// Reads and parses a desktop entry for this process's language and desktop; none when the
// file cannot be read.
std::optional<DesktopEntryInfo> load_desktop_entry(const std::filesystem::path& path);
// The same for a given language key list and desktop names.
std::optional<DesktopEntryInfo> load_desktop_entry(const std::filesystem::path& path,
                                                   std::span<const std::string> name_keys,
                                                   std::string_view desktop_names);

}  // namespace kvn
