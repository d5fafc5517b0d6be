#pragma once

// The commands of a level's header and rows that the menu window reports and that need the
// level commands' state or the parts above: new folder or divider, paste, the folder rules of
// an entry, a double click on the title. What nothing answers with a value is a signal. A
// level below 0 is level 0; a level or row outside the open ones does nothing.

#include <QObject>

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "level_actions/level_command_state.h"

namespace kvn {

class Levels;

class LevelActions : public QObject {
    Q_OBJECT

public:
    explicit LevelActions(Levels& menu);

    void on_new_folder(std::int32_t level);
    void on_new_divider(std::int32_t level);
    void on_paste_into_level(std::int32_t level);
    void on_folder_rules_for_entry(std::int32_t level, std::int32_t row);
    // A press on a level's header; `title_shown` tells whether it lies on the shown title. Two
    // on the same level's title, 500 ms and 10 px apart at most, open the level's folder when
    // the settings ask for it.
    void on_title_click(std::int32_t level, double x, double y, bool title_shown);
    void title_click_expired();
    // A first click on a title waits for a second.
    bool title_click_waiting() const { return state_.title_click.has_value(); }

Q_SIGNALS:
    void new_folder_requested(std::size_t level);
    void new_divider_requested(std::size_t level);
    // Files, a web address or text from the clipboard into the level.
    void paste_requested(std::size_t level);
    // The settings window on the folder-rules page of the folder (added to the rules when
    // missing).
    void folder_rules_requested(const std::filesystem::path& folder);

private:
    Levels& menu_;
    LevelCommandState state_;
};

}  // namespace kvn
