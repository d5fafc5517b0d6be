/*
 * Works out what a drop would do to its target, decides whether to ask, carries out the copy or
 * move and records how to undo it. plan_drop and transfer_entries touch the disk and are run as
 * file actions, while decide_drop and filter_transfer_items work from the plan alone. The
 * DropTally runs through all of it: planning failures enter it in decide_drop, transfer failures
 * join them, and the log and the notice are made from the sum. record_drop_undo comes last, back
 * on the UI thread, refreshing the folders and offering the undo.
 */
#include "file_actions/drop_transfer.h"

#include <sys/stat.h>

#include <algorithm>
#include <fmt/format.h>
#include <limits>
#include <memory>

#include "cache/folder_cache.h"
#include "file_work/file_action_run.h"
#include "file_actions/new_entries.h"
#include "file_actions/file_undo.h"
#include "file_actions/paste.h"
#include "file_actions/rename_action.h"
#include "log/log.h"
#include "notices/level_notices.h"
#include "run/run_state.h"
#include "text/utf8.h"
#include "texts/text_ids.h"
#include "texts/text_resource.h"
#include "texts/ui_context.h"
#include "levels/levels.h"
#include "notices/notices.h"
#include "undo/undo.h"
#include "weblink/link_save.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

std::string drop_shown(const fs::path& path) {
    return lossy_utf8(path.native());
}

// Two folders of the same name count as a conflict as well, though they can be merged. An equal
// file does not.
bool is_conflict(TransferKind kind) {
    return kind == TransferKind::Conflict || kind == TransferKind::BothFolders;
}

// lstat, so that a dangling link still counts as taken. A failed look of any kind counts as free.
bool drop_name_taken(const fs::path& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

// The free number that keeping both gives the source; none for a folder, which no move leaves
// copied.
std::optional<fs::path> keep_both_place(const fs::path& source, const fs::path& target, const fs::path& name) {
    struct stat st{};
    // Under lstat a link to a folder is no directory and gets a number like a file. A source that
    // cannot be read gets none.
    if (::lstat(source.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
    auto free = unique_target_path(target, name, false, 2);
    if (!free) return std::nullopt;
    return *free;
}

}  // namespace

// The texts are capped but the count is not, so the log can tell how many failures it leaves out.
void DropTally::add_error(std::string text) {
    if (errors.size() < drop_error_texts_kept) errors.push_back(std::move(text));
    ++error_count;
}

// Plans each source on its own: one that fails is kept as an entry with an error and no kind, and
// the rest go on.
DropPlan plan_drop(DropRequest request) {
    DropPlan plan;
    struct stat target_status{};
    // The target is followed through a link, as the files land in the folder behind it; a source
    // that is a link is looked at itself. One source on another device, or one that cannot be
    // read, makes the whole drop count as crossing file systems, and the loop then stops early.
    bool same = ::stat(request.target.c_str(), &target_status) == 0;
    for (const fs::path& source : request.sources) {
        if (!same) break;
        struct stat source_status{};
        same = ::lstat(source.c_str(), &source_status) == 0 && source_status.st_dev == target_status.st_dev;
    }
    plan.same_file_system = same;
    for (const fs::path& source : request.sources) {
        DropPlanEntry entry{source, std::nullopt, {}};
        if (auto planned = plan_transfer(request.target, source, true))
            entry.kind = planned->kind;
        else
            entry.error = planned.error().message;
        plan.entries.push_back(std::move(entry));
    }
    // Moved last, since the loops above still read the target and the sources from it.
    plan.request = std::move(request);
    return plan;
}

// Reads nothing from the disk, so it can run on the UI thread. Items already in the target folder
// drop out without being counted, while those with planning failures go into the tally.
DropDecision decide_drop(const DropPlan& plan, DropAction drop_action, bool ask_on_file_drop) {
    DropDecision decision;
    DropQuestion& question = decision.question;
    question.target = plan.request.target;
    for (const DropPlanEntry& entry : plan.entries) {
        if (!entry.kind) {
            question.tally.add_error(fmt::format("{} nicht abgelegt in {}: {}", drop_shown(entry.source),
                                                 drop_shown(plan.request.target), entry.error));
            continue;
        }
        if (*entry.kind == TransferKind::SameFolder) continue;
        question.kept.push_back({entry.source, *entry.kind});
    }
    // A forced action beats the setting. Otherwise "automatic" moves within one file system and
    // copies across two.
    switch (plan.request.forced) {
        case ForcedAction::copy: question.move = false; break;
        case ForcedAction::move: question.move = true; break;
        case ForcedAction::none:
            question.move = drop_action == DropAction::move ||
                            (drop_action == DropAction::automatic && plan.same_file_system);
            break;
    }
    std::size_t merges = 0;
    for (const PlannedItem& item : question.kept) {
        if (item.kind == TransferKind::SameContent) ++question.same_content_count;
        if (is_conflict(item.kind)) ++question.conflict_count;
        if (item.kind == TransferKind::BothFolders) ++merges;
    }
    // Two folder pairs and one file conflict make conflict_count 3 and merges 2: some merge, not
    // all. Without the check for zero, a drop with no conflicts would count as all merging.
    question.all_conflicts_merge = question.conflict_count > 0 && merges == question.conflict_count;
    question.some_conflict_merges = merges > 0;
    // A conflict asks even when the action is forced; the user's ask setting counts only when it
    // is not. With nothing kept there is nothing to ask.
    decision.ask = !question.kept.empty() &&
                   (question.conflict_count > 0 || plan.request.always_ask ||
                    (plan.request.forced == ForcedAction::none && ask_on_file_drop));
    return decision;
}

// For a Free, a SameContent and a Conflict item: copying with KeepBoth or Replace keeps the first
// and the third, moving with either keeps all three. Skip keeps the Free one, and on a move the
// SameContent one too. A copy leaves equal content out because the target already has it. KeepBoth
// and Replace do not differ here, only later in the transfer.
std::vector<fs::path> filter_transfer_items(const std::vector<PlannedItem>& items, bool move, ConflictChoice choice) {
    std::vector<fs::path> kept;
    for (const PlannedItem& item : items) {
        bool keep = false;
        if (choice == ConflictChoice::Skip) {
            keep = item.kind == TransferKind::Free || (move && item.kind == TransferKind::SameContent);
        } else if (move) {
            keep = item.kind != TransferKind::SameFolder;
        } else {
            keep = is_conflict(item.kind) || item.kind == TransferKind::Free;
        }
        if (keep) kept.push_back(item.source);
    }
    return kept;
}

// Takes the sources one after another in their given order; a failure is noted and the next one
// follows, unless the error is one that stops the whole transfer. The tally handed in may already
// hold planning failures, and these are kept.
TransferResult transfer_entries(TransferRequest request) {
    const auto started = std::chrono::steady_clock::now();
    TransferResult result;
    result.move = request.move;
    result.target = request.target;
    result.tally = std::move(request.tally);
    result.folders_to_refresh.push_back(request.target);
    remove_transfer_leftovers(request.target);
    std::vector<std::pair<fs::path, fs::path>> moved;
    for (std::size_t i = 0; i < request.sources.size(); ++i) {
        const fs::path& source = request.sources[i];
        // A source that went along with one moved earlier is no longer at its old path. It is
        // passed over without counting as a success or a failure.
        if (request.move && went_with_earlier(source, moved)) continue;
        bool name_taken = false;
        // The taken name that "Replace" may put the item in; one kept beside it replaced nothing.
        std::optional<fs::path> replace_place;
        // Where a move's copy lands, found before the move: afterwards a taken name tells nothing.
        std::optional<fs::path> copy_place;
        // The entry a move's copy is to replace, to tell the copy from it afterwards.
        std::optional<EntryMark> replaced;
        // A copy with KeepBoth or Skip needs none of these places, so the disk is not asked for
        // them.
        if (request.move || request.choice == ConflictChoice::Replace) {
            if (auto name = file_name_of(source)) {
                const fs::path there = request.target / *name;
                name_taken = drop_name_taken(there);
                if (name_taken && request.choice == ConflictChoice::Replace) replace_place = there;
                // For a move of a.txt: if the name is free, the copy would land under it; if it is
                // taken, KeepBoth looks for a numbered name and Skip sets no place. Replacing a
                // file by a file expects the taken name itself, provided the old entry's mark
                // could be read.
                if (request.move && !name_taken) {
                    copy_place = there;
                } else if (request.move && request.choice == ConflictChoice::KeepBoth) {
                    copy_place = keep_both_place(source, request.target, *name);
                } else if (request.move && request.choice == ConflictChoice::Replace) {
                    // A file and a folder never replace each other: both are kept.
                    if (is_folder(source) || is_folder(there)) copy_place = keep_both_place(source, request.target, *name);
                    else if ((replaced = entry_mark(there))) copy_place = there;
                }
            }
        }
        // Read before the transfer, because a move takes the link away from its old path.
        std::optional<std::string> link_before = request.move ? link_text(source) : std::nullopt;
        TransferOutcome outcome = transfer_entry(request.target, source, request.move, request.choice, true);
        switch (outcome.sort) {
            case TransferOutcome::Sort::Failed:
                // A move can fail after its copy was made, leaving the item in both places. That
                // is recorded as a copy and counts neither as a success nor as an error.
                if (copy_place && copy_kept(source, *copy_place, outcome.error, replaced)) {
                    log_line("{} nicht verschoben nach {}: {}", drop_shown(source), drop_shown(request.target),
                             outcome.error.message);
                    log_line("Kopiert: {}", drop_shown(*copy_place));
                    result.changed_paths.push_back(*copy_place);
                    // What replaced an entry is not taken back: it only is told.
                    if (replaced) {
                        result.replacing_copies.push_back(std::move(*copy_place));
                        break;
                    }
                    // The mark is taken before the next line moves the path away.
                    result.kept_marks.push_back(copy_mark(*copy_place));
                    result.kept_copies.emplace_back(source, std::move(*copy_place));
                    break;
                }
                // The last argument is the number of sources still to come: a failure at index 1
                // of 5 passes 3.
                result.tally.add_error(fmt::format("{} nicht {} nach {}: {}", drop_shown(source),
                                                   request.move ? "verschoben" : "kopiert", drop_shown(request.target),
                                                   item_failure_text(outcome.error, request.sources.size() - i - 1)));
                break;
            case TransferOutcome::Sort::Nothing: break;
            case TransferOutcome::Sort::Done:
                // Before the undo's mark: the link's icon line changes with its icon's place.
                if (request.move) {
                    move_link_icon(source, outcome.path);
                    follow_moved_entry(request.cache.get(), source, outcome.path);
                } else {
                    copy_link_icon(source, outcome.path);
                }
                // Lets the check at the top of the loop recognise later sources that lay inside
                // this one.
                if (request.move) moved.emplace_back(source, outcome.path);
                // Stays at the first arrival; the log names it when the drop had a single outcome.
                if (!result.tally.first_new) result.tally.first_new = outcome.path;
                ++result.tally.success_count;
                result.changed_paths.push_back(outcome.path);
                // An item that took over a taken name gets no undo pair. One that Replace had to
                // put beside it, such as a folder against a file, landed elsewhere and can be
                // undone.
                if (!replace_place || outcome.path != *replace_place) {
                    result.undo_pairs.emplace_back(source, outcome.path);
                    // Moves add one link text per undo pair, so the two lists keep the same order
                    // and length; for copies this list stays empty.
                    if (request.move) result.undo_link_targets.push_back(std::move(link_before));
                    result.undo_marks.push_back(request.move ? entry_mark(outcome.path) : copy_mark(outcome.path));
                }
                break;
        }
        if (request.move) {
            // Done for failed moves too, since the source may have changed before the failure. The
            // same folder can enter the list several times.
            if (source.has_parent_path()) result.folders_to_refresh.push_back(source.parent_path());
            result.changed_paths.push_back(source);
        }
        // Checked after the lines above, so that the folders of the item that stopped the transfer
        // are still refreshed.
        if (outcome.sort == TransferOutcome::Sort::Failed && is_transfer_stop(outcome.error)) break;
    }
    log_transfer_result(result.tally, request.move, request.target, std::chrono::steady_clock::now() - started);
    return result;
}

// With fewer than two outcomes there is no summary: one success gives its path, one failure just
// its text. Two successes and one failure give a line such as "Kopiert: 2 Einträge nach ... in 12
// ms, 1 Fehler", followed by the failure's text.
std::vector<std::string> transfer_log_lines(const DropTally& tally, bool move, const fs::path& target,
                                            std::chrono::nanoseconds elapsed) {
    std::vector<std::string> lines;
    const char* verb = move ? "Verschoben" : "Kopiert";
    const std::size_t n = tally.success_count;
    const std::size_t k = tally.error_count;
    if (n + k < 2) {
        if (n > 0 && tally.first_new) lines.push_back(fmt::format("{}: {}", verb, drop_shown(*tally.first_new)));
    } else {
        std::string suffix;
        if (k > drop_error_texts_kept)
            suffix = fmt::format(", {} Fehler, {} davon nicht aufgeführt", k, k - drop_error_texts_kept);
        else if (k > 0)
            suffix = fmt::format(", {} Fehler", k);
        const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
        // The cast cuts off the fraction, so 12.9 ms is logged as 12.
        lines.push_back(fmt::format("{}: {} {} nach {} in {} ms{}", verb, n, n == 1 ? "Eintrag" : "Einträge",
                                    drop_shown(target), static_cast<long long>(ms), suffix));
    }
    for (const std::string& error : tally.errors) lines.push_back(error);
    return lines;
}

void log_transfer_result(const DropTally& tally, bool move, const fs::path& target, std::chrono::nanoseconds elapsed) {
    for (const std::string& line : transfer_log_lines(tally, move, target, elapsed)) log_line("{}", line);
}

// Does nothing without errors, so callers need not check first. The notice gives the reason of the
// first failure and the count of them all.
void show_drop_failed(Levels& menu, Notices& notices, const fs::path& target, const DropTally& tally) {
    if (tally.error_count == 0) return;
    // The error text ends in the reason the system or the planning gave.
    std::string reason = tally.errors.empty() ? std::string() : tally.errors.front();
    // "a nicht kopiert nach b: No space left" becomes "No space left". The last ": " is taken
    // because paths may hold one as well; a text without it is used whole.
    if (const auto colon = reason.rfind(": "); colon != std::string::npos) reason = reason.substr(colon + 2);
    const auto count = static_cast<std::int32_t>(
        std::min<std::size_t>(tally.error_count, std::numeric_limits<std::int32_t>::max()));
    const std::string text =
        tr_plural(ui_context(), plural_drop_failed, {QString::fromStdString(reason)}, count).toStdString();
    notices.show_level_notice_timed(file_action_level(menu, target), text, 1);
}

// Cached listings of the changed paths are forgotten before the refresh, so that it does not build
// on old ones.
void record_drop_undo(Levels& menu, Notices& notices, Undo& undo, const TransferResult& result) {
    std::vector<fs::path> folders = result.folders_to_refresh;
    for (const fs::path& changed : result.changed_paths)
        if (menu.folder_cache()) menu.folder_cache()->forget_folder_tree(changed);
    refresh_after_file_change(menu, folders);
    const std::size_t level = file_action_level(menu, result.target);
    // Reached when everything failed, or when the items took the place of others and so left
    // nothing to undo.
    if (result.undo_pairs.empty() && result.kept_copies.empty()) {
        // Without an offer to show, a copy that replaced an entry is the news: not a move.
        if (!result.replacing_copies.empty() && result.tally.error_count == 0) {
            const QString label = QString::fromStdString(
                isolated_item_label(result.replacing_copies.front(), result.replacing_copies.size()));
            const QString into = isolated_path(QString::fromStdString(file_action_name(result.target)));
            notices.show_level_notice_timed(level, tr(ui_context(), txt::copied_to, {label, into}).toStdString(), 0);
            return;
        }
        show_drop_failed(menu, notices, result.target, result.tally);
        return;
    }
    // Completed items and kept copies are pushed as separate steps. The second is always a copy,
    // even after a move, because its sources are still in place.
    push_transfer_step(undo, level, result.target, result.move, result.undo_pairs, result.undo_marks,
                       result.undo_link_targets);
    push_transfer_step(undo, level, result.target, false, result.kept_copies, result.kept_marks);
    // The failures are the news, as for a paste; what did arrive stays undoable with Ctrl+Z.
    show_drop_failed(menu, notices, result.target, result.tally);
}

void start_drop_transfer(Levels& menu, Notices& notices, Undo& undo, const fs::path& target, std::vector<fs::path> paths, bool move,
                         ConflictChoice choice, DropTally tally) {
    // Happens when the filter leaves nothing, for example on a copy whose items all have equal
    // content in the target. Failures from planning are still reported.
    if (paths.empty()) {
        log_transfer_result(tally, move, target, {});
        show_drop_failed(menu, notices, target, tally);
        return;
    }
    // In test mode the text is logged and recorded, and no file is touched.
    if (menu.run().test_mode) {
        std::string text = std::string(move ? "würde verschieben nach " : "würde kopieren nach ") + drop_shown(target) + ":";
        for (const fs::path& path : paths) text += " " + drop_shown(path);
        log_line("[test] {}", text);
        menu.run().recorded_actions.push_back(std::move(text));
        return;
    }
    Levels* const shown = &menu;
    Notices* const notes = &notices;
    Undo* const steps = &undo;
    // The request takes everything the worker needs, the folder cache included, so
    // transfer_entries works without the menu.
    TransferRequest request{target, std::move(paths), move, choice, std::move(tally), menu.folder_cache()};
    const bool started = run_undoable_file_action(
        menu, notices, undo, file_action_level(menu, target), "drop",
        [shown, notes, steps, request = std::move(request)]() mutable -> FileActionDone {
            TransferResult result = transfer_entries(std::move(request));
            return [shown, notes, steps, result = std::move(result)] { record_drop_undo(*shown, *notes, *steps, result); };
        },
        {});
    if (!started) log_line("Thread {} nicht gestartet: {}", "drop", "Thread nicht gestartet");
}

}  // namespace kvn
