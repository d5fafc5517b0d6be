#pragma once

// What the level header's and the rows' commands keep between calls: the first click on a
// level title, waiting for a second.

#include <QTimer>

#include <cstddef>
#include <memory>
#include <optional>

namespace kvn {

struct TitleClick {
    std::size_t level = 0;
    double x = 0;
    double y = 0;
};

struct LevelCommandState {
    std::optional<TitleClick> title_click;
    // Forgets the first click; made on first use.
    std::unique_ptr<QTimer> title_click_timer;
};

}  // namespace kvn
