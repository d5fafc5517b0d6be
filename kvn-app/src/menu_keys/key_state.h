#pragma once

// What the menu's key and window handlers keep between calls.

#include <QPointF>
#include <QRectF>

#include <chrono>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "undo/trash_question.h"

namespace kvn {

struct MenuKeyState {
    std::optional<TrashQuestion> pending_trash;
    // The row under the pointer, kept by the rows' enter and leave reports.
    std::optional<std::pair<std::size_t, std::int32_t>> pointer_row;
    // Where each level sits in the window, as the window reported it.
    std::vector<QPointF> level_positions;
    // The input-method area last given.
    std::optional<QRectF> ime_area;
};

}  // namespace kvn
