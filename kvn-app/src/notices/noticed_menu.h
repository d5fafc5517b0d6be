#pragma once

// The menu with its notices, the owner that keeps them between openings.

#include "notices/notices.h"
#include "placement/placed_menu.h"

namespace kvn {

struct NoticedMenu : PlacedMenu {
    // The undo list and the link dialog are only kept here: they are used once the menu is whole.
    NoticedMenu(RunState& run, NoticeUndo& undo, NoticeDialog& dialog);
    virtual ~NoticedMenu() = default;
    Notices notices;
};

}  // namespace kvn
