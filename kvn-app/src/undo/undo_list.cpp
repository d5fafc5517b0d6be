/*
 * Keeps a menu's undo steps in `menu.undo.steps`, the newest at the back, and shows that one as a
 * notice on a level. Steps come in through push_undo_step, which renews the offer after every
 * push. undo_last takes the newest step off and goes by its kind: a file step is handed to the
 * menu, the other kinds are dealt with here and the next older step is offered.
 */
#include "undo/undo_list.h"

#include "lib/path_key.h"
#include "levels/level_fill.h"
#include "log/log.h"
#include "notices/level_notices.h"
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
    // Only the newest step is compared: moves in folder A, then B, then A again make three steps.
    // On a match the new step is dropped, since the one held has the older order.
    if (!(order && newest && same_path(order->folder, newest->folder))) {
        // With ten steps held the oldest goes first, so the list stays at ten.
        if (steps.size() >= undo_list_limit) steps.erase(steps.begin());
        steps.push_back(UndoStep{std::move(description), std::move(kind)});
    }
    show_undo_offer(menu, level);
}

void record_undo_with_notice(UndoableMenu& menu, std::size_t level, const std::string& trash_text,
                             std::vector<std::pair<fs::path, fs::path>> trashed) {
    // Without paths there is nothing to move back, so no step is added.
    if (trashed.empty()) {
        show_level_notice_timed(menu, level, trash_text, 0);
        return;
    }
    push_undo_step(menu, level, trash_text + " · " + undo_catalogue_text(txt::undo),
                   FileStep{FileStepSort::trashed, std::move(trashed)});
}

void undo_last(UndoableMenu& menu, std::size_t level) {
    auto& steps = menu.undo.steps;
    if (steps.empty()) return;
    UndoStep step = std::move(steps.back());
    // Taken off before its kind is looked at, so a header step without a configuration is used up
    // too.
    steps.pop_back();

    // Leaves without renewing the offer, as the reversal is still to come.
    if (std::holds_alternative<FileStep>(step.kind)) {
        menu.undo_file_step_later(level, std::move(step));
        return;
    }

    if (auto* order = std::get_if<ManualOrderStep>(&step.kind)) {
        write_manual_order_later(menu, order->folder, std::move(order->order));
    } else if (auto* header = std::get_if<HeaderFooterStep>(&step.kind)) {
        if (header->config) menu.restore_header_footer(header->config);
    }
    show_undo_offer(menu, level);
}

void UndoableMenu::undo_newest_step(std::size_t level) {
    undo_last(*this, level);
}

}  // namespace kvn
