#include "menu_keys/keys.h"

#include "menu_window/menu_window.h"
#include "menu_show/shown_menu.h"

namespace kvn {

Keys::Keys(ShownMenu& menu, Opening& opening, LevelActions& level_actions, Undo& undo, KeyFileActions& files,
           KeyPreview& preview, KeyLinks& links)
    : menu_(menu),
      opening_(opening),
      level_actions_(level_actions),
      undo_(undo),
      files_(files),
      preview_(preview),
      links_(links) {}

std::optional<QPointF> Keys::level_position(std::size_t level) const {
    if (level >= state_.level_positions.size()) return std::nullopt;
    return state_.level_positions[level];
}

QPointF Keys::level_screen_position(std::size_t level) const {
    const QPointF origin = menu_.menu_window ? menu_.menu_window->position() : QPointF();
    return origin + level_position(level).value_or(QPointF());
}

}  // namespace kvn
