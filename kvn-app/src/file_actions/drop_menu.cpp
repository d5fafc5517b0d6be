/*
 * Turns a pointer position over the menu into drop marks and row hovering, and a finished drop
 * into a launcher start, a saved link or a planned copy or move. A file drop passes from
 * handle_drop through drop_target to start_drop_plan, whose result reaches open_copy_dialog. That
 * either starts the transfer at once or parks the question in DropState until answer_copy_dialog
 * takes it out again. The dialog window is made over several turns and reused, so its text may be
 * filled in before the window exists. Work handed to run_file_action returns a second function,
 * which carries the outcome back to the UI thread.
 */
#include "file_actions/drop_menu.h"

#include <QFont>
#include <QTimer>
#include <QVariant>
#include <QQuickWindow>

#include <algorithm>
#include <memory>

#include "entry/menu_entry.h"
#include "file_work/file_action_run.h"
#include "file_actions/new_entries.h"
#include "levels/entry_rows.h"
#include "levels/levels.h"
#include "levels/menu_level.h"
#include "menu_show/showing.h"
#include "level_actions/entry_texts.h"
#include "levels/level_row.h"
#include "levels/row_select.h"
#include "lib/thread.h"
#include "desktop/launch_desktop.h"
#include "log/log.h"
#include "log/timed_step.h"
#include "menu_show/menu_show.h"
#include "open_entry/opening.h"
#include "menu_window/menu_window.h"
#include "placement/other_windows.h"
#include "search/entry_search.h"
#include "run/run_state.h"
#include "text/utf8.h"
#include "texts/ui_context.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// For log and test texts: the conversion can lose bytes that are not UTF-8, so the work itself
// keeps the fs::path.
std::string drop_menu_shown(const fs::path& path) {
    return lossy_utf8(path.native());
}

// Dividers and entries inside an archive are ruled out first, so a folder inside an archive is no
// target either. Of the files only those whose extension is exactly "desktop" count, which lets
// drop_target treat a hit that is no folder as a launcher.
bool drop_target_entry(const MenuEntry& entry) {
    if (entry.in_archive || entry_separator_text(entry)) return false;
    if (entry.kind == DisplayKind::folder) return true;
    return entry.kind == DisplayKind::file && entry.extension == std::string_view("desktop");
}

}  // namespace

namespace {

// The folder that directly holds every item, when they share one.
std::optional<fs::path> common_parent(const std::vector<PlannedItem>& items) {
    // Stays empty for an empty list. /a/x and /a/y give /a; /a/x and /b/y give none, and the
    // dialog then gets an empty source name.
    std::optional<fs::path> parent;
    for (const PlannedItem& item : items) {
        fs::path here = item.source.parent_path();
        if (!parent) parent = here;
        else if (*parent != here) return std::nullopt;
    }
    return parent;
}

void fill_dialog(CopyMoveModel& body, const DropQuestion& question) {
    // Capped before the cast, so that a huge count cannot turn negative as an int.
    const auto count = static_cast<int>(std::min<std::size_t>(question.kept.size(), 1u << 30));
    // The item's name is given for a single item; with more of them it is left empty and the count
    // has to speak.
    body.set_item_name(question.kept.size() == 1 ? entry_row_text(file_action_name(question.kept[0].source))
                                                 : QString());
    body.set_item_count(count);
    const auto parent = common_parent(question.kept);
    body.set_source_name(parent ? entry_row_text(file_action_name(*parent)) : QString());
    body.set_target_name(entry_row_text(file_action_name(question.target)));
    body.set_move_default(question.move);
    body.set_same_content_count(static_cast<int>(question.same_content_count));
    body.set_conflict_count(static_cast<int>(question.conflict_count));
    body.set_all_conflicts_folders(question.all_conflicts_merge);
    body.set_has_folder_conflict(question.some_conflict_merges);
    // The dialog is reused, so the choice made for the last question must not carry over. 0 is
    // read back as KeepBoth in answer_copy_dialog.
    body.set_conflict_choice(0);
}

// The launcher's start on "drop"; its outcome comes back to the UI thread.
void launch_dropped(Levels& menu, Notices& notices, Showing& showing, DropState& drops, LauncherQuestions& launcher,
                    Undo& undo, const DropTarget& target, std::vector<fs::path> files) {
    std::string joined;
    for (const fs::path& file : files) {
        if (!joined.empty()) joined += ", ";
        joined += drop_menu_shown(file);
    }
    std::string text = "würde mit " + drop_menu_shown(*target.launcher) + " öffnen: " + joined;
    // In test mode no launcher starts: the text is logged and recorded, and the files are not
    // planned for the folder either.
    if (menu.run().test_mode) {
        log_line("[test] {}", text);
        menu.run().recorded_actions.push_back(std::move(text));
        return;
    }
    // The functions below run after this call has returned, so they carry pointers to these
    // objects, which must outlive the run.
    Levels* const shown = &menu;
    Notices* const notes = &notices;
    Showing* const show = &showing;
    DropState* const state = &drops;
    LauncherQuestions* const asks = &launcher;
    Undo* const steps = &undo;
    run_file_action(
        menu, notices, file_action_level(menu, target.folder), "drop",
        [shown, notes, show, state, asks, steps, target, files = std::move(files)]() mutable -> FileActionDone {
            LaunchResult<bool> started = launch_desktop_file(*target.launcher, files);
            if (!started)
                log_line("Öffnen mit {} fehlgeschlagen: {}", drop_menu_shown(*target.launcher),
                         started.error().error.message);
            return [shown, notes, show, state, asks, steps, target, files = std::move(files),
                    started = std::move(started)]() mutable {
                // An untrusted launcher becomes a question that takes the files along; any other
                // failure has been logged above and ends here. In neither case do the files fall
                // through to the folder.
                if (!started) {
                    if (started.error().untrusted) asks->ask(*started.error().untrusted, std::move(files));
                    return;
                }
                // No launcher after all: the files go into the level's folder.
                if (!*started)
                    start_drop_plan(*shown, *notes, *show, *state, *steps,
                                    DropRequest{target.folder, std::move(files)});
            };
        },
        {});
}

}  // namespace

// Sent while body_ is still whole: members are destroyed after this body has run, so whoever
// listens can still read the model.
CopyMoveDialogWindow::~CopyMoveDialogWindow() { Q_EMIT body_.going(); }

std::shared_ptr<CopyMoveDialogWindow> start_copy_move_dialog(Levels& menu, Notices& notices, Showing& showing,
                                                             DropState& drops, Undo& undo) {
    // The constructor is private and open to this friend function, which std::make_shared could
    // not use.
    auto dialog =
        std::shared_ptr<CopyMoveDialogWindow>(new CopyMoveDialogWindow(menu, notices, showing, drops, undo));
    // A plain pointer, as the dialog owns the build: a shared one held by the callback could keep
    // both alive through each other.
    CopyMoveDialogWindow* self = dialog.get();
    // The program's picture, as the menu window wears it.
    const QQuickWindow* owner = menu.menu_window() ? menu.menu_window()->window() : nullptr;
    dialog->build_ =
        build_dialog_root("CopyMoveDialog.qml", "body", &dialog->body_, owner, [self](Result<WindowRoot> made) {
            const TimedStep step = open_timed_step();
            self->built(std::move(made));
        });
    return dialog;
}

// Ends the build whether or not a window came of it. After a failure the waiting question is given
// up and window() stays null, by which open_copy_dialog knows to start a new dialog for the next
// drop.
void CopyMoveDialogWindow::built(Result<WindowRoot> made) {
    retire_build(build_);
    if (!made) {
        log_line("Kopieren-Dialog nicht verfügbar: {}", made.error());
        drops_.pending.reset();
        return;
    }
    window_ = hold_menu_dialog(menu_, root_, std::move(*made));
    // Makes one slot per answer. The button's meaning is captured by value, as the slot runs long
    // after this function has ended.
    auto answer = [this](CopyMoveAnswer given) {
        return [this, given] {
            const TimedStep step = open_timed_step();
            answer_copy_dialog(menu_, notices_, drops_, undo_, given);
        };
    };
    // With the dialog as the context object, Qt cuts these connections when it is destroyed, so no
    // slot runs on a dead `this`.
    QObject::connect(&body_, &CopyMoveModel::copy, this, answer(CopyMoveAnswer::copy));
    QObject::connect(&body_, &CopyMoveModel::move, this, answer(CopyMoveAnswer::move));
    QObject::connect(&body_, &CopyMoveModel::cancel, this, answer(CopyMoveAnswer::cancel));
    QObject::connect(&body_, &CopyMoveModel::close_requested, this, [this] {
        const TimedStep step = open_timed_step();
        on_copy_move_close(drops_);
    });
    // The question was filled in while the window was being made. It is shown if its drop is still
    // waiting.
    if (drops_.pending) show_copy_dialog(menu_, showing_, drops_);
}

// A hit inside a level may still carry a negative row, which counts as no row. The entry is looked
// up again because the hit itself says nothing about its kind.
std::optional<LevelRowHit> drop_row_at(const Levels& menu, QPointF point) {
    const auto hit = point_to_level_row(menu, static_cast<float>(point.x()), static_cast<float>(point.y()));
    if (!hit || hit->row < 0) return std::nullopt;
    const MenuEntry* entry = callback_entry(menu, static_cast<std::int32_t>(hit->level), hit->row);
    if (!entry || !drop_target_entry(*entry)) return std::nullopt;
    return hit;
}

// Falls back step by step: the row under the point, then the folder of the level under it, then
// the menu's root. Over a folder row, files go to that entry's effective path, while a web link
// goes into the folder the level shows. Over a launcher row the level's folder is kept too, for
// the case that the launcher turns out to be none.
DropTarget drop_target(const Levels& menu, bool files, QPointF point) {
    const fs::path root = menu_config(menu).root;
    // Worked out for drops that land in the root. The first level's own flag is preferred when it
    // shows the root; otherwise the path's text is split.
    const auto root_archive = [&] {
        if (!menu.shown().empty() && menu.shown().front().path == root) return level_shows_archive(menu.shown().front());
        return split_zip_path(root).has_value();
    };
    if (!menu.questions().menu_is_shown()) return {root, std::nullopt, root_archive()};
    const std::optional<std::size_t> under = level_under_x(menu, point.x());
    if (!under) return {root, std::nullopt, root_archive()};
    const fs::path folder = menu.shown()[*under].path;
    const bool archive = level_shows_archive(menu.shown()[*under]);
    const auto hit = drop_row_at(menu, point);
    // The row search and the search by x may name different levels. The level by x wins, and the
    // row is then ignored.
    if (!hit || hit->level != *under) return {folder, std::nullopt, archive};
    const MenuEntry* entry = callback_entry(menu, static_cast<std::int32_t>(hit->level), hit->row);
    if (!entry) return {folder, std::nullopt, archive};
    if (entry->kind != DisplayKind::folder) return {folder, entry_path(*entry), archive};
    if (files) return {entry_effective_path(*entry), std::nullopt, archive || entry->in_archive};
    return {folder, std::nullopt, archive};
}

// Passing no dragged row leaves that mark as it is, whereas a pair of -1 takes it away.
void show_drag_markers(Levels& menu, std::int32_t drop_level, std::int32_t drop_row, std::optional<std::pair<std::int32_t, std::int32_t>> dragged) {
    if (!menu.menu_window() || !menu.menu_window()->window()) return;
    MenuWindowModel& model = menu.menu_window()->model();
    model.set_drop_target(drop_level, drop_row);
    if (dragged) model.set_dragged_row(dragged->first, dragged->second);
}

// Keeps two things apart: the mark, which goes to rows that can take a drop, and the hover, which
// goes to whichever row lies under the point so that levels open during a drag.
void update_drag_hover(Levels& menu, DropState& drops, std::optional<QPointF> position) {
    const bool shown = menu.questions().menu_is_shown();
    drops.drag_over = position.has_value() && shown;
    const auto target = position && shown ? drop_row_at(menu, *position) : std::nullopt;
    drops.drop_level = target ? static_cast<std::int32_t>(target->level) : -1;
    drops.drop_row = target ? target->row : -1;
    show_drag_markers(menu, drops.drop_level, drops.drop_row, std::nullopt);
    if (!position || !shown) {
        // The open delay is stopped here if this drag had hovered before; without one the timer is
        // left alone.
        if (drops.hover) {
            drops.hover.reset();
            if (menu.activity().open_delay_timer) menu.activity().open_delay_timer->stop();
        }
        return;
    }
    const auto hit = point_to_level_row(menu, static_cast<float>(position->x()), static_cast<float>(position->y()));
    DropHover now{hit.value_or(LevelRowHit{}), hit.has_value(), *position};
    if (drops.hover) {
        // A repeated position changes nothing. A new position on the same row is stored, but
        // returns before the timer is touched: otherwise each small movement would start the delay
        // afresh and the row would never open under a moving pointer.
        if (drops.hover->position == *position) return;
        const bool same = drops.hover->found == now.found && (!now.found || drops.hover->hit == now.hit);
        drops.hover = now;
        if (same) return;
    } else {
        drops.hover = now;
    }
    // The row changed, so the delay still running for the old one must end before the new row is
    // hovered.
    if (menu.activity().open_delay_timer) menu.activity().open_delay_timer->stop();
    if (now.found && now.hit.row >= 0) hover_row(menu, now.hit.level, now.hit.row);
}

// The marks go first, as the drag is over whatever becomes of the drop. When content holds both
// paths and a web link, the paths win and the link is ignored.
void handle_drop(Levels& menu, Notices& notices, Showing& showing, DropState& drops, LauncherQuestions& launcher,
                 Undo& undo, QPointF point, const PastedContent& content,
                 const std::function<void(const fs::path&, const std::string&, const std::optional<std::string>&)>&
                     open_link) {
    update_drag_hover(menu, drops, std::nullopt);
    if (menu.questions().menu_is_shown()) {
        showing.set_pointer_inside(true);
        showing.stop_close_delay();
        if (QQuickWindow* window = menu.menu_window() ? menu.menu_window()->window() : nullptr) window->requestActivate();
    }
    const bool files = !content.paths.empty();
    if (!files && !content.web_link) return;
    const DropTarget target = drop_target(menu, files, point);
    if (target.in_archive) return;  // nothing lands inside an archive
    if (!files) {
        if (open_link) open_link(target.folder, *content.web_link, content.title);
        return;
    }
    if (target.launcher) {
        launch_dropped(menu, notices, showing, drops, launcher, undo, target, content.paths);
        return;
    }
    start_drop_plan(menu, notices, showing, drops, undo, DropRequest{target.folder, content.paths});
}

// Planning looks at the disk, so it runs off the UI thread; open_copy_dialog gets the plan when it
// is done. An empty list starts nothing and uses up no number.
void start_drop_plan(Levels& menu, Notices& notices, Showing& showing, DropState& drops, Undo& undo,
                     DropRequest request) {
    if (request.sources.empty()) return;
    Levels* const shown = &menu;
    Notices* const notes = &notices;
    Showing* const show = &showing;
    DropState* const state = &drops;
    Undo* const steps = &undo;
    // Found before the call, since the request is moved into the function there and its target
    // could be gone by the time it is read.
    const std::size_t level = file_action_level(menu, request.target);
    // Numbered at the start, not at the end, of planning. If drop 1 takes longer than drop 2, its
    // plan arrives second but still carries the lower number.
    const std::uint64_t drop = ++drops.drops_planned;
    const bool started = run_file_action(
        menu, notices, level, "drop-plan",
        [shown, notes, show, state, steps, drop, request = std::move(request)]() mutable -> FileActionDone {
            DropPlan plan = plan_drop(std::move(request));
            return [shown, notes, show, state, steps, drop, plan = std::move(plan)] {
                open_copy_dialog(*shown, *notes, *show, *state, *steps, plan, drop);
            };
        },
        {});
    if (!started) log_line("Thread {} nicht gestartet: {}", "drop-plan", "Thread nicht gestartet");
}

void open_copy_dialog(Levels& menu, Notices& notices, Showing& showing, DropState& drops, Undo& undo,
                      const DropPlan& plan, std::uint64_t drop) {
    const Config& config = menu_config(menu);
    DropDecision decision = decide_drop(plan, config.drop_action, config.ask_on_file_drop);
    DropQuestion& question = decision.question;
    // Nothing is left to transfer, for planning failures or because the items already lie in the
    // target. Without failures both calls stay silent, so dropping a file into its own folder
    // shows nothing.
    if (question.kept.empty()) {
        log_transfer_result(question.tally, question.move, question.target, {});
        show_drop_failed(menu, notices, question.target, question.tally);
        return;
    }
    // No question means no conflicts among the kept items, so KeepBoth is just the neutral choice
    // for the filter and the transfer.
    if (!decision.ask) {
        start_drop_transfer(menu, notices, undo, question.target,
                            filter_transfer_items(question.kept, question.move, ConflictChoice::KeepBoth),
                            question.move, ConflictChoice::KeepBoth, std::move(question.tally));
        return;
    }
    // The question of a later drop is not swapped under the user's pointer for an earlier one.
    if (drops.pending && drops.pending_drop > drop) return;
    // One that could not be made is tried again.
    if (!drops.dialog || (!drops.dialog->window() && !drops.dialog->building()))
        drops.dialog = start_copy_move_dialog(menu, notices, showing, drops, undo);
    // Filled before the question is moved into `pending`. A later drop's question takes the place
    // of an unanswered one, whose items are then not transferred.
    fill_dialog(drops.dialog->body(), question);
    drops.pending = std::move(question);
    drops.pending_drop = drop;
    // While the window is still being made, built() shows the question instead.
    if (!drops.dialog->building()) show_copy_dialog(menu, showing, drops);
}

// Dereferences the dialog and its window, so it may run only once the window is made.
void show_copy_dialog(Levels& menu, Showing& showing, DropState& drops) {
    QQuickWindow& window = *drops.dialog->window();
    const auto place = [&] {
        // A visible dialog stays where it is, so a new question does not pull it away from where
        // the user put it.
        if (!window.isVisible()) place_dialog_beside_menu(menu, &window, showing.menu_shown());
    };
    if (show_menu_dialog(menu, window, *drops.dialog->globals(), "Kopieren-Dialog", place))
        Q_EMIT drops.dialog->body().focus_requested();
}

// Takes the pending drop out before anything else, so a second answer, or one after the title
// bar's close, finds nothing and starts no second transfer.
void answer_copy_dialog(Levels& menu, Notices& notices, DropState& drops, Undo& undo, CopyMoveAnswer answer) {
    std::optional<DropQuestion> pending = std::exchange(drops.pending, std::nullopt);
    if (!pending) return;
    ConflictChoice choice = ConflictChoice::KeepBoth;
    if (drops.dialog) {
        const int chosen = drops.dialog->body().conflict_choice();
        // 1 is Replace and 2 is Skip; every other number falls back to KeepBoth, which overwrites
        // nothing by choice.
        choice = chosen == 1 ? ConflictChoice::Replace : chosen == 2 ? ConflictChoice::Skip : ConflictChoice::KeepBoth;
        if (drops.dialog->window()) drops.dialog->window()->hide();
    }
    // Checked after the window is hidden, because cancel has to close it too.
    if (answer == CopyMoveAnswer::cancel) return;
    const bool move = answer == CopyMoveAnswer::move;
    start_drop_transfer(menu, notices, undo, pending->target, filter_transfer_items(pending->kept, move, choice), move, choice,
                        std::move(pending->tally));
}

void on_copy_move_close(DropState& drops) {
    drops.pending.reset();
}

// Both rows are looked up anew, and a row without an entry ends the drop. An entry dropped onto
// itself is ignored, as a folder cannot go into itself. The last field of the request, true, is
// what makes decide_drop ask even without a conflict.
void drop_entry_on_row(Levels& menu, Notices& notices, Showing& showing, DropState& drops, Undo& undo,
                       std::int32_t level, std::int32_t source_row, std::int32_t folder_row) {
    const MenuEntry* source = callback_entry(menu, level, source_row);
    const MenuEntry* target = callback_entry(menu, level, folder_row);
    if (!source || !target || target->kind != DisplayKind::folder || target->in_archive) return;
    const fs::path from = entry_path(*source);
    if (from == entry_path(*target)) return;
    start_drop_plan(menu, notices, showing, drops, undo,
                    DropRequest{entry_effective_path(*target), {from}, ForcedAction::none, true});
}

}  // namespace kvn
