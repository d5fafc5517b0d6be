/*
 * Takes back a recorded file step and puts the result on screen. run_file_undo hands the step to a
 * worker, where undo_file_step compares it with the disk and, if it still matches, reverses it
 * pair by pair. The worker touches only the disk, the cache and the log; it returns an
 * UndoOutcome, which apply_undo_outcome turns into refreshed levels, a notice or a new offer.
 * Pairs that could not be reversed travel back in `left` and become a smaller step of their own.
 * entry_mark and copy_mark supply the fingerprints that the comparison rests on.
 */
#include "file_actions/file_undo.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "cache/folder_cache.h"
#include "file_work/file_action_run.h"
#include "file_actions/new_entries.h"
#include "file_actions/rename_action.h"
#include "file_actions/trash_action.h"
#include "file_ops/file_ops.h"
#include "base/file_utils.h"
#include "desktop/trash.h"
#include "log/log.h"
#include "run/recorded_actions.h"
#include "notices/level_notices.h"
#include "run/run_state.h"
#include "texts/text_ids.h"
#include "texts/text_resource.h"
#include "texts/ui_context.h"
#include "levels/levels.h"
#include "lib/path_key.h"
#include "read/entry_details.h"
#include "notices/notices.h"
#include "undo/undo.h"
#include "weblink/link_save.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// lstat looks at the name itself, so a link whose target is gone still counts as occupying its
// place.
bool exists_here(const fs::path& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

// A file of size 0, or a folder without any entry; a folder that cannot be listed counts as
// changed.
bool still_empty(const fs::path& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return false;
    // Links, sockets and other special entries are neither a regular file nor a folder and end in
    // the false below, so a created step holding one is refused.
    if (S_ISREG(st.st_mode)) return st.st_size == 0;
    if (!S_ISDIR(st.st_mode)) return false;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
    if (!dir) return false;
    while (const dirent* found = ::readdir(dir.get())) {
        const std::string_view name = found->d_name;
        // Hidden names count too: a single dotfile is enough to make the folder no longer empty.
        if (name != "." && name != "..") return false;
    }
    return true;
}

// Something else under the new path's name is the user's, not what the step made or moved.
bool still_arrived(const FileStep& step, std::size_t i) {
    // A copy is going to the trash with its whole content, so changes below a copied folder
    // matter. A moved folder goes back with whatever it now holds, so its own identity is enough.
    // The recorded mark must come from the same function as the one chosen here, or the two would
    // not be comparable.
    const auto now = step.sort == FileStepSort::copied ? copy_mark(step.paths[i].second)
                                                       : entry_mark(step.paths[i].second);
    if (!now) return false;
    // Without a recorded mark for pair i, being there at all is accepted.
    return i >= step.marks.size() || !step.marks[i] || *step.marks[i] == *now;
}

// All pairs are checked before the first one is touched, so one mismatch refuses the step while
// the disk is still as it was. For moved and trashed steps the old path must also be free again,
// since the entry is about to return there.
bool unchanged_since(const FileStep& step) {
    switch (step.sort) {
        case FileStepSort::moved:
        case FileStepSort::trashed:
            for (std::size_t i = 0; i < step.paths.size(); ++i)
                if (!still_arrived(step, i) || exists_here(step.paths[i].first)) return false;
            return true;
        case FileStepSort::copied:
            for (std::size_t i = 0; i < step.paths.size(); ++i)
                if (!still_arrived(step, i)) return false;
            return true;
        case FileStepSort::created:
            for (const auto& [made, unused] : step.paths)
                if (!still_empty(made)) return false;
            return true;
        case FileStepSort::renamed:
            for (const auto& [before, after] : step.paths) {
                // On a file system that ignores case, after renaming "Foto.txt" to "foto.txt" both
                // names still resolve. That is accepted because they are the same file in the same
                // folder; another entry under the old name is not.
                if (!exists_here(after)) return false;
                // Only a change of letter case may leave the old name reachable, as the same file.
                if (exists_here(before) && !(is_same_file(before, after) &&
                                             before.parent_path() == after.parent_path()))
                    return false;
            }
            return true;
    }
    return false;
}

fs::path trash_info_of(const fs::path& trashed) {
    // The info file sits in a sibling of the folder holding the entry: /T/files/a.txt gives
    // /T/info/a.txt.trashinfo.
    return trashed.parent_path().parent_path() / "info" / (trashed.filename().string() + ".trashinfo");
}

void add_folder(std::vector<fs::path>& folders, const fs::path& path) {
    // A bare name such as "a.txt" has no parent path and adds nothing. The same folder may be
    // added repeatedly.
    if (path.has_parent_path()) folders.push_back(path.parent_path());
}

// Pair i of the step stays in `left`, with its mark and link text where the step has them.
void keep_pair(FileStep& left, const FileStep& step, std::size_t i) {
    if (i < step.marks.size()) {
        // Marks and link texts are matched to paths by index. Padding to the current path count
        // first puts the new value at the index its path is about to get, so the path itself has
        // to be pushed last.
        left.marks.resize(left.paths.size());
        left.marks.push_back(step.marks[i]);
    }
    if (i < step.link_targets.size()) {
        left.link_targets.resize(left.paths.size());
        left.link_targets.push_back(step.link_targets[i]);
    }
    left.paths.push_back(step.paths[i]);
}

// The pair that did not come back stays in the step, and with a stop every pair not begun.
void keep_from(FileStep& left, const FileStep& step, std::size_t failed, bool stopped) {
    // With five pairs and a failure at index 2, a stop keeps pairs 2, 3 and 4, while an ordinary
    // failure keeps pair 2 alone. Pairs already back must stay out: their new path is gone, and
    // unchanged_since would refuse the whole remaining step because of them.
    const std::size_t end = stopped ? step.paths.size() : failed + 1;
    for (std::size_t i = failed; i < end; ++i) keep_pair(left, step, i);
}

// What a copy made (the second path of each pair) or a new entry is (the first) goes to the trash.
const fs::path& made_by(const FileStep& step, const std::pair<fs::path, fs::path>& pair) {
    // Returns a reference into the pair, valid only as long as the step it belongs to.
    return step.sort == FileStepSort::copied ? pair.second : pair.first;
}

UndoOutcome trash_for_undo(const FileStep& step, bool test_mode) {
    UndoOutcome outcome;
    std::vector<fs::path> paths;
    // Collected up front so that test mode can name them without touching the disk.
    for (const auto& pair : step.paths) paths.push_back(made_by(step, pair));
    if (test_mode) {
        outcome.sort = UndoOutcome::Sort::would_trash;
        outcome.paths = std::move(paths);
        return outcome;
    }
    TrashResult result = move_to_trash(paths);
    with_own_link_icons(result);
    outcome.left.sort = step.sort;
    for (std::size_t i = 0; i < step.paths.size(); ++i) {
        const fs::path& path = made_by(step, step.paths[i]);
        bool moved = false;
        // Success is read from the result's list by path; whatever is not listed there is kept for
        // another try.
        for (const auto& done : result.moved) moved = moved || done.first == path;
        if (!moved) {
            log_line("Zurücknehmen: {} nicht in den Papierkorb", path.string());
            keep_pair(outcome.left, step, i);
        }
        add_folder(outcome.folders, path);
    }
    // Also set when nothing reached the trash; apply_undo_outcome tells the cases apart by whether
    // `left` has paths.
    outcome.sort = UndoOutcome::Sort::refresh;
    return outcome;
}

}  // namespace

std::optional<EntryMark> entry_mark(const fs::path& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    EntryMark mark;
    mark.device = st.st_dev;
    mark.inode = st.st_ino;
    mark.folder = S_ISDIR(st.st_mode);
    // A folder's size and time change whenever something inside is added or removed, so they stay
    // at their defaults and the folder is recognised by device and inode.
    if (!mark.folder) {
        mark.size = st.st_size;
        // Seconds and nanoseconds become one number: 5 s and 7 ns give 5'000'000'007.
        mark.modified_ns = std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
    }
    return mark;
}

// Walks the tree with its own stack instead of recursion. A folder holding a 10-byte file and a
// subfolder with a 5-byte file gets below_entries 3 and below_bytes 15.
std::optional<EntryMark> copy_mark(const fs::path& path) {
    auto mark = entry_mark(path);
    if (!mark || !mark->folder) return mark;
    std::vector<fs::path> folders{path};
    while (!folders.empty()) {
        const fs::path folder = std::move(folders.back());
        folders.pop_back();
        std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
        if (!dir) {
            // Part of the tree could not be seen; the flag records that in the mark and the walk
            // goes on with the rest.
            mark->below_unreadable = true;
            continue;
        }
        while (const dirent* found = ::readdir(dir.get())) {
            const std::string_view name = found->d_name;
            if (name == "." || name == ".." || is_always_hidden_name(name)) continue;
            const fs::path entry = folder / found->d_name;
            struct stat st{};
            if (::lstat(entry.c_str(), &st) != 0) {
                mark->below_unreadable = true;
                continue;
            }
            ++mark->below_entries;
            // Because of lstat a link to a folder is not a folder here, so the walk never leaves
            // the tree or runs in a circle through links.
            if (S_ISDIR(st.st_mode)) {
                folders.push_back(entry);
                continue;
            }
            mark->below_bytes += st.st_size;
            // Only the newest time below is kept, so an edit that leaves count and bytes equal
            // still shows when it gives a file a later time.
            mark->below_latest_ns = std::max(
                mark->below_latest_ns, std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec);
        }
    }
    return mark;
}

std::optional<std::string> link_text(const fs::path& path) {
    std::error_code error;
    // A missing path yields a status that is no symlink, so it gives none as well.
    if (!fs::is_symlink(fs::symlink_status(path, error))) return std::nullopt;
    fs::path target = fs::read_symlink(path, error);
    if (error) return std::nullopt;
    // The text as stored in the link, not resolved: a relative target stays relative.
    return std::move(target).native();
}

std::string undo_left_text(const FileStep& left) {
    // Needs at least one path in `left`, as the first one is named in the text.
    if (left.sort == FileStepSort::copied || left.sort == FileStepSort::created)
        return text_trash_failed(file_action_name(made_by(left, left.paths.front())), left.paths.size());
    // The plural lookup takes a 32-bit count, so a larger number is capped instead of wrapping to
    // a negative one.
    const auto count = static_cast<std::int32_t>(
        std::min<std::size_t>(left.paths.size(), std::numeric_limits<std::int32_t>::max()));
    return tr_plural(ui_context(), plural_undo_failed, {}, count).toStdString();
}

UndoOutcome undo_file_step(const FileStep& step, FolderCache* cache, bool test_mode) {
    UndoOutcome outcome;
    if (step.paths.empty()) {
        outcome.sort = UndoOutcome::Sort::refresh;  // nothing to take back
        return outcome;
    }
    // The outcome is still at its default, not_undone, with no folders and nothing in `left`.
    if (!unchanged_since(step)) return outcome;
    switch (step.sort) {
        case FileStepSort::moved:
            outcome.left.sort = step.sort;
            for (std::size_t i = 0; i < step.paths.size(); ++i) {
                const auto& [before, after] = step.paths[i];
                // The recorded link text goes along where the step has one for this pair.
                auto moved = move_back(after, before,
                                       i < step.link_targets.size() ? step.link_targets[i] : std::nullopt);
                if (!moved) {
                    log_line("{} nicht zurückverschoben nach {}: {}", after.string(), before.string(),
                             moved.error().message);
                    // An ordinary failure keeps this pair and the loop goes on; a stop keeps all
                    // the remaining ones too, which is why the loop has to end below, or they
                    // would be added twice.
                    keep_from(outcome.left, step, i, is_transfer_stop(moved.error()));
                } else {
                    move_link_icon(after, before);
                    follow_moved_entry(cache, after, before);
                    // Only the first entry that came back is selected later.
                    if (!outcome.restored) outcome.restored = before;
                }
                add_folder(outcome.folders, before);
                add_folder(outcome.folders, after);
                // Checked after add_folder so that the folders of the failed pair are refreshed as
                // well.
                if (!moved && is_transfer_stop(moved.error())) break;
            }
            outcome.sort = UndoOutcome::Sort::refresh;
            return outcome;
        case FileStepSort::trashed:
            outcome.left.sort = step.sort;
            for (std::size_t i = 0; i < step.paths.size(); ++i) {
                const auto& [before, after] = step.paths[i];
                add_folder(outcome.folders, before);
                if (auto moved = move_back(after, before); !moved) {
                    log_line("{} nicht zurückgeholt nach {}: {}", after.string(), before.string(), moved.error().message);
                    keep_from(outcome.left, step, i, is_transfer_stop(moved.error()));
                    if (is_transfer_stop(moved.error())) break;
                    continue;
                }
                if (!outcome.restored) outcome.restored = before;
                const fs::path info = trash_info_of(after);
                // Removed only once the entry is back, since the info file belongs to an entry
                // still in the trash. One that is already gone is fine, and another failure is
                // only logged because the entry itself has returned.
                if (::unlink(info.c_str()) != 0 && errno != ENOENT)
                    log_line("Papierkorb: {} nicht entfernt: {}", info.string(), io_error_from_errno(errno).message);
            }
            outcome.sort = UndoOutcome::Sort::refresh;
            return outcome;
        case FileStepSort::copied:
        case FileStepSort::created:
            return trash_for_undo(step, test_mode);
        case FileStepSort::renamed: {
            // A rename is reversed from the first pair. If that fails, the outcome stays
            // not_undone and `left` stays empty.
            const auto& [before, after] = step.paths.front();
            if (auto renamed = rename_entry(cache, after, before); !renamed) {
                log_line("Umbenennen von {} nicht zurückgenommen: {}", after.string(), renamed.error().message);
                return outcome;
            }
            outcome.sort = UndoOutcome::Sort::renamed_back;
            // Current name first, restored name second; apply_undo_outcome and the mark handling
            // rely on this order.
            outcome.paths = {after, before};
            outcome.restored = before;
            add_folder(outcome.folders, before);
            return outcome;
        }
    }
    return outcome;
}

void apply_undo_outcome(Levels& menu, Notices& notices, Undo& undo, std::size_t level, const UndoOutcome& outcome,
                        const std::string& description) {
    // The keys act on what came back, as they did on it before the step.
    if (outcome.restored) select_when_listed(menu, *outcome.restored);
    // Ends the hold that run_file_undo placed on the levels when no rename came back. After a
    // successful one, levels_follow_rename takes the levels to the old name below.
    if (outcome.sort != UndoOutcome::Sort::renamed_back) release_levels_held_for_rename(menu);
    switch (outcome.sort) {
        case UndoOutcome::Sort::not_undone:
            notices.show_level_notice_timed(level, tr(ui_context(), txt::changed_meanwhile).toStdString(), 1);
            undo.file_undo_ended(false);
            return;
        case UndoOutcome::Sort::renamed_back:
            if (outcome.paths.size() == 2) {
                levels_follow_rename(menu, outcome.paths[0], outcome.paths[1]);
                undo.settings_follow_renamed_path(outcome.paths[0], outcome.paths[1]);
            }
            refresh_after_file_change(menu, outcome.folders);
            break;
        case UndoOutcome::Sort::refresh:
            refresh_after_file_change(menu, outcome.folders);
            if (!outcome.left.paths.empty()) {
                const FileStep& left = outcome.left;
                // If three of five entries came back, the new step holds the other two under the
                // same description, and undoing it tries just those.
                undo.push_step(level, description, left);
                notices.show_level_notice_timed(level, undo_left_text(left), 1);
                undo.file_undo_ended(false);
                return;
            }
            break;
        case UndoOutcome::Sort::would_trash:
            log_action_items(menu.run(), "in den Papierkorb legen", outcome.paths);
            break;
    }
    // Reached only when the undo went through completely, or in test mode when it was only named;
    // the other cases have returned with false.
    undo.show_offer(level);
    undo.file_undo_ended(true);
}

void run_file_undo(Levels& menu, Notices& notices, Undo& undo, std::size_t level, UndoStep step) {
    auto* file = std::get_if<FileStep>(&step.kind);
    if (!file) return;
    if (menu.run().test_mode) {
        // Runs at once on the calling thread, so no levels are held and no mark is remembered.
        apply_undo_outcome(menu, notices, undo, level, undo_file_step(*file, menu.folder_cache().get(), true),
                           step.description);
        return;
    }
    // A marked entry renamed back keeps its mark, though the folder watcher may drop it first.
    std::optional<std::size_t> marked_at;
    if (file->sort == FileStepSort::renamed && !file->paths.empty()) {
        const fs::path& renamed = file->paths.front().second;
        // Set before the worker starts, because the rename may be noticed by the levels before the
        // outcome is applied.
        hold_levels_for_rename(menu, renamed);
        for (std::size_t n = 0; n < menu.count(); ++n)
            if (same_path(menu.at(n).path, renamed.parent_path()) && menu.at(n).marked.contains(PathKey(renamed)))
                marked_at = n;
    }
    // The closures run after this call may have returned, so menu, notices and undo must outlive
    // the worker and its closing part. The cache is captured as a shared owner and the description
    // as a copy.
    Levels* const shown = &menu;
    Notices* const notes = &notices;
    Undo* const steps = &undo;
    // Freed with the worker's task, on its thread.
    auto done = std::make_shared<FileStep>(std::move(*file));
    const bool started = run_file_action(
        menu, notices, level, "undo",
        [shown, notes, steps, level, marked_at, done, cache = menu.folder_cache(),
         description = step.description]() -> FileActionDone {
            // Disk work happens here on the worker; the returned closure does the part that
            // touches the levels and notices.
            UndoOutcome outcome = undo_file_step(*done, cache.get(), false);
            return [shown, notes, steps, level, marked_at, outcome = std::move(outcome), description] {
                apply_undo_outcome(*shown, *notes, *steps, level, outcome, description);
                // Comes after apply_undo_outcome, so the levels already follow the old name when
                // the mark is set on it.
                if (marked_at && outcome.sort == UndoOutcome::Sort::renamed_back && outcome.paths.size() == 2)
                    mark_renamed_entry(*shown, *marked_at, outcome.paths[0], outcome.paths[1]);
            };
        },
        {});
    // Not undone: the step stays on offer, marked as failed.
    if (!started) {
        // `done` still owns the step's content, as the closure only shares it. It goes back into
        // `step` through `file`, which points into it, so this must happen before the step is
        // moved away.
        release_levels_held_for_rename(menu);
        *file = std::move(*done);
        undo.push_step(level, std::move(step));
        // The step was just pushed and moved from, so its text is read from the end of the list.
        notices.set_level_notice(level, undo_offer_text(undo.steps().back()), NoticeAction::undo, 1);
        undo.file_undo_ended(false);
    }
}

}  // namespace kvn
