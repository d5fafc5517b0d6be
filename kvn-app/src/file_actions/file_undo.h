#pragma once

// The undo of a file step: refused as a whole when anything changed since the step, so that
// nothing the user made or moved since is lost or overwritten. What an action created goes
// to the trash, never away for good; what went to the trash comes back from there.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "io/io_error.h"
#include "undo/undo_list.h"

namespace kvn {

class FolderCache;
struct RunState;
class Levels;
class Notices;
class Undo;

struct UndoOutcome {
    enum class Sort { not_undone, refresh, renamed_back, would_trash };
    Sort sort = Sort::not_undone;
    std::vector<std::filesystem::path> folders;  // refresh, renamed back: to show again
    std::vector<std::filesystem::path> paths;    // would trash; renamed back: (new, old)
    // The entry the undo brought back, selected where a level shows it.
    std::optional<std::filesystem::path> restored;
    // What did not come back (a move or trash undo) or what the trash refused (a copy or a new
    // entry): it stays where it is, and so does its step.
    FileStep left;
};

// The mark of what the path names now, without following a final link; none when it is gone.
std::optional<EntryMark> entry_mark(const std::filesystem::path& path);
// entry_mark of a copy: for a folder with what lies below it, leaving out the files that the
// program and file managers keep in a folder for themselves (its order file, icon folders).
std::optional<EntryMark> copy_mark(const std::filesystem::path& path);

// The target text of a link; none for anything else.
std::optional<std::string> link_text(const std::filesystem::path& path);

// The notice for what an undo left: the trash's refusal, or how many entries did not come back.
std::string undo_left_text(const FileStep& left);

// Checks the step against the disk, then reverses it. In test mode what would go to the
// trash is only named; moves and renames back still happen.
UndoOutcome undo_file_step(const FileStep& step, FolderCache* cache, bool test_mode);

// The outcome on the UI thread: the levels show the change, or a notice says nothing changed.
// `description` is the step's, for what of it stays.
void apply_undo_outcome(Levels& menu, Notices& notices, Undo& undo, std::size_t level, const UndoOutcome& outcome,
                        const std::string& description);

// Undoes the file step on the "undo" thread (in test mode at once). A refused thread puts
// the step back.
void run_file_undo(Levels& menu, Notices& notices, Undo& undo, std::size_t level, UndoStep step);

}  // namespace kvn
