#pragma once

// A new folder and a new divider in the folder a level shows. Both are made on a worker; the
// new entry is selected in the level and can be taken back (to the trash) while still empty.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "io/io_error.h"

namespace kvn {

class Levels;
class Notices;
class Undo;

// An empty file named by a run of dashes, `dashes` long or longer, at most 999.
IoResult<std::filesystem::path> make_divider_file(const std::filesystem::path& folder, std::size_t dashes);

void create_new_folder(Levels& menu, Notices& notices, Undo& undo, std::size_t level);
void create_new_divider(Levels& menu, Notices& notices, Undo& undo, std::size_t level);

// The undo step of a created entry, offered on `level`.
void record_created_undo(Undo& undo, std::size_t level, const std::filesystem::path& created);

// A name for notices: the path's last component, else the whole path, as text.
std::string file_action_name(const std::filesystem::path& path);
// The open levels showing the entry's folder select it once their listings are in again.
void select_when_listed(Levels& menu, const std::filesystem::path& entry);
// The open levels showing one of the folders take their listings again.
void refresh_after_file_change(Levels& menu, const std::vector<std::filesystem::path>& folders);

}  // namespace kvn
