#pragma once

// How a level's visible rows fall into display lines. One layout per level, shared by the
// level's Lines and LineSteps models (level_models.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "level_ui/level_records.h"

namespace kvn {

struct LinePlace {
    std::uint32_t line = 0;
    std::uint32_t column = 0;

    bool operator==(const LinePlace&) const = default;
};

// Lines worked out one by one: one-column levels with separators.
struct StoredLines {
    std::vector<LevelLine> lines;
    std::vector<LinePlace> places;   // one per visible row
    std::vector<std::int32_t> steps; // line index per multiple of the row height
};

// Row-major: row i on line i / per_line (per_line 0 counts as 1).
struct GridLines {
    std::uint32_t total = 0;
    std::uint32_t per_line = 1;
    float line_height = 0;
};

// Column-major: row i on line i mod line_count, column i / line_count.
struct InterleavedLines {
    std::uint32_t total = 0;
    std::uint32_t line_count = 1;
    float line_height = 0;
};

struct NoLines {};

using LineLayout = std::variant<NoLines, StoredLines, GridLines, InterleavedLines>;

std::size_t layout_line_count(const LineLayout& layout);
// None past the last line.
std::optional<LevelLine> line_of_level(const LineLayout& layout, std::size_t index);
// y + height of the last line; 0 without lines.
float layout_lines_height(const LineLayout& layout);

std::size_t layout_step_count(const LineLayout& layout);
std::optional<std::int32_t> layout_step(const LineLayout& layout, std::size_t index);

// Line and column of visible row `row`; none past the layout's rows and for no lines.
std::optional<LinePlace> layout_row_place(const LineLayout& layout, std::size_t row);

// The one-column layout with separators. `is_separator(i)` and `is_labelled(i)` describe
// visible row i.
template <class IsSeparator, class IsLabelled>
StoredLines build_stored_lines(std::size_t rows, std::uint32_t entries_per_line, float row_height,
                               IsSeparator is_separator, IsLabelled is_labelled);

// The shared cell of one level.
struct LineLayoutCell {
    LineLayout layout;
};

// --- template ---

StoredLines finish_stored_lines(std::vector<LinePlace> places, std::vector<bool> half_height_line_start,
                                float row_height);

template <class IsSeparator, class IsLabelled>
StoredLines build_stored_lines(std::size_t rows, std::uint32_t entries_per_line, float row_height,
                               IsSeparator is_separator, IsLabelled is_labelled) {
    const std::uint32_t per_line = entries_per_line == 0 ? 1 : entries_per_line;
    std::vector<LinePlace> places;
    places.reserve(rows);
    std::vector<bool> half_line;  // per line: it starts with an unlabelled separator
    std::uint32_t line = 0;
    std::uint32_t fill = 0;
    for (std::size_t i = 0; i < rows; ++i) {
        if (is_separator(i)) {
            if (fill > 0) ++line;
            places.push_back({line, 0});
            if (half_line.size() <= line) half_line.resize(line + 1, false);
            half_line[line] = !is_labelled(i);
            ++line;
            fill = 0;
            continue;
        }
        places.push_back({line, fill});
        if (half_line.size() <= line) half_line.resize(line + 1, false);
        if (++fill >= per_line) {
            ++line;
            fill = 0;
        }
    }
    return finish_stored_lines(std::move(places), std::move(half_line), row_height);
}

}  // namespace kvn
