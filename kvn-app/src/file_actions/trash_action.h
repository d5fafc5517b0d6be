#pragma once

// Delete in a menu level: the first press asks on the level, a second press on the same
// entries within five seconds moves them to the desktop's trash, where the file manager and
// the trash tools find them and from where the undo brings them back.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "undo/trash_question.h"

namespace kvn {

class Levels;
class Notices;
class Undo;
struct TrashResult;

inline constexpr std::chrono::seconds trash_confirm_window{5};

// "„name“ konnte nicht in den Papierkorb", or its plural for `count` entries.
std::string text_trash_failed(const std::string& name, std::size_t count);

// After `result`'s links went to the trash: the icons their saves put beside them follow them.
void with_own_link_icons(TrashResult& result);

// `kept` is the question a first press asked: taken here, and set again when this press asks.
void trash_entries(Levels& menu, Notices& notices, std::optional<TrashQuestion>& kept, Undo& undo,
                   std::size_t level, std::int32_t row,
                   std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

}  // namespace kvn
