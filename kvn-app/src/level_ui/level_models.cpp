/*
 * Answers the views' reads of levels, display lines and entry records, and turns changes into a
 * few model signals. Reads go down: a level hands out its lines and rows models, a line collects
 * its entries by first row and stride, and an entry record missing so far is made during that
 * read. Changes come up: a signal of `EntryRowModel` reaches `LinesModel`, which works out the
 * lines it touches. Lines and steps count their rows from one shared layout cell, so a swap that
 * changes those counts has to sit between begin and end signals. Holds gather changes while a
 * level is refilled in steps.
 */
#include "level_ui/level_models.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "lib/freed_memory.h"
#include "lib/thread.h"

namespace kvn {

namespace {

// The fields of the records, in declared order; a field's role is Qt::UserRole + 1 + its place.
#define KVN_ENTRY_ROW_ROLES(X) \
    X(column) X(folded) X(location) X(has_icon) X(has_marks) X(hidden) X(icon) X(is_folder) X(symlink) \
    X(starting) X(line) X(marks) X(name) X(other_root) X(in_archive) X(marked) X(plain_folder) X(separator) \
    X(submenu) X(target_unanswered)

// A changed record notifies its roles in this order: the lines' height before the level's height,
// so a level view never sizes its line slots by a new level height and a stale lines' height.
#define KVN_LEVEL_ROW_ROLES(X) \
    X(composition_text) X(status_text) X(search_text) X(notice_text) X(title) X(path_text) X(lines_height) \
    X(notice_extra) X(content_height) X(entry_count) X(folder_count) X(anchor_y) X(open_row) X(edit_row) X(edit_select_len) X(selected_row) \
    X(columns) X(row_count) X(width) X(x) X(is_active) X(opens_left) X(can_reorder) X(overlapping) \
    X(search_selected) X(filtered) X(is_root) X(open_row_clicked) X(notice_is_rating) X(notice_has_action) \
    X(notice_space) X(notice_is_error) X(has_manual_order) X(loading) X(has_marked) X(search_open)

// Generated from the field list, so a field added there gets its role, its QML name, its value and
// its comparison together. `entry_role_entry` follows the fields and stands for the whole record.
enum EntryRowRole : int {
    entry_role_base = Qt::UserRole,
#define KVN_ROLE(field) entry_role_##field,
    KVN_ENTRY_ROW_ROLES(KVN_ROLE)
#undef KVN_ROLE
    entry_role_entry,
};

// The roles after the generated ones do not come from the field list: each needs its own line in
// `level_row_value`, `changed_level_roles` and `LevelsModel::roleNames`.
enum LevelRowRole : int {
    level_role_base = Qt::UserRole,
#define KVN_ROLE(field) level_role_##field,
    KVN_LEVEL_ROW_ROLES(KVN_ROLE)
#undef KVN_ROLE
    level_role_line_steps,
    level_role_lines,
    level_role_rows,
    level_role_path_parts,
    level_role_title_variants,
    level_role_title_tooltip,
};

enum LineRole : int {
    line_role_count = Qt::UserRole + 1,
    line_role_first,
    line_role_height,
    line_role_stride,
    line_role_y,
    line_role_entries,
    line_role_spare,
};

// This and `path_part_role` may share a number, also with the roles above, because a role only has
// meaning within its own model.
constexpr int line_step_role = Qt::UserRole + 1;
constexpr int path_part_role = Qt::UserRole + 1;

QVariant entry_row_value(const EntryRow& row, int role) {
    switch (role) {
#define KVN_ROLE(field) \
    case entry_role_##field: return QVariant::fromValue(row.field);
        KVN_ENTRY_ROW_ROLES(KVN_ROLE)
#undef KVN_ROLE
    case entry_role_entry: return QVariant::fromValue(row);
    default: return {};
    }
}

// Lists the roles whose fields differ, in declared order. An empty list means equal in every
// listed field, which `set_row` takes as nothing to tell.
QList<int> changed_entry_roles(const EntryRow& a, const EntryRow& b) {
    QList<int> roles;
#define KVN_ROLE(field) \
    if (!(a.field == b.field)) roles.push_back(entry_role_##field);
    KVN_ENTRY_ROW_ROLES(KVN_ROLE)
#undef KVN_ROLE
    if (!roles.empty()) roles.push_back(entry_role_entry);
    return roles;
}

QVariant level_row_value(const LevelRow& row, int role) {
    switch (role) {
#define KVN_ROLE(field) \
    case level_role_##field: return QVariant::fromValue(row.field);
        KVN_LEVEL_ROW_ROLES(KVN_ROLE)
#undef KVN_ROLE
    case level_role_line_steps: return QVariant::fromValue(row.line_steps_model());
    case level_role_lines: return QVariant::fromValue(row.lines_model());
    case level_role_rows: return QVariant::fromValue(row.rows_model());
    // Both roles answer the same parts model, which is why `changed_level_roles` reports them
    // together.
    case level_role_path_parts:
    case level_role_title_variants: return QVariant::fromValue(row.path_parts_model());
    case level_role_title_tooltip: return row.title_tooltip();
    default: return {};
    }
}

QList<int> changed_level_roles(const LevelRow& a, const LevelRow& b) {
    QList<int> roles;
#define KVN_ROLE(field) \
    if (!(a.field == b.field)) roles.push_back(level_role_##field);
    KVN_LEVEL_ROW_ROLES(KVN_ROLE)
#undef KVN_ROLE
    if (a.line_steps != b.line_steps) roles.push_back(level_role_line_steps);
    if (a.lines != b.lines) roles.push_back(level_role_lines);
    if (a.rows != b.rows) roles.push_back(level_role_rows);
    if (a.path_parts != b.path_parts) {
        roles.push_back(level_role_path_parts);
        roles.push_back(level_role_title_variants);
    }
    // The tooltip has no field to compare; a changed path text stands for it.
    if (a.path_text != b.path_text) roles.push_back(level_role_title_tooltip);
    return roles;
}

bool model_row_valid(const QModelIndex& index, std::size_t size) {
    return index.isValid() && index.row() >= 0 && static_cast<std::size_t>(index.row()) < size;
}

}  // namespace

// --- lines ---

LinesModel::LinesModel(std::shared_ptr<LineLayoutCell> cell, EntryRowModel* rows) : cell_(std::move(cell)) {
    show_rows(rows);
}

// Switches the source of the `entries` role. The old model's connections are cut first, or its
// later changes would still be reported as changes of these lines. Passing null leaves the lines
// in place with empty records.
void LinesModel::show_rows(EntryRowModel* rows) {
    if (rows_ == rows) return;
    if (rows_) disconnect(rows_, nullptr, this, nullptr);
    rows_ = rows;
    if (rows) {
        connect(rows, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& a, const QModelIndex& b) { rows_changed(a.row(), b.row()); });
        // An insertion or removal shifts every row behind it, so the range is left open (-1)
        // instead of ending at the signal's own last row.
        connect(rows, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int a, int) { rows_changed(a, -1); });
        connect(rows, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int a, int) { rows_changed(a, -1); });
        connect(rows, &QAbstractItemModel::modelReset, this, [this] { rows_changed(0, -1); });
        connect(rows, &QAbstractItemModel::layoutChanged, this, [this] { rows_changed(0, -1); });
    }
    rows_changed(0, -1);
}

// `last` -1: every row from `first` on, which for an interleaved or grid layout is nearly
// every line; a view updates only the lines it holds.
void LinesModel::rows_changed(int first, int last) {
    // A held change only widens the gathered range. Rows 5 to 9 followed by 2 to 3 become 2 to 9;
    // an open change from 12 then makes it 2 to -1, and it stays open from there on.
    if (holds_ > 0) {
        if (held_first_ < 0) {
            held_first_ = first;
            held_last_ = last;
        } else {
            held_last_ = held_last_ < 0 || last < 0 ? -1 : std::max(held_last_, last);
            held_first_ = std::min(held_first_, first);
        }
        return;
    }
    const int count = rowCount();
    if (count <= 0) return;
    // The whole level is the fallback, used when neither branch below narrows it: an open change
    // from row 0, an open change in an interleaved layout, or a range of more than 256 rows.
    int from = 0;
    int to = count - 1;
    if (last < 0 && first > 0 && !std::holds_alternative<InterleavedLines>(cell_->layout)) {
        // Row-major: the rows from `first` on lie on its line and the ones after it.
        const auto place = layout_row_place(cell_->layout, static_cast<std::size_t>(first));
        // A row past the layout has no place, as after a removal at the end; the last line is told
        // then, since it may have lost entries.
        from = place ? std::min(static_cast<int>(place->line), count - 1) : count - 1;
    } else if (last >= first && first >= 0 && last - first < 256) {
        // Starts as an empty range, so the first place found sets both ends. If no row has a place
        // it stays empty and no signal goes out.
        from = count;
        to = -1;
        for (int row = first; row <= last; ++row) {
            const auto place = layout_row_place(cell_->layout, static_cast<std::size_t>(row));
            if (!place) continue;
            from = std::min(from, static_cast<int>(place->line));
            to = std::max(to, static_cast<int>(place->line));
        }
        if (to < from) return;
    }
    // Changed records do not alter a line's geometry, so only its entries are announced.
    Q_EMIT dataChanged(index(from), index(to), {line_role_entries});
}

// The gathered range is dropped after the reset signal, because views read everything again
// anyway. The release that follows then finds nothing to tell.
void LinesModel::end_reset() {
    endResetModel();
    held_first_ = -1;
}

void LinesModel::resize_grid(GridLines grid) {
    const int before = rowCount();
    const int after = static_cast<int>(layout_line_count(grid));
    const int kept = std::min(before, after);
    const std::optional<LevelLine> last_kept = kept > 0 ? line_of_level(cell_->layout, kept - 1) : std::nullopt;
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        cell_->layout = grid;
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows({}, before, after - 1);
        cell_->layout = grid;
        endInsertRows();
    } else {
        cell_->layout = grid;
    }
    if (kept > 0 && line_of_level(cell_->layout, kept - 1) != last_kept)
        Q_EMIT dataChanged(index(kept - 1), index(kept - 1));
}

// `pace_growth` has to match the value given to the hold it ends, since the two counters run
// apart. The gathered range is told only when the last hold ends, and an unmatched call leaves the
// hold count at zero.
void LinesModel::release_row_changes(bool pace_growth) {
    if (pace_growth && paced_holds_ > 0) --paced_holds_;
    if (holds_ == 0 || --holds_ > 0 || held_first_ < 0) return;
    // The range is taken out before it is told, so a change arriving during the signal starts from
    // an empty one. The lines are worked out on the layout in place now, not on the one at the
    // time of the change.
    const int first = std::exchange(held_first_, -1);
    rows_changed(first, held_last_);
}

void LinesModel::set_line_limit(int limit) {
    // Any negative limit becomes -1, so two ways of saying "all" do not count as a change.
    limit = std::max(limit, -1);
    if (limit == line_limit_) return;
    line_limit_ = limit;
    Q_EMIT line_limit_changed();
}

// With 40 lines, a limit of 12 gives 12, a limit of 60 gives 40, 0 gives none and -1 gives all 40.
int LinesModel::lines_taken() const {
    const int count = rowCount();
    return line_limit_ >= 0 ? std::min(count, line_limit_) : count;
}

void LinesModel::set_spare_lines(int lines, std::uint32_t cells) {
    lines = std::max(lines, 0);
    // At least one cell, so a spare line is never without an entry.
    cells = std::max(cells, 1u);
    if (lines == spare_lines_ && cells == spare_cells_) return;
    spare_lines_ = lines;
    spare_cells_ = cells;
    Q_EMIT spare_lines_changed();
}

// Answers the same roles as `data` for a line that has no place in the layout: no height, `cells`
// empty records and `spare` set, so one delegate can bind to both kinds.
QVariant LinesModel::spare_line_data(int role, std::uint32_t cells) {
    // Past every row of any level: no row's state (selected, dropped on) reaches it.
    constexpr std::uint32_t no_row = std::numeric_limits<std::int32_t>::max();
    switch (role) {
    case line_role_count: return cells;
    case line_role_first: return no_row;
    case line_role_height: return 0.0f;
    case line_role_stride: return 1u;
    case line_role_y: return 0.0f;
    case line_role_entries: return QVariantList(static_cast<qsizetype>(cells), QVariant::fromValue(EntryRow{}));
    case line_role_spare: return true;
    case Qt::DisplayRole: return QVariant::fromValue(LevelLine{cells, no_row, 0.0f, 1, 0.0f});
    default: return {};
    }
}

int LinesModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(layout_line_count(cell_->layout));
}

QVariant LinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0) return {};
    // The upper bound is left to the layout: an index past its last line finds no line and gives
    // an invalid value.
    const auto line = line_of_level(cell_->layout, static_cast<std::size_t>(index.row()));
    if (!line) return {};
    switch (role) {
    case line_role_count: return line->count;
    case line_role_first: return line->first;
    case line_role_height: return line->height;
    case line_role_stride: return line->stride;
    case line_role_y: return line->y;
    case line_role_entries: {
        // Rows still being built show as empty records.
        QVariantList entries;
        entries.reserve(line->count);
        for (std::uint32_t i = 0; i < line->count; ++i) {
            // First 2, stride 5 and count 3 give rows 2, 7 and 12. The sum is widened to size_t
            // before multiplying so that it cannot wrap at 32 bits.
            const std::size_t row = std::size_t{line->first} + std::size_t{line->stride} * i;
            // `at` may make records here, so reading a line is what causes the rows in view to be
            // built.
            entries.push_back(rows_ && row < rows_->size() ? QVariant::fromValue(rows_->at(row))
                                                           : QVariant::fromValue(EntryRow{}));
        }
        return entries;
    }
    case line_role_spare: return false;
    case Qt::DisplayRole: return QVariant::fromValue(*line);
    default: return {};
    }
}

QHash<int, QByteArray> LinesModel::roleNames() const { return line_role_names(); }

QHash<int, QByteArray> LinesModel::line_role_names() {
    // `line` is the display role and answers the whole `LevelLine`; the other names answer single
    // values.
    return {{line_role_count, "count"},
            {line_role_first, "first"},
            {line_role_height, "height"},
            {line_role_stride, "stride"},
            {line_role_y, "y"},
            {line_role_entries, "entries"},
            {line_role_spare, "spare"},
            {Qt::DisplayRole, "line"}};
}

LineStepsModel::LineStepsModel(std::shared_ptr<LineLayoutCell> cell) : cell_(std::move(cell)) {}

int LineStepsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(layout_step_count(cell_->layout));
}

QVariant LineStepsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || (role != line_step_role && role != Qt::DisplayRole)) return {};
    const auto step = layout_step(cell_->layout, static_cast<std::size_t>(index.row()));
    if (!step) return {};
    return *step;
}

QHash<int, QByteArray> LineStepsModel::roleNames() const { return {{line_step_role, "step"}}; }

void set_line_layout(LinesModel& lines, LineStepsModel& steps, LineLayout layout, const std::function<void()>& fill) {
    // The hold comes first so that row changes caused by `fill` are gathered instead of signalled
    // inside an open reset. `end_reset` then throws them away, and the release only lowers the
    // count.
    lines.hold_row_changes(false);
    lines.begin_reset();
    steps.begin_reset();
    // Both models count from this cell, so both resets are open before it changes.
    lines.cell()->layout = std::move(layout);
    if (fill) fill();
    steps.end_reset();
    lines.end_reset();
    lines.release_row_changes(false);
}

void refill_line_layout(LinesModel& lines, LineStepsModel& steps, LineLayout layout,
                        const std::function<void()>& fill) {
    const auto* before = std::get_if<GridLines>(&lines.cell()->layout);
    const auto* after = std::get_if<GridLines>(&layout);
    // A `per_line` of 0 counts as 1, so 0 and 1 are the same shape. Any other difference in width
    // or line height moves entries between lines or resizes them, and takes the full reset.
    if (!before || !after || std::max(before->per_line, 1u) != std::max(after->per_line, 1u) ||
        before->line_height != after->line_height) {
        set_line_layout(lines, steps, std::move(layout), fill);
        return;
    }
    // Destroyed at the end of the scope, after the layout, the filled rows and the steps are all
    // in place; the gathered row changes are told then, unless an outer hold is still open.
    HeldLineChanges held(&lines, false);
    steps.begin_reset();
    lines.resize_grid(*after);
    if (fill) fill();
    steps.end_reset();
}

// --- entry rows ---

namespace {

using RowSlots = EntryRowModel::Slots;

// The rows a read beyond the made ones makes at once: a view reads a line at a time.
constexpr std::size_t rows_made_together = 16;

// One shared empty record that lives as long as the program, so `at` can return a reference even
// where no record exists.
const EntryRow& no_entry_row() {
    static const EntryRow none;
    return none;
}

RowSlots row_slots(std::vector<EntryRow> rows, std::size_t total) {
    // Fresh room only: its slots are null as the room came.
    RowSlots slots(std::max(total, rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) slots[i] = new EntryRow(std::move(rows[i]));
    return slots;
}

// Tens of thousands of rows take milliseconds to free: a typed letter, or the next opening of
// the level, must not wait for it. Their names leave holes all over the UI thread's heap; with
// `give_back` (the menu is hidden, nothing allocates in a hurry) those go back to the system.
void delete_rows(RowSlots::iterator first, RowSlots::iterator last) {
    // The slot is nulled as its record goes, so no dangling pointer stays behind. Slots never made
    // are null, and deleting null does nothing.
    for (auto it = first; it != last; ++it) delete std::exchange(*it, nullptr);
}

void release_rows(RowSlots old, bool give_back = false) {
    // The limit counts slots, made or not. Below it the rows are freed right here and `give_back`
    // has no effect.
    if (old.size() < 4096) {
        delete_rows(old.begin(), old.end());
        return;
    }
    // The thread's function shares ownership of the slots, so they outlive this call.
    auto held = std::make_shared<RowSlots>(std::move(old));
    start_detached_thread("row-release", [held, give_back] {
        delete_rows(held->begin(), held->end());
        // The slot array itself is let go as well before the memory is handed back.
        held->clear();
        held->shrink_to_fit();
        if (give_back) give_back_freed_memory();
    });
}

}  // namespace

int EntryRowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant EntryRowModel::data(const QModelIndex& index, int role) const {
    if (!model_row_valid(index, rows_.size())) return {};
    return entry_row_value(at(static_cast<std::size_t>(index.row())), role);
}

QHash<int, QByteArray> EntryRowModel::roleNames() const {
    return {
#define KVN_ROLE(field) {entry_role_##field, #field},
        KVN_ENTRY_ROW_ROLES(KVN_ROLE)
#undef KVN_ROLE
        {entry_role_entry, "entry"},
    };
}

// Const, yet it may fill slots, hence the mutable members. Each record is allocated on its own, so
// the reference survives a move of the slot array, but not the removal of its row or a reset;
// `set_row` overwrites the record it refers to.
const EntryRow& EntryRowModel::at(std::size_t row) const {
    if (row >= rows_.size()) return no_entry_row();
    if (!rows_[row]) make_from(row);
    return rows_[row] ? *rows_[row] : no_entry_row();
}

void EntryRowModel::make_from(std::size_t row) const {
    // The maker receives this model and may read it. While it runs, an unmade row reads as empty
    // instead of calling the maker again.
    if (!maker_ || making_) return;
    if (making_holds_ > 0) {
        // Widens the half-open range of rows refused during the hold: refusing row 40 and then row
        // 12 gives 12 up to, not including, 41.
        refused_first_ = refused_end_ > refused_first_ ? std::min(refused_first_, row) : row;
        refused_end_ = std::max(refused_end_, row + 1);
        return;
    }
    // Asks for the unmade run from `row` on, ending at a made row, the last row or the batch size.
    // If row 105 is already made, a read of row 100 asks for five rows.
    std::size_t end = row;
    while (end < rows_.size() && end - row < rows_made_together && !rows_[end]) ++end;
    making_ = true;
    std::vector<EntryRow> made = maker_(*this, row, end - row);
    making_ = false;
    // The maker may return fewer records, or none; the slots left null are asked for again at the
    // next read.
    for (std::size_t i = 0; i < made.size() && row + i < end; ++i)
        rows_[row + i] = new EntryRow(std::move(made[i]));
}

void EntryRowModel::release_making() {
    if (making_holds_ == 0 || --making_holds_ > 0 || refused_end_ <= refused_first_) return;
    const std::size_t first = std::exchange(refused_first_, 0);
    // Rows may have been removed during the hold, so the range is cut to the current size.
    // Clearing it before the signal matters, because views read the rows again while it is sent.
    const std::size_t end = std::min(std::exchange(refused_end_, 0), rows_.size());
    if (first < end) Q_EMIT dataChanged(index(static_cast<int>(first)), index(static_cast<int>(end) - 1));
}

EntryRowModel::~EntryRowModel() {
    release_rows(std::move(rows_));
}

void EntryRowModel::reset_rows(std::vector<EntryRow> rows) {
    // Taken before the vector is moved from. All rows are given, so no maker is needed.
    const std::size_t total = rows.size();
    reset_rows(std::move(rows), total, nullptr);
}

void EntryRowModel::reset_rows(std::vector<EntryRow> made, std::size_t total, RowMaker maker) {
    beginResetModel();
    RowSlots old = std::exchange(rows_, row_slots(std::move(made), total));
    // Set before the reset ends, because views start reading then and may need rows made.
    maker_ = std::move(maker);
    refused_first_ = refused_end_ = 0;
    endResetModel();
    // The old records go only after the views have been told to let go of them.
    release_rows(std::move(old));
}

void EntryRowModel::drop_rows_after(std::size_t kept) {
    if (rows_.size() <= kept) return;
    beginRemoveRows({}, static_cast<int>(kept), static_cast<int>(rows_.size()) - 1);
    // Only the kept rows move here; the rest leave with the old vector.
    RowSlots old = std::exchange(rows_, {});
    rows_.assign(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(kept));
    std::fill(old.begin(), old.begin() + static_cast<std::ptrdiff_t>(kept), nullptr);
    endRemoveRows();
    release_rows(std::move(old), true);
}

void EntryRowModel::append_rows(std::vector<EntryRow> rows) {
    if (rows.empty()) return;
    const auto first = static_cast<int>(rows_.size());
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    rows_.reserve(rows_.size() + rows.size());
    for (auto& row : rows) rows_.push_back(new EntryRow(std::move(row)));
    endInsertRows();
}

bool EntryRowModel::set_row(std::size_t row, EntryRow value) {
    if (row >= rows_.size()) return false;
    const QList<int> roles = changed_entry_roles(rows_[row] ? *rows_[row] : no_entry_row(), value);
    // An unmade row is compared as an empty record. A new value equal to that gives no roles but
    // is still stored, so the maker is not asked for it later; only the signal is left out.
    if (roles.empty() && rows_[row]) return true;
    if (rows_[row])
        *rows_[row] = std::move(value);
    else
        rows_[row] = new EntryRow(std::move(value));
    if (roles.empty()) return true;
    const QModelIndex at = index(static_cast<int>(row));
    Q_EMIT dataChanged(at, at, roles);
    return true;
}

void EntryRowModel::set_marks(const std::vector<std::pair<std::size_t, bool>>& marks) {
    std::optional<std::size_t> from;
    std::size_t to = 0;
    for (const auto& [row, marked] : marks) {
        // Unmade rows are skipped, and rows that already have the mark do not widen the signal.
        if (row >= rows_.size() || !rows_[row] || rows_[row]->marked == marked) continue;
        rows_[row]->marked = marked;
        // The pairs may come in any order. Changes at rows 3 and 90 send one signal for 3 to 90,
        // including unchanged rows between them.
        from = std::min(from.value_or(row), row);
        to = std::max(to, row);
    }
    if (from)
        Q_EMIT dataChanged(index(static_cast<int>(*from)), index(static_cast<int>(to)), {entry_role_marked, entry_role_entry});
}

void EntryRowModel::insert_row(std::size_t row, EntryRow value) {
    row = std::min(row, rows_.size());
    beginInsertRows({}, static_cast<int>(row), static_cast<int>(row));
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(row), new EntryRow(std::move(value)));
    endInsertRows();
}

void EntryRowModel::remove_row(std::size_t row) {
    if (row >= rows_.size()) return;
    beginRemoveRows({}, static_cast<int>(row), static_cast<int>(row));
    const auto at = rows_.begin() + static_cast<std::ptrdiff_t>(row);
    // The slots are plain owning pointers: erasing one does not free its record, so the record is
    // deleted first.
    delete_rows(at, at + 1);
    rows_.erase(at);
    endRemoveRows();
}

void EntryRowModel::insert_rows(std::size_t row, std::vector<EntryRow> values) {
    if (values.empty()) return;
    row = std::min(row, rows_.size());
    beginInsertRows({}, static_cast<int>(row), static_cast<int>(row + values.size()) - 1);
    // `made` only carries the pointers. They are copied into `rows_`, which owns the records from
    // then on, and `made` drops its array without deleting them.
    RowSlots made = row_slots(std::move(values), 0);
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(row), made.begin(), made.end());
    endInsertRows();
}

void EntryRowModel::remove_rows(std::size_t row, std::size_t count) {
    if (row >= rows_.size() || count == 0) return;
    // Cut to the rows that exist; the range check before it keeps the subtraction from wrapping
    // below zero.
    count = std::min(count, rows_.size() - row);
    beginRemoveRows({}, static_cast<int>(row), static_cast<int>(row + count) - 1);
    const auto first = rows_.begin() + static_cast<std::ptrdiff_t>(row);
    delete_rows(first, first + static_cast<std::ptrdiff_t>(count));
    rows_.erase(first, first + static_cast<std::ptrdiff_t>(count));
    endRemoveRows();
}

// A row not made yet takes its place from the layout when it is made.
void EntryRowModel::set_places(std::size_t first, const std::vector<std::pair<int, int>>& places) {
    std::optional<std::size_t> from;
    std::size_t to = 0;
    // Places past the last row are ignored. Rows are visited in ascending order, so the first
    // change fixes `from` and the latest one `to`.
    for (std::size_t i = 0; i < places.size() && first + i < rows_.size(); ++i) {
        if (!rows_[first + i]) continue;
        EntryRow& row = *rows_[first + i];
        if (row.line == places[i].first && row.column == places[i].second) continue;
        row.line = places[i].first;
        row.column = places[i].second;
        if (!from) from = first + i;
        to = first + i;
    }
    if (from)
        Q_EMIT dataChanged(index(static_cast<int>(*from)), index(static_cast<int>(to)),
                           {entry_role_line, entry_role_column, entry_role_entry});
}

// --- levels ---

int LevelsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(levels_.size());
}

QVariant LevelsModel::data(const QModelIndex& index, int role) const {
    if (!model_row_valid(index, levels_.size())) return {};
    return level_row_value(levels_[static_cast<std::size_t>(index.row())], role);
}

QHash<int, QByteArray> LevelsModel::roleNames() const {
    return {
#define KVN_ROLE(field) {level_role_##field, #field},
        KVN_LEVEL_ROW_ROLES(KVN_ROLE)
#undef KVN_ROLE
        {level_role_line_steps, "line_steps"},
        {level_role_lines, "lines"},
        {level_role_rows, "rows"},
        {level_role_path_parts, "path_parts"},
        {level_role_title_variants, "title_variants"},
        {level_role_title_tooltip, "title_tooltip"},
    };
}

bool LevelsModel::set_level(std::size_t level, LevelRow row) {
    if (level >= levels_.size()) return false;
    // Compared before the exchange, while both records are at hand. Without a difference the
    // stored record stays and the new one is dropped.
    const QList<int> roles = changed_level_roles(levels_[level], row);
    if (roles.empty()) return true;
    // The replaced models live until the view has the new ones: freed first, they would show
    // as null to it, and its rows would go and come back.
    const LevelRow replaced = std::exchange(levels_[level], std::move(row));
    const QModelIndex at = index(static_cast<int>(level));
    Q_EMIT dataChanged(at, at, roles);
    return true;
}

void LevelsModel::push_level(LevelRow row) {
    const auto at = static_cast<int>(levels_.size());
    beginInsertRows({}, at, at);
    levels_.push_back(std::move(row));
    endInsertRows();
}

void LevelsModel::truncate(std::size_t count) {
    if (count >= levels_.size()) return;
    beginRemoveRows({}, static_cast<int>(count), static_cast<int>(levels_.size()) - 1);
    // The dropped levels' records are destroyed between the two signals, so views learn of the
    // removal before the records go. With four levels, a count of 2 removes rows 2 and 3.
    levels_.resize(count);
    endRemoveRows();
}

// --- path parts ---

PathPartsModel::PathPartsModel(QStringList parts) : parts_(std::move(parts)) {}

int PathPartsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(parts_.size());
}

QVariant PathPartsModel::data(const QModelIndex& index, int role) const {
    if (!model_row_valid(index, static_cast<std::size_t>(parts_.size()))) return {};
    // `text` and the display role give the same string; any other role gives an invalid value.
    if (role != path_part_role && role != Qt::DisplayRole) return {};
    return parts_[index.row()];
}

QHash<int, QByteArray> PathPartsModel::roleNames() const { return {{path_part_role, "text"}}; }

void PathPartsModel::set_parts(QStringList parts) {
    // Always a full reset without comparing, so views rebuild the heading even when the parts are
    // equal.
    beginResetModel();
    parts_ = std::move(parts);
    endResetModel();
}

}  // namespace kvn
