#pragma once

// Tests look into the menus' link saving, feedback window and preview record.

#include "menus/menus.h"

namespace kvn {

struct MenusProbe {
    static LinkSaving& links(Menus& menus) { return menus.links_; }
    static FeedbackWindows& feedback(Menus& menus) { return menus.feedback_; }
    static PreviewRecord& preview(Menus& menus) { return menus.preview_; }
};

inline LinkSaving& menus_links(Menus& menus) { return MenusProbe::links(menus); }
inline FeedbackWindows& menus_feedback(Menus& menus) { return MenusProbe::feedback(menus); }
inline PreviewRecord& menus_preview(Menus& menus) { return MenusProbe::preview(menus); }

}  // namespace kvn
