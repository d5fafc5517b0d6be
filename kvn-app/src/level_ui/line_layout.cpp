/*
 * Answers where each visible row of a level falls, for four kinds of layout. Grid and interleaved
 * layouts are computed on demand from a few numbers, while stored layouts read tables that
 * finish_stored_lines fills once from the rows' places. layout_line_count bounds line_of_level,
 * which in turn gives the total height, and steps map multiples of the row height to line indexes
 * for every kind.
 */
#include "level_ui/line_layout.h"

#include <algorithm>
#include <cmath>

namespace kvn {

namespace {

std::size_t grid_line_count(const GridLines& grid) {
    const std::size_t k = std::max<std::uint32_t>(grid.per_line, 1);
    // Rounds up, so a part-filled last line counts: 10 rows at 4 per line give (10 + 3) / 4 = 3
    // lines.
    return (grid.total + k - 1) / k;
}

std::size_t interleaved_line_count(const InterleavedLines& il) {
    // With fewer rows than lines, only the lines that hold a row count: 3 rows over 5 lines make
    // 3.
    return std::min<std::size_t>(il.total, il.line_count);
}

}  // namespace

std::size_t layout_line_count(const LineLayout& layout) {
    if (const auto* stored = std::get_if<StoredLines>(&layout)) return stored->lines.size();
    if (const auto* grid = std::get_if<GridLines>(&layout)) return grid_line_count(*grid);
    if (const auto* il = std::get_if<InterleavedLines>(&layout)) return interleaved_line_count(*il);
    return 0;
}

std::optional<LevelLine> line_of_level(const LineLayout& layout, std::size_t index) {
    if (index >= layout_line_count(layout)) return std::nullopt;
    if (const auto* stored = std::get_if<StoredLines>(&layout)) return stored->lines[index];
    if (const auto* grid = std::get_if<GridLines>(&layout)) {
        const std::uint32_t k = std::max<std::uint32_t>(grid->per_line, 1);
        const auto first = static_cast<std::uint32_t>(index * k);
        return LevelLine{std::min(k, grid->total - first), first, grid->line_height, 1,
                         static_cast<float>(index) * grid->line_height};
    }
    // NoLines has a count of 0 and has already returned above, so only the interleaved kind is
    // left.
    const auto& il = std::get<InterleavedLines>(layout);
    const auto i = static_cast<std::uint32_t>(index);
    // Counts rows i, i + line_count, ... below total, rounding up: 10 rows on 4 lines give 3, 3,
    // 2, 2. The index check keeps i below total, so the subtraction cannot wrap, and a line_count
    // of 0 never gets here.
    const std::uint32_t count = (il.total - i + il.line_count - 1) / il.line_count;
    return LevelLine{count, i, il.line_height, il.line_count, static_cast<float>(index) * il.line_height};
}

float layout_lines_height(const LineLayout& layout) {
    const std::size_t n = layout_line_count(layout);
    if (n == 0) return 0;
    const auto last = line_of_level(layout, n - 1);
    return last->y + last->height;
}

std::size_t layout_step_count(const LineLayout& layout) {
    if (std::holds_alternative<NoLines>(layout)) return 1;
    if (const auto* stored = std::get_if<StoredLines>(&layout)) return stored->steps.size();
    // One step more than lines, as finish_stored_lines also gives for lines of full height;
    // layout_step repeats the last line there, so 3 lines give 0, 1, 2, 2.
    return layout_line_count(layout) + 1;
}

std::optional<std::int32_t> layout_step(const LineLayout& layout, std::size_t index) {
    if (index >= layout_step_count(layout)) return std::nullopt;
    if (std::holds_alternative<NoLines>(layout)) return 0;
    if (const auto* stored = std::get_if<StoredLines>(&layout)) return stored->steps[index];
    const std::size_t n = layout_line_count(layout);
    return static_cast<std::int32_t>(std::min(index, n == 0 ? 0 : n - 1));
}

std::optional<LinePlace> layout_row_place(const LineLayout& layout, std::size_t row) {
    if (const auto* stored = std::get_if<StoredLines>(&layout)) {
        if (row >= stored->places.size()) return std::nullopt;
        return stored->places[row];
    }
    if (const auto* grid = std::get_if<GridLines>(&layout)) {
        if (row >= grid->total) return std::nullopt;
        const std::uint32_t k = std::max<std::uint32_t>(grid->per_line, 1);
        return LinePlace{static_cast<std::uint32_t>(row / k), static_cast<std::uint32_t>(row % k)};
    }
    if (const auto* il = std::get_if<InterleavedLines>(&layout)) {
        if (row >= il->total || il->line_count == 0) return std::nullopt;
        return LinePlace{static_cast<std::uint32_t>(row % il->line_count),
                         static_cast<std::uint32_t>(row / il->line_count)};
    }
    return std::nullopt;
}

StoredLines finish_stored_lines(std::vector<LinePlace> places, std::vector<bool> half_height_line_start,
                                float row_height) {
    StoredLines out;
    for (std::size_t row = 0; row < places.size(); ++row) {
        const std::uint32_t line = places[row].line;
        // Only the first row of a line gets in here and sets `first`; later rows just raise the
        // count. Rows of a line are consecutive, which is why a stride of 1 describes them.
        if (out.lines.size() <= line) {
            // Lines are numbered without gaps: a row's line is the current one or the next.
            out.lines.resize(line + 1);
            out.lines[line].first = static_cast<std::uint32_t>(row);
        }
        ++out.lines[line].count;
    }
    // Rounded up to whole units: a row height of 25 gives 13.
    const float half = std::ceil(row_height / 2);
    float y = 0;
    for (std::size_t i = 0; i < out.lines.size(); ++i) {
        auto& line = out.lines[i];
        line.stride = 1;
        line.height = i < half_height_line_start.size() && half_height_line_start[i] ? half : row_height;
        line.y = y;
        y += line.height;
    }
    // Keeps the division below from dividing by zero when the row height is 0.
    const float step = std::max(row_height, 1.0f);
    const auto n = static_cast<std::size_t>(std::floor(y / step));
    out.steps.reserve(n + 1);
    std::size_t line = 0;
    // Each step holds the last line starting at or above k row heights. Heights 20, 10, 10, 20
    // with a row height of 20 put lines at 0, 20, 30, 40 and give steps 0, 1, 3, 3. Without lines
    // the single step is 0.
    for (std::size_t k = 0; k <= n; ++k) {
        const float at = static_cast<float>(k) * row_height;
        while (line + 1 < out.lines.size() && out.lines[line + 1].y <= at) ++line;
        out.steps.push_back(static_cast<std::int32_t>(line));
    }
    out.places = std::move(places);
    return out;
}

}  // namespace kvn
