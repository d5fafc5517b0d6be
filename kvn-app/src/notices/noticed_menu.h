#pragma once

// The menu with its notices, the owner that keeps them between openings.

#include "levels/menu_levels.h"
#include "notices/notices.h"

namespace kvn {

struct NoticedMenu : MenuLevels {
    NoticedMenu(RunState& run, QObject& post_target, const LevelQuestions& questions);
    virtual ~NoticedMenu() = default;
    Notices notices;
};

}  // namespace kvn
