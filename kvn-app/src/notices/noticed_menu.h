#pragma once

// The menu with its notices, the owner that keeps them between openings.

#include "levels/menu_levels.h"
#include "notices/notices.h"

namespace kvn {

struct NoticedMenu : MenuLevels {
    explicit NoticedMenu(RunState& run);
    virtual ~NoticedMenu() = default;
    Notices notices;
};

}  // namespace kvn
