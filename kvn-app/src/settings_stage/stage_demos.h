#pragma once
// The row demonstrations of the stage's first level: a link (14) or a file (17) dropped into
// it, the entries of an additional folder joining it (15), an entry dragged out of it (16).
// Each starts again from the rows the stage built and leaves those alone.
#include <QImage>

#include <cstdint>
#include <optional>
#include <vector>

#include "settings_stage/stage_records.h"

namespace kvn {

inline constexpr int stage_demo_link_drop = 14;
inline constexpr int stage_demo_extra_folder = 15;
inline constexpr int stage_demo_drag_out = 16;
inline constexpr int stage_demo_file_drop = 17;

// Puts the row at its sorted place among the shown rows (folders before files, names by their
// lower case, behind an equal name), or at `fallback` when it sorts last; the rows from there
// move one place on. Returns the row as inserted (state 4).
StageRow insert_stage_row(std::vector<StageRow>& rows, std::int32_t fallback, StageRow row);

struct RowDemo {
    std::vector<StageRow> rows;
    StageRow row;
    std::int32_t row_count = 0;
    // The additional folder's rows as the level shows them (demonstration 15 only).
    std::optional<std::vector<StageRow>> inserted;
};

// The demonstration `demo` on the first level's rows; nothing for other demonstrations.
std::optional<RowDemo> run_row_demo(int demo, const std::vector<StageRow>& rows, const StageLevel& level,
                                    const std::vector<StageRow>& extra_rows, const QImage& link_icon);

}  // namespace kvn
