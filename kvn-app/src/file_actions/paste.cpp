#include "file_actions/paste.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_set>

#include "entry/menu_entry.h"
#include "file_work/file_action_run.h"
#include "file_actions/new_entries.h"
#include "file_actions/file_undo.h"
#include "file_actions/rename_action.h"
#include "file_ops/file_ops.h"
#include "lib/path_key.h"
#include "lib/thread.h"
#include "x11/x11_clipboard.h"
#include "log/log.h"
#include "notices/level_notices.h"
#include "run/run_state.h"
#include "text/utf8.h"
#include "texts/text_ids.h"
#include "texts/text_resource.h"
#include "texts/ui_context.h"
#include "levels/levels.h"
#include "levels/menu_level.h"
#include "notices/notices.h"
#include "undo/undo.h"
#include "weblink/link_save.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

constexpr const char* cut_into_itself_text = "Ordner kann nicht in sich selbst verschoben werden";
constexpr const char* copy_into_itself_text = "Ordner kann nicht in sich selbst kopiert werden";
constexpr const char* already_in_folder_text = "liegt schon in diesem Ordner";

std::string shown(const fs::path& path) {
    return lossy_utf8(path.native());
}

// Compared as written, without resolving links.
bool same_components(const fs::path& a, const fs::path& b) {
    auto next = [](fs::path::const_iterator& it, const fs::path::const_iterator& end) {
        while (it != end && (it->empty() || it->native() == ".")) ++it;
    };
    auto ia = a.begin(), ib = b.begin();
    for (;;) {
        next(ia, a.end());
        next(ib, b.end());
        if (ia == a.end() || ib == b.end()) return ia == a.end() && ib == b.end();
        if (ia->native() != ib->native()) return false;
        ++ia;
        ++ib;
    }
}

bool parent_is(const fs::path& path, const fs::path& folder) {
    fs::path plain = path;
    while (plain.has_relative_path() && !plain.has_filename()) plain = plain.parent_path();
    return same_components(plain.parent_path(), folder);
}

IoResult<fs::path> paste_cut(const fs::path& path, const fs::path& target) {
    if (path_is_inside(target, path)) return io_fail(IoErrorKind::invalid_input, cut_into_itself_text);
    if (lies_directly_in(target, path)) return io_fail(IoErrorKind::invalid_input, already_in_folder_text);
    auto name = file_name_of(path);
    if (!name) return io_fail(IoErrorKind::invalid_input, no_file_name_text);
    const fs::path destination = target / *name;
    struct stat st{};
    if (::lstat(destination.c_str(), &st) == 0) return io_fail(IoErrorKind::already_exists, already_there_text);
    if (::lstat(path.c_str(), &st) != 0) return io_fail_errno(errno);
    // Without replacing: a name taken meanwhile fails as already there.
    auto moved = transfer_path(path, destination, st.st_mode, true, true, false);
    if (!moved) {
        if (moved.error().os_error == EEXIST) return io_fail(IoErrorKind::already_exists, already_there_text);
        return std::unexpected(moved.error());
    }
    move_link_icon(path, destination);
    return destination;
}

IoResult<fs::path> paste_copy(const fs::path& path, const fs::path& target, InsideCheck& inside) {
    if (inside.named_inside(path)) return io_fail(IoErrorKind::invalid_input, copy_into_itself_text);
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return io_fail_errno(errno);
    if (inside.resolved_inside(path, st.st_mode)) return io_fail(IoErrorKind::invalid_input, copy_into_itself_text);
    auto name = file_name_of(path);
    if (!name) return io_fail(IoErrorKind::invalid_input, no_file_name_text);
    // A name taken between the search and the copy is searched again, a few times.
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto destination = unique_target_path(target, *name, S_ISDIR(st.st_mode), 1);
        if (!destination) return std::unexpected(destination.error());
        auto copied = transfer_path(path, *destination, st.st_mode, false, true, false);
        if (copied) {
            copy_link_icon(path, *destination);
            return *destination;
        }
        if (copied.error().os_error != EEXIST) return std::unexpected(copied.error());
    }
    return io_fail(IoErrorKind::already_exists, already_there_text);
}

// The items' lines reach the log a batch at a time: handed over one by one, each woke the
// log's writer for a write of its own, a tenth of the time of a paste of many small files.
// The text is the same, line for line, and a failure's line keeps its place; a line waits
// for at most 8 KB of lines or the items done within 50 ms after it.
class LogBatch {
public:
    ~LogBatch() { flush(); }
    void add(std::string_view head, const std::string& tail) {
        if (text_.empty()) since_ = std::chrono::steady_clock::now();
        else text_.push_back('\n');
        text_.append(head);
        append_log_text(text_, tail);
        if (text_.size() >= max_bytes || std::chrono::steady_clock::now() - since_ >= max_wait) flush();
    }
    void flush() {
        if (text_.empty()) return;
        log_message(text_);
        text_.clear();
    }

private:
    static constexpr std::size_t max_bytes = 8192;
    static constexpr auto max_wait = std::chrono::milliseconds(50);
    std::string text_;
    std::chrono::steady_clock::time_point since_;
};

std::string paste_failed_text(std::size_t failed) {
    const auto count = static_cast<std::int32_t>(std::min<std::size_t>(failed, std::numeric_limits<std::int32_t>::max()));
    return tr_plural(ui_context(), plural_paste_failed, {}, count).toStdString();
}

bool is_real_folder(const fs::path& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether `path`, named below the moved folder `from`, now lies below `to` through folders
// only: not through a link, whose target a move leaves where it is.
bool arrived_below(const fs::path& path, const fs::path& from, const fs::path& to) {
    const fs::path rel = path.lexically_normal().lexically_relative(from.lexically_normal());
    if (rel.empty() || rel == "." || *rel.begin() == "..") return false;
    fs::path at = to;
    if (!is_real_folder(at)) return false;
    for (auto part = rel.begin(); part != rel.end(); ++part) {
        at /= *part;
        if (std::next(part) != rel.end() && !is_real_folder(at)) return false;
    }
    return entry_mark(at).has_value();
}

}  // namespace

bool went_with_earlier(const fs::path& path, const std::vector<std::pair<fs::path, fs::path>>& moved) {
    if (entry_mark(path)) return false;
    return std::any_of(moved.begin(), moved.end(),
                       [&](const auto& pair) { return arrived_below(path, pair.first, pair.second); });
}

// A move across file systems copies first: when the source then refuses to go, the copy
// stands in the target and the item was copied after all. Not a folder: one left partly
// behind holds in its copy the only version of what did go, which an undo must not trash.
bool copy_kept(const fs::path& path, const fs::path& copy, const IoError& error,
               const std::optional<EntryMark>& replaced) {
    if (error.kind == IoErrorKind::already_exists || is_transfer_stop(error)) return false;
    struct stat copy_st{};
    struct stat source_st{};
    if (::lstat(copy.c_str(), &copy_st) != 0 || ::lstat(path.c_str(), &source_st) != 0) return false;
    // The copy is renamed over the old entry only when complete, so a new file there is it.
    if (replaced && copy_st.st_dev == replaced->device && copy_st.st_ino == replaced->inode) return false;
    return !S_ISDIR(copy_st.st_mode) && !S_ISDIR(source_st.st_mode);
}

void push_transfer_step(Undo& undo, std::size_t level, const fs::path& folder, bool moved,
                        std::vector<std::pair<fs::path, fs::path>> pairs, std::vector<std::optional<EntryMark>> marks,
                        std::vector<std::optional<std::string>> link_targets) {
    if (pairs.empty()) return;
    const QString label = QString::fromStdString(isolated_item_label(pairs.front().second, pairs.size()));
    const QString into = isolated_path(QString::fromStdString(file_action_name(folder)));
    const TextId text = moved ? txt::moved_undo : txt::copied_undo;
    undo.push_step(level, StepWording([text, label, into] { return tr(ui_context(), text, {label, into}).toStdString(); }),
                   FileStep{moved ? FileStepSort::moved : FileStepSort::copied, std::move(pairs), std::move(marks),
                            std::move(link_targets)});
}

PasteJob paste_job_for(const ClipboardFiles& files, fs::path target, std::function<void(PasteResult)> completion) {
    PasteJob job;
    job.paths = files.paths;
    job.cut = files.cut;
    job.target = std::move(target);
    job.owner_window = files.owner_window;
    job.completion = std::move(completion);
    job.release_clipboard = [pasted = files.paths](std::uint32_t owner) { release_clipboard_after_cut(owner, pasted); };
    return job;
}

std::string item_failure_text(const IoError& error, std::size_t rest) {
    if (!is_transfer_stop(error) || rest == 0) return error.message;
    return error.message + ", " + std::to_string(rest) + (rest == 1 ? " weiterer Eintrag" : " weitere Einträge") +
           " nicht begonnen";
}

IoResult<fs::path> paste_one(const fs::path& path, const fs::path& target, bool cut) {
    if (cut) return paste_cut(path, target);
    InsideCheck inside(target);
    return paste_copy(path, target, inside);
}

void copy_move_worker(PasteJob job) {
    PasteResult result;
    result.cut = job.cut;
    std::unordered_set<PathKey> left_folders;
    remove_transfer_leftovers(job.target);
    // The target and the items' folder are resolved once, not for every item.
    InsideCheck inside(job.target);
    LogBatch lines;
    for (std::size_t i = 0; i < job.paths.size(); ++i) {
        const fs::path& path = job.paths[i];
        if (job.cut && parent_is(path, job.target)) {
            ++result.skipped;  // already there: nothing to say
            continue;
        }
        if (job.cut && went_with_earlier(path, result.done)) continue;
        std::optional<std::string> link_before = job.cut ? link_text(path) : std::nullopt;
        auto pasted = job.cut ? paste_cut(path, job.target) : paste_copy(path, job.target, inside);
        if (!pasted) {
            lines.flush();
            const std::size_t rest = job.paths.size() - i - 1;
            log_line("{} nicht {} nach {}: {}", shown(path), job.cut ? "verschoben" : "kopiert", shown(job.target),
                     item_failure_text(pasted.error(), rest));
            // A cut fails at once on a name already there: this one was free before it.
            if (auto name = job.cut ? file_name_of(path) : std::nullopt;
                name && copy_kept(path, job.target / *name, pasted.error())) {
                fs::path copy = job.target / *name;
                lines.add("Kopiert: ", shown(copy));
                result.copied_marks.push_back(copy_mark(copy));
                result.copied.emplace_back(path, std::move(copy));
                continue;
            }
            ++result.failed;
            if (is_transfer_stop(pasted.error())) break;
            continue;
        }
        lines.add(job.cut ? "Verschoben: " : "Kopiert: ", shown(*pasted));
        if (job.cut) {
            follow_moved_entry(job.cache.get(), path, *pasted);
            fs::path from = path.parent_path();
            if (left_folders.insert(PathKey(from)).second) result.source_folders.push_back(std::move(from));
        }
        if (job.cut) result.link_targets.push_back(std::move(link_before));
        result.marks.push_back(job.cut ? entry_mark(*pasted) : copy_mark(*pasted));
        result.done.emplace_back(path, *pasted);
    }
    lines.flush();
    if (job.cut && result.failed == 0 && result.skipped == 0 && result.copied.empty() && job.release_clipboard)
        job.release_clipboard(job.owner_window);
    if (job.completion) job.completion(std::move(result));
}

bool start_paste(PasteJob job) {
    auto held = std::make_shared<PasteJob>(std::move(job));
    if (start_detached_thread("paste", [held] { copy_move_worker(std::move(*held)); })) return true;
    log_line("Einfügen nicht gestartet: {}", "Thread nicht gestartet");
    return false;
}

std::string undo_item_label(const fs::path& first, std::size_t count) {
    std::string label = file_action_name(first);
    if (count >= 2) label += " +" + std::to_string(count - 1);
    return label;
}

std::string isolated_item_label(const fs::path& first, std::size_t count) {
    std::string label = isolated_path(QString::fromStdString(file_action_name(first))).toStdString();
    if (count >= 2) label += " +" + std::to_string(count - 1);
    return label;
}

void finish_paste(Levels& menu, Notices& notices, Undo& undo, const fs::path& folder, PasteResult result) {
    // The folders and the undo step's pairs were made on the worker: a paste of thousands
    // copies none of them here.
    std::vector<fs::path> folders = std::move(result.source_folders);
    folders.insert(folders.begin(), folder);
    refresh_after_file_change(menu, folders);

    const std::size_t level = file_action_level(menu, folder);
    push_transfer_step(undo, level, folder, result.cut, std::move(result.done), std::move(result.marks),
                       std::move(result.link_targets));
    push_transfer_step(undo, level, folder, false, std::move(result.copied), std::move(result.copied_marks));
    // The failures are the news; what did arrive stays undoable with Ctrl+Z.
    if (result.failed > 0) notices.show_level_notice_timed(level, paste_failed_text(result.failed), 1);
}

void paste_clipboard_files(Levels& menu, Notices& notices, Undo& undo, std::size_t level, ClipboardFiles files) {
    if (level >= menu.count() || files.paths.empty()) return;
    if (level_shows_archive(menu.at(level))) return;  // nothing can be pasted into an archive
    const fs::path folder = menu.at(level).path;
    if (menu.run().test_mode) {
        const std::string text = "würde einfügen in: " + shown(folder);
        log_line("[test] {}", text);
        menu.run().recorded_actions.push_back(text);
        const QString into = isolated_path(QString::fromStdString(file_action_name(folder)));
        notices.show_level_notice_timed(level, tr(ui_context(), txt::pasted_into, {into}).toStdString(), 0);
        return;
    }
    const std::size_t count = files.paths.size();
    Levels* const target_menu = &menu;
    Notices* const notes = &notices;
    Undo* const steps = &undo;
    const bool started = run_undoable_file_action(
        menu, notices, undo, level, "paste",
        [target_menu, notes, steps, folder, files = std::move(files), cache = menu.folder_cache()]() -> FileActionDone {
            PasteResult result;
            PasteJob job = paste_job_for(files, folder, [&result](PasteResult done) { result = std::move(done); });
            job.cache = cache;
            copy_move_worker(std::move(job));
            return [target_menu, notes, steps, folder, result = std::move(result)]() mutable {
                finish_paste(*target_menu, *notes, *steps, folder, std::move(result));
            };
        },
        paste_failed_text(count));
    if (!started) log_line("Einfügen nicht gestartet: {}", "Thread nicht gestartet");
}

}  // namespace kvn
