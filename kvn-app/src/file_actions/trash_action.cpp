#include "file_actions/trash_action.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "entry/menu_entry.h"
#include "file_work/file_action_run.h"
#include "file_actions/file_undo.h"
#include "file_actions/new_entries.h"
#include "levels/row_select.h"
#include "lib/path_key.h"
#include "desktop/trash.h"
#include "log/log.h"
#include "levels/levels.h"
#include "levels/menu_level.h"
#include "notices/notices.h"
#include "notices/level_notices.h"
#include "run/recorded_actions.h"
#include "run/run_state.h"
#include "texts/text_ids.h"
#include "texts/text_resource.h"
#include "texts/ui_context.h"
#include "undo/undo.h"
#include "weblink/link_save.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::pair<fs::path, std::string>>;

std::int32_t trash_count(std::size_t size) {
    return static_cast<std::int32_t>(std::min<std::size_t>(size, std::numeric_limits<std::int32_t>::max()));
}

std::string text_moved_to_trash(const std::string& name, std::int32_t count) {
    if (count == 1) return tr(ui_context(), txt::in_trash, {isolated_path(QString::fromStdString(name))}).toStdString();
    return tr_plural(ui_context(), plural_in_trash, {}, count).toStdString();
}

bool still_there(const fs::path& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

// What the UI thread tells of a finished move: the shown names it needs, not every entry's.
struct TrashOutcome {
    std::string first;
    std::int32_t count = 0;
    TrashResult result;
    // What is still in its place after a move that did not all succeed (empty when all went),
    // looked at by the worker, since the drive may have stopped answering.
    Entries failed;
    // With `failed`: the shown name of the first entry that went.
    std::string moved_name;
    // What each moved entry is in the trash, so that its undo never fetches another one there.
    std::vector<std::optional<EntryMark>> marks;
};

TrashOutcome trash_outcome(const Entries& entries, TrashResult result) {
    TrashOutcome outcome{entries.front().second, trash_count(entries.size()), std::move(result), {}, {}, {}};
    for (const auto& moved : outcome.result.moved) outcome.marks.push_back(entry_mark(moved.second));
    if (outcome.result.all_ok) return outcome;
    for (const auto& entry : entries)
        if (still_there(entry.first)) outcome.failed.push_back(entry);
    if (!outcome.failed.empty() && !outcome.result.moved.empty()) {
        const auto& moved_first = outcome.result.moved.front().first;
        outcome.moved_name = file_action_name(moved_first);
        for (const auto& entry : entries)
            if (same_path(entry.first, moved_first)) outcome.moved_name = entry.second;
    }
    return outcome;
}

void trash_done(Levels& menu, Notices& notices, Undo& undo, const fs::path& folder, TrashOutcome outcome) {
    const std::size_t level = file_action_level(menu, folder);
    TrashResult& result = outcome.result;
    std::vector<fs::path> folders{folder};
    for (const auto& [from, to] : result.moved) {
        // The entries of one folder name it once, not once each.
        const std::string_view text = from.native();
        const std::size_t slash = text.rfind('/');
        if (slash != std::string_view::npos && slash > 0 && text.substr(0, slash) == folders.back().native()) continue;
        folders.push_back(from.parent_path());
    }
    refresh_after_file_change(menu, folders);

    const std::string first = outcome.first;
    const std::int32_t count = outcome.count;
    const Entries& failed = outcome.failed;
    if (failed.empty()) {
        // Also where a move failed for an entry gone all the same, with a folder that went
        // before it: what went comes back with Ctrl+Z, not an older step.
        undo.record_with_notice(level, StepWording([first, count] { return text_moved_to_trash(first, count); }),
                                std::move(result.moved), std::move(outcome.marks));
        return;
    }
    for (const auto& entry : failed) log_line("Papierkorb fehlgeschlagen: {}", entry.first.string());
    // What did reach the trash can still come back.
    if (!result.moved.empty()) {
        const std::string moved_name = outcome.moved_name;
        const std::int32_t moved_count = trash_count(result.moved.size());
        undo.record_with_notice(
            level, StepWording([moved_name, moved_count] { return text_moved_to_trash(moved_name, moved_count); }),
            std::move(result.moved), std::move(outcome.marks));
    }
    notices.show_level_notice_timed(level, text_trash_failed(failed.front().second, failed.size()),
                                         1);
}

}  // namespace

// A link's own icon goes to the trash after it, so that the undo brings it back and a link
// saved later under the same name does not take it.
void with_own_link_icons(TrashResult& result) {
    std::vector<fs::path> icons;
    for (const auto& [from, to] : result.moved)
        if (auto icon = own_link_icon(from, to); icon && still_there(*icon)) icons.push_back(std::move(*icon));
    if (icons.empty()) return;
    TrashResult more = move_to_trash(icons);
    for (auto& pair : more.moved) result.moved.push_back(std::move(pair));
}

std::string text_trash_failed(const std::string& name, std::size_t count) {
    if (count == 1) return tr(ui_context(), txt::trash_failed, {isolated_path(QString::fromStdString(name))}).toStdString();
    return tr_plural(ui_context(), plural_trash_failed, {}, trash_count(count)).toStdString();
}

void trash_entries(Levels& menu, Notices& notices, std::optional<TrashQuestion>& kept, Undo& undo,
                   std::size_t level, std::int32_t row, std::chrono::steady_clock::time_point now) {
    Entries entries = selected_entries(menu, level, row);
    if (entries.empty() || level >= menu.count()) return;
    if (level_shows_archive(menu.at(level))) return;
    const fs::path folder = menu.at(level).path;
    const std::int32_t count = trash_count(entries.size());

    std::optional<TrashQuestion> pending = std::exchange(kept, std::nullopt);
    const bool confirmed =
        pending && std::equal(pending->paths.begin(), pending->paths.end(), entries.begin(), entries.end(),
                              [](const fs::path& asked, const auto& entry) { return same_path(asked, entry.first); }) &&
        now >= pending->asked && now - pending->asked < trash_confirm_window;
    if (!confirmed) {
        const std::string question =
            count == 1 ? tr(ui_context(), txt::trash_confirm, {isolated_path(QString::fromStdString(entries.front().second))})
                             .toStdString()
                       : tr_plural(ui_context(), plural_trash_confirm, {}, count).toStdString();
        notices.show_level_notice_timed(level, question, 0);
        std::vector<fs::path> paths;
        paths.reserve(entries.size());
        for (const auto& entry : entries) paths.push_back(entry.first);
        kept = TrashQuestion{std::move(paths), now};
        return;
    }
    if (menu.run().test_mode) {
        std::vector<fs::path> paths;
        for (const auto& entry : entries) paths.push_back(entry.first);
        if (log_action_items(menu.run(), "in den Papierkorb legen", paths)) {
            notices.show_level_notice_timed(level, text_moved_to_trash(entries.front().second, count), 0);
            return;
        }
    }
    Levels* const shown = &menu;
    Notices* const notes = &notices;
    Undo* const steps = &undo;
    std::string refused = text_trash_failed(entries.front().second, entries.size());
    // The paths are taken and the question's freed on the worker: 20,000 of them hold the UI
    // thread for milliseconds.
    run_undoable_file_action(
        menu, notices, undo, level, "trash",
        [shown, notes, steps, folder, entries = std::move(entries), asked = std::move(pending)]() mutable -> FileActionDone {
            asked.reset();
            std::vector<fs::path> paths;
            paths.reserve(entries.size());
            for (const auto& entry : entries) paths.push_back(entry.first);
            TrashResult result = move_to_trash(paths);
            with_own_link_icons(result);
            return [shown, notes, steps, folder, outcome = trash_outcome(entries, std::move(result))]() mutable {
                trash_done(*shown, *notes, *steps, folder, std::move(outcome));
            };
        },
        std::move(refused));
}

}  // namespace kvn
