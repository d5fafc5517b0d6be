#pragma once

// Renaming an entry in place: F2 turns its row into an edit field; leaving or accepting the
// field renames the file on a worker, never over another entry, and the manual orders, usage
// counts and cached listings follow the new name.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "io/io_error.h"

namespace kvn {

class FolderCache;
class Levels;
class Notices;
class Undo;

void start_rename(Levels& menu, std::size_t level, std::int32_t row);
// Ends the edit and renames when the name changed; false when no edit was running.
bool commit_rename(Levels& menu, Notices& notices, Undo& undo);
// Ends an edit whose entry its level no longer shows, without renaming.
void end_edit_if_entry_gone(Levels& menu);

// Whether a typed file name may be used: not "." or "..", no "/" and no control characters.
bool rename_name_allowed(std::string_view name);

// Renames without ever replacing another entry. Only a change of letter case within one
// folder may land on the same file, and then the old spelling must be gone afterwards.
IoResult<> rename_path_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);
// The rename and what remembers the entry by its path: manual orders (with the menu folders'
// order files), usage counts and the cached listings.
IoResult<> rename_entry(FolderCache* cache, const std::filesystem::path& from, const std::filesystem::path& to);
// After a move to another folder (or its undo), on the mover's thread: the manual orders and
// usage counts follow the entry as they follow a rename, and listings sorted under the old
// places are read or sorted again.
void follow_moved_entry(FolderCache* cache, const std::filesystem::path& from, const std::filesystem::path& to);
// The open levels of a renamed folder and of the folders below it show them under the new
// name: a rename and its undo keep them open.
void levels_follow_rename(Levels& menu, const std::filesystem::path& from, const std::filesystem::path& to);
// While a folder is renamed (or its rename undone), the open levels at and below it keep their
// rows through a failed read of the old place; release reads them again when the rename failed.
void hold_levels_for_rename(Levels& menu, const std::filesystem::path& from);
void release_levels_held_for_rename(Levels& menu);
// A marked entry keeps its mark under its new name.
void mark_renamed_entry(Levels& menu, std::size_t level, const std::filesystem::path& from,
                        const std::filesystem::path& to);
// The result on the UI thread: a notice by the kind of failure, or the undo offer.
void finish_rename(Levels& menu, Notices& notices, Undo& undo, std::size_t level, const std::filesystem::path& from,
                   const std::filesystem::path& to, const std::optional<IoError>& error);

}  // namespace kvn
