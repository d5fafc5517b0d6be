#pragma once

// The menu with its notices: what they keep between openings, and what their buttons ask of
// the parts of the program built above them.

#include <QObject>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "levels/menu_levels.h"
#include "notices/notice_types.h"

namespace kvn {

struct NoticeState {
    // Waiting for the next opening of the menu, oldest first: those of the start, the
    // what-is-new notice, a refused hot key.
    std::deque<QueuedNotice> queued;
    // Counters of the rating prompt and the search hint; none once asked or searched (and
    // without a configuration folder).
    std::optional<RatingCounters> rating;
    std::optional<SearchHintCounters> search_hint;
    // Hides the timed notices of the levels; made on first use.
    std::unique_ptr<QTimer> timer;
};

struct NoticedMenu : MenuLevels {
    explicit NoticedMenu(RunState& run);
    virtual ~NoticedMenu() = default;
    NoticeState notices;

    // What the notices' buttons ask of the rest of the program.
    // (Opening and revealing a path: the levels' own calls.)
    // Undoes the newest undoable step; `level` is where its offer stood.
    virtual void undo_newest_step(std::size_t level) = 0;
    // The settings window on a page.
    virtual void open_settings_page(std::int32_t page) = 0;
    // Closes the menu and lets the user choose another menu folder.
    virtual void choose_menu_folder() = 0;
    // Shows a passing notice in the open link dialog instead of on a level; false when no
    // such dialog is open.
    virtual bool notice_to_open_dialog(const std::string& text) {
        (void)text;
        return false;
    }
};

}  // namespace kvn
