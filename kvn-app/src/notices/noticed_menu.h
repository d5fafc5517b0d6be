#pragma once

// The menu with its notices, the owner that keeps them between openings.

#include "notices/notices.h"
#include "placement/placed_menu.h"

namespace kvn {

struct NoticedMenu : PlacedMenu {
    explicit NoticedMenu(RunState& run);
    virtual ~NoticedMenu() = default;
    Notices notices;
};

}  // namespace kvn
