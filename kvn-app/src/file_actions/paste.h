#pragma once

// The "paste" worker: copies or moves the clipboard's files into a menu folder. A cut never
// renames or replaces; a copy keeps the name when free, else gets the first free number.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "io/io_error.h"
#include "undo/undo_list.h"
#include "x11/clipboard_content.h"

namespace kvn {

class FolderCache;
class Levels;
class Notices;
class Undo;

// What a paste did, handed to the completion when every item has been tried.
struct PasteResult {
    // (pasted path, new entry) for each item copied or moved, in clipboard order.
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> done;
    std::vector<std::optional<EntryMark>> marks;  // each new entry's as it arrived, by pair
    std::vector<std::optional<std::string>> link_targets;  // of a cut: each link's text before, by pair
    // of a cut: (pasted path, its copy) for each item whose source stayed after its copy arrived
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> copied;
    std::vector<std::optional<EntryMark>> copied_marks;
    bool cut = false;
    std::size_t failed = 0;   // items that failed (each logged)
    std::size_t skipped = 0;  // cut items already in the folder
    std::vector<std::filesystem::path> source_folders;  // of a cut, each folder items left once
};

struct PasteJob {
    std::vector<std::filesystem::path> paths;
    bool cut = false;
    std::filesystem::path target;
    std::uint32_t owner_window = 0;  // the owner of CLIPBOARD when the files were read
    // Runs on the worker thread: it hands the result to the UI thread itself.
    std::function<void(PasteResult)> completion;
    // Gives the clipboard up after a cut that moved everything. Test seam: the X11 clipboard
    // service, which paste_job_for sets.
    std::function<void(std::uint32_t owner_window)> release_clipboard;
    // The menus' cache, whose orders and counts follow a moved entry; none: they stay.
    std::shared_ptr<FolderCache> cache;
};

// A job for the files read from the clipboard; the clipboard is released through the X11
// clipboard service.
PasteJob paste_job_for(const ClipboardFiles& files, std::filesystem::path target,
                       std::function<void(PasteResult)> completion);

// One item of a paste: the new entry, or why it failed.
IoResult<std::filesystem::path> paste_one(const std::filesystem::path& path, const std::filesystem::path& target,
                                          bool cut);

// The reason of a failed item; after a stop at the end of the program, with the `rest` items
// after it that were not begun.
std::string item_failure_text(const IoError& error, std::size_t rest);

// A path of a move that is gone because a folder moved before it in the same action held it:
// it went with that one and is found below its new place (never through a link).
bool went_with_earlier(const std::filesystem::path& path,
                       const std::vector<std::pair<std::filesystem::path, std::filesystem::path>>& moved);

// After a failed move of `path`: whether a move across file systems left its copy at `copy`,
// the source still there because it could not go; never for a folder. `copy` must be a name
// that was free before the move, or `replaced` the mark of the entry the move was to replace.
bool copy_kept(const std::filesystem::path& path, const std::filesystem::path& copy, const IoError& error,
               const std::optional<EntryMark>& replaced = std::nullopt);

// The undo step of what a copy or move into `folder` made, (source, new path) pairs with their
// marks and, of a move, the links' texts before: "… nach … verschoben" or "… kopiert". Nothing
// when there are no pairs.
void push_transfer_step(Undo& undo, std::size_t level, const std::filesystem::path& folder, bool moved,
                        std::vector<std::pair<std::filesystem::path, std::filesystem::path>> pairs,
                        std::vector<std::optional<EntryMark>> marks,
                        std::vector<std::optional<std::string>> link_targets = {});

// The body of the "paste" thread.
void copy_move_worker(PasteJob job);

// Starts the "paste" thread with the job; false when the thread could not start (logged as
// "Einfügen nicht gestartet: …"; the completion is then never called).
bool start_paste(PasteJob job);

// Pastes the clipboard's files into the folder of `level` on the "paste" worker. The outcome
// is told when every item has been tried: an undo offer for what was pasted, a failure notice
// with the count of what was not.
void paste_clipboard_files(Levels& menu, Notices& notices, Undo& undo, std::size_t level, ClipboardFiles files);

// What a finished paste into `folder` shows and records.
void finish_paste(Levels& menu, Notices& notices, Undo& undo, const std::filesystem::path& folder, PasteResult result);

// A short name for `count` entries starting with `first`: "a.txt", or "a.txt +2" for three.
std::string undo_item_label(const std::filesystem::path& first, std::size_t count);
// The same for a sentence: the name isolated, so that right-to-left letters or direction marks
// in it keep the sentence's order.
std::string isolated_item_label(const std::filesystem::path& first, std::size_t count);

}  // namespace kvn
