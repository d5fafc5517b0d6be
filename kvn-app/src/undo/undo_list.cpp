#include "undo/undo_list.h"

#include <expected>
#include <system_error>

#include "lib/main_thread.h"
#include "lib/path_key.h"
#include "lib/thread.h"
#include "log/log.h"
#include "texts/text_catalogue.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

std::string undo_catalogue_text(TextId text) {
    return std::string(catalogue_text(std::size_t(ui_context().language()), text));
}

bool undo_entry_exists(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

// Moves `from` back to `to` unless something is at `to` now.
std::optional<std::string> undo_move_back(const fs::path& from, const fs::path& to) {
    if (undo_entry_exists(to)) return to.string() + ": " + std::make_error_code(std::errc::file_exists).message();
    std::error_code error;
    fs::rename(from, to, error);
    if (error) return from.string() + ": " + error.message();
    return std::nullopt;
}

// The ".trashinfo" record of a file in a trash's "files" folder.
fs::path undo_trash_info_of(const fs::path& trashed) {
    return trashed.parent_path().parent_path() / "info" / (trashed.filename().string() + ".trashinfo");
}

}  // namespace

std::string undo_offer_text(const UndoStep& step) {
    return step.description + " (" + undo_catalogue_text(txt::key_ctrl) + "+Z)";
}

void show_undo_offer(UndoList& list, std::size_t level) {
    if (!list.hooks.set_undo_offer) return;
    list.hooks.set_undo_offer(level, list.steps.empty() ? std::string() : undo_offer_text(list.steps.back()));
}

void push_undo_step(UndoList& list, std::size_t level, std::string description, UndoKind kind) {
    // A series of moves in one folder is one step that restores the order from before the first.
    const auto* order = std::get_if<ManualOrderStep>(&kind);
    const auto* newest = list.steps.empty() ? nullptr : std::get_if<ManualOrderStep>(&list.steps.back().kind);
    if (!(order && newest && same_path(order->folder, newest->folder))) {
        if (list.steps.size() >= undo_list_limit) list.steps.erase(list.steps.begin());
        list.steps.push_back(UndoStep{std::move(description), std::move(kind)});
    }
    show_undo_offer(list, level);
}

void record_undo_with_notice(UndoList& list, std::size_t level, const std::string& trash_text,
                             std::vector<std::pair<fs::path, fs::path>> trashed) {
    if (trashed.empty()) {
        if (list.hooks.show_timed_notice) list.hooks.show_timed_notice(level, trash_text);
        return;
    }
    push_undo_step(list, level, trash_text + " · " + undo_catalogue_text(txt::undo),
                   FileStep{FileStepSort::trashed, std::move(trashed)});
}

std::vector<std::string> undo_file_step(const FileStep& step) {
    std::vector<std::string> errors;
    for (const auto& [before, after] : step.paths) {
        std::optional<std::string> error;
        std::error_code code;
        switch (step.sort) {
            case FileStepSort::renamed:
            case FileStepSort::moved:
                error = undo_move_back(after, before);
                break;
            case FileStepSort::copied:
                fs::remove_all(after, code);
                if (code) error = after.string() + ": " + code.message();
                break;
            case FileStepSort::trashed:
                error = undo_move_back(after, before);
                if (!error) fs::remove(undo_trash_info_of(after), code);
                break;
            case FileStepSort::created: {
                // Only an entry still empty goes: what the user put into it since stays. A
                // folder with entries refuses removal itself; a file is looked at first.
                const fs::file_status status = fs::symlink_status(before, code);
                if (status.type() == fs::file_type::not_found) {
                    code.clear();
                    break;
                }
                if (!code && fs::is_regular_file(status)) {
                    const std::uintmax_t size = fs::file_size(before, code);
                    if (!code && size > 0) code = std::make_error_code(std::errc::file_exists);
                }
                if (!code) fs::remove(before, code);
                if (code) error = before.string() + ": " + code.message();
                break;
            }
        }
        if (error) errors.push_back(std::move(*error));
    }
    return errors;
}

static void undo_file_step_done(UndoList& list, std::size_t level, const FileStep& done,
                                const std::vector<std::string>& errors) {
    if (list.hooks.file_step_undone) list.hooks.file_step_undone(level, done, errors);
    show_undo_offer(list, level);
}

void undo_last(const std::shared_ptr<UndoList>& list, std::size_t level) {
    if (list->steps.empty()) return;
    UndoStep step = std::move(list->steps.back());
    list->steps.pop_back();

    if (auto* file = std::get_if<FileStep>(&step.kind)) {
        if (list->run_inline) {
            undo_file_step_done(*list, level, *file, undo_file_step(*file));
            return;
        }
        // The UI thread never waits for the disk: the result comes back as a posted task.
        std::weak_ptr<UndoList> owner = list;
        start_detached_thread("undo", [owner, level, done = std::move(*file)] {
            auto errors = undo_file_step(done);
            post_to_main_thread([owner, level, done, errors = std::move(errors)] {
                if (auto kept = owner.lock()) undo_file_step_done(*kept, level, done, errors);
            });
        });
        return;
    }

    if (auto* order = std::get_if<ManualOrderStep>(&step.kind)) {
        bool reload = true;
        if (order->order) {
            if (list->hooks.write_manual_order) {
                if (auto error = list->hooks.write_manual_order(order->folder, *order->order))
                    log_line("Reihenfolge nicht gespeichert: {}", *error);
            }
        } else if (list->hooks.reset_manual_order) {
            auto removed = list->hooks.reset_manual_order(order->folder);
            if (!removed) log_line("Reihenfolge nicht gespeichert: {}", removed.error());
            else reload = *removed;
        }
        if (reload && list->hooks.reload_levels_of_folder) list->hooks.reload_levels_of_folder(order->folder);
    } else if (auto* header = std::get_if<HeaderFooterStep>(&step.kind)) {
        if (header->config && list->hooks.restore_header_footer) list->hooks.restore_header_footer(*header->config);
    }
    show_undo_offer(*list, level);
}

}  // namespace kvn
