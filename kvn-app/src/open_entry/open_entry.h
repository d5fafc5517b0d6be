#pragma once

// Opening a menu entry: a folder as the next level, a file (its use counted) through the
// background check to open_path, a link whose target is gone or silent as a warning.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "io/io_error.h"

namespace kvn {

struct App;
struct MenuEntry;

enum class LinkState : std::uint8_t { usable = 0, missing = 1, unanswered = 2 };

void activate_entry(App& app, std::size_t level, std::int32_t row);

// The file-entry route: ignored while the entry's program is starting; counts the use, then
// the background check (or the entry as it is when nobody checks).
void open_file_entry(App& app, std::size_t level, const MenuEntry& entry);
// The same for a file of an open level, the level found by the file's folder.
void open_level_file(App& app, const MenuEntry& entry);

void open_checked_file_entry(App& app, std::size_t level, const MenuEntry& entry, LinkState state,
                             std::chrono::steady_clock::time_point click);
void open_unpacked_entry(App& app, std::size_t level, const MenuEntry& entry,
                         const IoResult<std::filesystem::path>& unpacked, std::chrono::steady_clock::time_point click);

// A double click on a row; the first click may have opened the file already.
void on_row_double_click(App& app, std::int32_t level, std::int32_t row);

// Whether a double click on the file opens it: not when its single click already did.
bool double_click_opens_file(bool one_click, std::span<const std::string> one_click_extensions,
                             std::string_view file_name, bool preview_open);

// Fills the menu's seams for opening, counting and the start tracking.
void install_open_entry_hooks(App& app);

}  // namespace kvn
