#pragma once

// The program's undo list as an owner: it keeps the last undoable steps and offers the newest
// on the level where it happened.

#include <QObject>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/config.h"
#include "notices/notices.h"
#include "undo/undo_list.h"

namespace kvn {

class Levels;

class Undo : public QObject {
    Q_OBJECT

public:
    // The offers are notices of the levels; both outlive the undo list.
    Undo(Levels& menu, Notices& notices);

    // Oldest first.
    const std::vector<UndoStep>& steps() const { return steps_; }

    void push_step(std::size_t level, std::string description, UndoKind kind);
    // A step whose notice text follows a switch of the UI language.
    void push_step(std::size_t level, StepWording wording, UndoKind kind);
    void push_step(std::size_t level, UndoStep step);
    // The newest step as the level's undo offer, or no offer when the list is empty.
    void show_offer(std::size_t level);
    // The notice of a finished move to the trash (`trash_text`, the "… liegt im Papierkorb"
    // text of the entry's name and count): an undo step with paths, a timed notice without.
    void record_with_notice(std::size_t level, const std::string& trash_text,
                            std::vector<std::pair<std::filesystem::path, std::filesystem::path>> trashed);
    // `marks`: what each entry is in the trash, by pair; empty when not known.
    void record_with_notice(std::size_t level, StepWording trash_text,
                            std::vector<std::pair<std::filesystem::path, std::filesystem::path>> trashed,
                            std::vector<std::optional<EntryMark>> marks = {});
    // Undoes the newest step; the step is gone from the list whether or not that succeeds.
    // While a file step is undone or a file action runs, the call waits for their end.
    void undo_last(std::size_t level);
    // A file step's undo is over; `completely` when all of it came back. The calls that
    // waited for it go on then, and are dropped after an undo that left something.
    void file_undo_ended(bool completely);
    // A file action that may add a step runs from started to ended, its step added before the
    // end. The calls that waited go on after the last; without a step added since, they are
    // dropped.
    void file_action_started() { ++file_actions_running_; }
    void file_action_ended();

    // A rename or its undo: the settings that name `from` or a path below it name `to`.
    void settings_follow_renamed_path(const std::filesystem::path& from, const std::filesystem::path& to) {
        Q_EMIT renamed_path_settings_requested(from, to);
    }

Q_SIGNALS:
    // An undo puts the header and footer settings of `before` back into the configuration.
    void header_footer_restore_requested(std::shared_ptr<const Config> before);
    void renamed_path_settings_requested(const std::filesystem::path& from, const std::filesystem::path& to);
    // The file step of `step` is to be reversed, off the UI thread (the file actions' work);
    // `level` is where its offer stood. The one slot takes the step over: a step of 20,000
    // paths copied and freed on the UI thread held it for milliseconds.
    void file_step_undo_requested(std::size_t level, UndoStep& step);

private:
    Levels& menu_;
    Notices& notices_;
    std::vector<UndoStep> steps_;
    void undo_waiting();
    // The steps' texts and the offer shown, in the new language.
    void reword_steps();

    bool file_undo_running_ = false;
    std::size_t file_actions_running_ = 0;
    std::size_t undos_waiting_ = 0;
    std::size_t waiting_level_ = 0;
    // Steps added so far, and how many when the waiting calls began.
    std::size_t steps_added_ = 0;
    std::size_t added_when_waiting_ = 0;
};

}  // namespace kvn
