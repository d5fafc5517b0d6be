#include "undo/undo_list.h"

#include <QPointer>

#include <system_error>

#include "cache/cache_order.h"
#include "cache/folder_cache.h"
#include "lib/path_key.h"
#include "lib/thread.h"
#include "levels/level_fill.h"
#include "log/log.h"
#include "notices/level_notices.h"
#include "run/post_to.h"
#include "run/run_state.h"
#include "texts/text_catalogue.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "undo/undoable_menu.h"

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

// The levels that show the folder take its listing again (a changed order re-sorted it).
void undo_reload_levels_of_folder(UndoableMenu& menu, const fs::path& folder) {
    for (std::size_t i = 0; i < menu.levels.size(); ++i) {
        if (!same_path(menu.levels[i].path, folder)) continue;
        load_level(menu, i);
    }
}

void undo_file_step_done(UndoableMenu& menu, std::size_t level, const FileStep& done,
                         const std::vector<std::string>& errors) {
    for (const auto& error : errors) log_line("Rückgängig fehlgeschlagen: {}", error);
    std::vector<fs::path> folders;
    for (const auto& [before, after] : done.paths) {
        for (const fs::path* path : {&before, &after}) {
            if (!path->empty()) folders.push_back(path->parent_path());
        }
    }
    reload_levels_under(menu, folders);
    show_undo_offer(menu, level);
}

void undo_manual_order(UndoableMenu& menu, const ManualOrderStep& order) {
    FolderCache* cache = menu.folder_cache.get();
    if (!cache) return;
    bool reload = true;
    if (order.order) {
        if (auto written = store_manual_order(*cache, order.folder, *order.order); !written)
            log_line("Reihenfolge nicht gespeichert: {}", written.error().message);
    } else {
        auto removed = reset_manual_order(*cache, order.folder);
        if (!removed) log_line("Reihenfolge nicht gespeichert: {}", removed.error().message);
        else reload = *removed;
    }
    if (reload) undo_reload_levels_of_folder(menu, order.folder);
}

}  // namespace

std::string undo_offer_text(const UndoStep& step) {
    return step.description + " (" + undo_catalogue_text(txt::key_ctrl) + "+Z)";
}

void show_undo_offer(UndoableMenu& menu, std::size_t level) {
    const auto& steps = menu.undo.steps;
    if (steps.empty()) set_level_notice(menu, level, {}, NoticeAction::none, 0);
    else set_level_notice(menu, level, undo_offer_text(steps.back()), NoticeAction::undo, 0);
}

void push_undo_step(UndoableMenu& menu, std::size_t level, std::string description, UndoKind kind) {
    auto& steps = menu.undo.steps;
    // A series of moves in one folder is one step that restores the order from before the first.
    const auto* order = std::get_if<ManualOrderStep>(&kind);
    const auto* newest = steps.empty() ? nullptr : std::get_if<ManualOrderStep>(&steps.back().kind);
    if (!(order && newest && same_path(order->folder, newest->folder))) {
        if (steps.size() >= undo_list_limit) steps.erase(steps.begin());
        steps.push_back(UndoStep{std::move(description), std::move(kind)});
    }
    show_undo_offer(menu, level);
}

void record_undo_with_notice(UndoableMenu& menu, std::size_t level, const std::string& trash_text,
                             std::vector<std::pair<fs::path, fs::path>> trashed) {
    if (trashed.empty()) {
        show_level_notice_timed(menu, level, trash_text, 0);
        return;
    }
    push_undo_step(menu, level, trash_text + " · " + undo_catalogue_text(txt::undo),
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

void undo_last(UndoableMenu& menu, std::size_t level) {
    auto& steps = menu.undo.steps;
    if (steps.empty()) return;
    UndoStep step = std::move(steps.back());
    steps.pop_back();

    if (auto* file = std::get_if<FileStep>(&step.kind)) {
        // Test mode undoes on the calling thread.
        if (menu.run.test_mode) {
            undo_file_step_done(menu, level, *file, undo_file_step(*file));
            return;
        }
        // The UI thread never waits for the disk: the result comes back to the menus'
        // controller, and is dropped when it is gone.
        start_detached_thread("undo", [owner = QPointer<QObject>(&menu.post_target()), list = &menu, level,
                                       done = std::move(*file)] {
            auto errors = undo_file_step(done);
            post_to(owner, [list, level, done, errors = std::move(errors)] {
                undo_file_step_done(*list, level, done, errors);
            });
        });
        return;
    }

    if (auto* order = std::get_if<ManualOrderStep>(&step.kind)) {
        undo_manual_order(menu, *order);
    } else if (auto* header = std::get_if<HeaderFooterStep>(&step.kind)) {
        if (header->config) menu.restore_header_footer(header->config);
    }
    show_undo_offer(menu, level);
}

void UndoableMenu::undo_newest_step(std::size_t level) {
    undo_last(*this, level);
}

}  // namespace kvn
