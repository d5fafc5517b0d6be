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

#include "menu_fade/faded_menu.h"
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

struct NoticedMenu : FadedMenu {
    explicit NoticedMenu(RunState& run);
    virtual ~NoticedMenu() = default;
    NoticeState notices;

    // The menus' controller: work posted from threads for the menu is bound to it, so that it
    // is dropped once the controller is gone.
    virtual QObject& post_target() = 0;

    // What the notices' buttons ask of the rest of the program.
    // Opens a file, folder or web address; an archive member's archive is shown instead.
    virtual void open_path(const std::filesystem::path& path) = 0;
    // Shows a path in the file manager (an archive member: its archive).
    virtual void reveal_path(const std::filesystem::path& path) = 0;
    // Undoes the newest undoable step; `level` is where its offer stood.
    virtual void undo_newest_step(std::size_t level) = 0;
    // The settings window on a page.
    virtual void open_settings_page(std::int32_t page) = 0;
    // Closes the menu and lets the user choose another menu folder.
    virtual void choose_menu_folder() = 0;
};

}  // namespace kvn
