#include "undo/undo.h"

#include <utility>

#include "lib/path_key.h"
#include "levels/level_fill.h"
#include "log/log.h"
#include "notices/level_notices.h"
#include "texts/text_catalogue.h"
#include "texts/text_ids.h"
#include "texts/ui_context.h"
#include "levels/levels.h"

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

Undo::Undo(Levels& menu, Notices& notices) : menu_(menu), notices_(notices) {
    // The settings window switches the language while an offer may show.
    connect(&ui_context(), &UiContext::language_changed, this, &Undo::reword_steps);
}

void Undo::reword_steps() {
    for (UndoStep& step : steps_)
        if (step.wording) step.description = step.wording();
    if (steps_.empty()) return;
    for (std::size_t level = 0; level < menu_.count(); ++level) {
        const MenuLevel& shown = menu_.at(level);
        if (shown.notice_action != NoticeAction::undo) continue;
        notices_.set_level_notice(level, undo_offer_text(steps_.back()), NoticeAction::undo,
                                  shown.notice_is_error ? 1 : 0);
    }
}

void Undo::show_offer(std::size_t level) {
    // One offer at a time: one left on another level would name a step that is no longer the
    // newest, and its button would undo another.
    for (std::size_t other = 0; other < menu_.count(); ++other) {
        if (other != level && menu_.at(other).notice_action == NoticeAction::undo) {
            notices_.set_level_notice(other, {}, NoticeAction::none, 0);
        }
    }
    if (steps_.empty()) notices_.set_level_notice(level, {}, NoticeAction::none, 0);
    else notices_.set_level_notice(level, undo_offer_text(steps_.back()), NoticeAction::undo, 0);
}

void Undo::push_step(std::size_t level, StepWording wording, UndoKind kind) {
    std::string description = wording();
    push_step(level, UndoStep{std::move(description), std::move(kind), std::move(wording)});
}

void Undo::push_step(std::size_t level, std::string description, UndoKind kind) {
    push_step(level, UndoStep{std::move(description), std::move(kind)});
}

void Undo::push_step(std::size_t level, UndoStep step) {
    const UndoKind& kind = step.kind;
    // A series of moves in one folder is one step that restores the order from before the first.
    const auto* order = std::get_if<ManualOrderStep>(&kind);
    const auto* newest = steps_.empty() ? nullptr : std::get_if<ManualOrderStep>(&steps_.back().kind);
    ++steps_added_;
    if (!(order && newest && same_path(order->folder, newest->folder))) {
        if (steps_.size() >= undo_list_limit) steps_.erase(steps_.begin());
        steps_.push_back(std::move(step));
    }
    show_offer(level);
}

void Undo::record_with_notice(std::size_t level, const std::string& trash_text,
                              std::vector<std::pair<fs::path, fs::path>> trashed) {
    record_with_notice(level, StepWording([trash_text] { return trash_text; }), std::move(trashed));
}

void Undo::record_with_notice(std::size_t level, StepWording trash_text,
                              std::vector<std::pair<fs::path, fs::path>> trashed,
                              std::vector<std::optional<EntryMark>> marks) {
    if (trashed.empty()) {
        notices_.show_level_notice_timed(level, trash_text(), 0);
        return;
    }
    push_step(level, StepWording([trash_text] { return trash_text() + " · " + undo_catalogue_text(txt::undo); }),
              FileStep{FileStepSort::trashed, std::move(trashed), std::move(marks)});
}

void Undo::undo_last(std::size_t level) {
    // A step's undo finds the disk as the newer steps' undos left it: never two at once. A
    // running action's step is the newest one to the user, although not yet in the list.
    if (file_undo_running_ || file_actions_running_ > 0) {
        if (undos_waiting_ == 0) added_when_waiting_ = steps_added_;
        ++undos_waiting_;
        waiting_level_ = level;
        return;
    }
    if (steps_.empty()) return;
    UndoStep step = std::move(steps_.back());
    steps_.pop_back();

    if (std::holds_alternative<FileStep>(step.kind)) {
        file_undo_running_ = true;
        Q_EMIT file_step_undo_requested(level, step);
        return;
    }

    if (auto* order = std::get_if<ManualOrderStep>(&step.kind)) {
        write_manual_order_later(menu_, order->folder, std::move(order->order));
    } else if (auto* header = std::get_if<HeaderFooterStep>(&step.kind)) {
        if (header->config) Q_EMIT header_footer_restore_requested(header->config);
    }
    show_offer(level);
}

void Undo::file_undo_ended(bool completely) {
    file_undo_running_ = false;
    // What stayed is the newest step again; the older ones need it undone first.
    if (!completely) {
        undos_waiting_ = 0;
        return;
    }
    if (file_actions_running_ == 0) undo_waiting();
}

void Undo::file_action_ended() {
    if (file_actions_running_ > 0) --file_actions_running_;
    if (file_actions_running_ > 0 || file_undo_running_ || undos_waiting_ == 0) return;
    // The press was meant for the action, which left nothing to take back: the older steps stay.
    if (steps_added_ == added_when_waiting_) {
        undos_waiting_ = 0;
        return;
    }
    undo_waiting();
}

void Undo::undo_waiting() {
    std::size_t waiting = std::exchange(undos_waiting_, 0);
    while (waiting > 0 && !file_undo_running_) {
        --waiting;
        undo_last(waiting_level_);
    }
    undos_waiting_ += waiting;
    added_when_waiting_ = steps_added_;
}

}  // namespace kvn
