/*
 * Builds the rows that a row demonstration shows, working on a copy so that the caller's rows stay
 * as they were. Both drops and the additional folder go through insert_stage_row, which gives the
 * new row its position and shifts the others. Order lives in each row's position, not in its place
 * in the vector, since new rows are appended at the end. State 4 marks the joined rows, and the
 * additional folder's result is gathered by that mark.
 */
#include "settings_stage/stage_demos.h"

#include <algorithm>
#include <string>

#include "settings_stage/stage_sample.h"
#include "text/lowercase.h"

namespace kvn {

namespace {

// The lower case as characters: their order is the order of the UTF-8 bytes.
std::u32string sort_key(const QString& name) {
    return lowercase_chars(name.toStdString());
}

}  // namespace

// The target is the smallest position among the rows that sort after the new one. With files a, c,
// d at 0, 1, 2, a new file b finds c and d, takes 1, and c and d move to 2 and 3.
StageRow insert_stage_row(std::vector<StageRow>& rows, std::int32_t fallback, StageRow row) {
    const std::u32string key = sort_key(row.name);
    std::optional<std::int32_t> target;
    for (const StageRow& other : rows) {
        // A negative position means the row is not shown, so it takes no part in the comparison.
        if (other.position < 0) continue;
        const bool after = row.is_folder ? (!other.is_folder || sort_key(other.name) > key)
                                         : (!other.is_folder && sort_key(other.name) > key);
        if (after && (!target || other.position < *target)) target = other.position;
    }
    const std::int32_t place = target.value_or(fallback);
    // Shift before appending, or the new row would be moved along with the others.
    for (StageRow& other : rows)
        if (other.position >= place) ++other.position;
    row.position = place;
    row.state = 4;
    rows.push_back(row);
    return row;
}

std::optional<RowDemo> run_row_demo(int demo, const std::vector<StageRow>& rows, const StageLevel& level,
                                    const std::vector<StageRow>& extra_rows, const QImage& link_icon) {
    RowDemo out;
    out.rows = rows;
    switch (demo) {
        case stage_demo_link_drop:
        case stage_demo_file_drop: {
            StageRow dropped;
            if (demo == stage_demo_link_drop) {
                dropped.name = QStringLiteral("Dornbeck");
                dropped.icon = link_icon;
                dropped.icon_ready = true;
                dropped.is_link = true;
            } else {
                dropped.name = QStringLiteral("Angebot.pdf");
            }
            out.row = insert_stage_row(out.rows, level.row_count, dropped);
            out.row_count = level.row_count + 1;
            return out;
        }
        case stage_demo_drag_out: {
            StageRow dragged;
            if (level.first_file_position >= 0) {
                const auto found = std::find_if(rows.begin(), rows.end(), [&](const StageRow& row) {
                    return row.position == level.first_file_position;
                });
                // Without a file on the level the dragged row stays a default one; rows and count
                // are unchanged either way.
                if (found != rows.end()) dragged = *found;
            }
            out.row = dragged;
            out.row_count = level.row_count;
            return out;
        }
        case stage_demo_extra_folder: {
            for (StageRow& row : out.rows)
                if (row.state == 1) row.state = 0;
            const std::vector<StageRow> extra = extra_sample_rows(extra_rows);
            std::int32_t added = 0;
            const bool merged = std::any_of(out.rows.begin(), out.rows.end(),
                                            [](const StageRow& row) { return row.position >= 0 && row.state == 3; });
            // A shown row in state 3 means the additional entries are already among the rows: they
            // are only marked, and the row count must not grow.
            if (merged) {
                for (StageRow& row : out.rows)
                    if (row.position >= 0 && row.state == 3) row.state = 4;
            } else {
                for (std::size_t k = 0; k < extra.size(); ++k) {
                    StageRow joining;
                    joining.name = extra[k].name;
                    joining.is_folder = extra[k].is_folder;
                    // The fallback grows with each entry because the level does too: on a level of
                    // 8 rows, the first entry that sorts last gets 8, the next one 9.
                    insert_stage_row(out.rows, level.row_count + static_cast<std::int32_t>(k), joining);
                }
                added = static_cast<std::int32_t>(extra.size());
            }
            // Collected only after all insertions, because a later entry can still move an earlier
            // one, so the rows returned by insert_stage_row may hold outdated positions.
            std::vector<StageRow> marked;
            for (const StageRow& row : out.rows)
                if (row.state == 4) marked.push_back(row);
            std::stable_sort(marked.begin(), marked.end(),
                             [](const StageRow& a, const StageRow& b) { return a.position < b.position; });
            for (StageRow& row : marked) {
                // The joining rows were given only name and kind, so the subpath is looked up by
                // these two; the first match counts, and a row without a match gets an empty one.
                const auto from = std::find_if(extra.begin(), extra.end(), [&](const StageRow& e) {
                    return e.name == row.name && e.is_folder == row.is_folder;
                });
                row.subpath = from == extra.end() ? QString() : from->subpath;
            }
            // Must be read before `marked` is moved from below.
            out.row = marked.empty() ? StageRow{} : marked.front();
            out.row_count = level.row_count + added;
            out.inserted = std::move(marked);
            return out;
        }
        default: return std::nullopt;
    }
}

}  // namespace kvn
