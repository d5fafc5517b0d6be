/*
 * Feeds a level's list view and works out the values drawn around that list. ShownLines mirrors a
 * source model by adding or taking rows at the end and marking the kept ones changed, with a timer
 * that spreads large growth over several passes. LevelGeometry stores the markup's inputs, and
 * each setter or model signal recomputes just the groups that depend on it. A group's signal goes
 * out only when its result differs from the stored one. Both classes keep their models in
 * QPointers, so a destroyed model reads as an empty one.
 */
#include "level_ui/level_geometry.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "level_ui/level_models.h"
#include "level_ui/line_layout.h"

namespace kvn {
namespace {

// The static empty layout keeps the returned reference valid when there is no model, the model is
// of another class or it has no cell.
const LineLayout& geometry_layout(const QAbstractItemModel* lines) {
    static const LineLayout none = NoLines{};
    const auto* model = qobject_cast<const LinesModel*>(lines);
    return model && model->cell() ? model->cell()->layout : none;
}

const EntryRowModel* geometry_rows(const QAbstractItemModel* rows) {
    return qobject_cast<const EntryRowModel*>(rows);
}

// A negative row, such as the -1 of no selection, has to stop here: cast to std::size_t it would
// become a huge index.
EntryRow entry_or_empty(const EntryRowModel* rows, int row) {
    if (!rows || row < 0) return {};
    return rows->at(static_cast<std::size_t>(row));
}

template <class T>
bool set_input(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace

ShownLines::ShownLines(QObject* parent) : QAbstractListModel(parent) {}

// Views still showing it are torn down too and are told nothing more.
ShownLines::~ShownLines() {
    if (source_) disconnect(source_, nullptr, this, nullptr);
}

QHash<int, QByteArray> ShownLines::roleNames() const { return LinesModel::line_role_names(); }

void ShownLines::set_source(QAbstractItemModel* source) {
    if (source_ == source) return;
    // The lambdas below are connected with this object as their context, so this one call drops
    // them together with the member slots. Otherwise the old source would go on driving follow.
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    Q_EMIT source_changed();
    if (source) {
        // Lines come and go at their index: the kept lines before it show what they showed.
        connect(source, &QAbstractItemModel::modelReset, this, [this] { follow(0); });
        connect(source, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex&, int first, int) { follow(first); });
        connect(source, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex&, int first, int) { follow(first); });
        connect(source, &QAbstractItemModel::layoutChanged, this, [this] { follow(0); });
        connect(source, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& a, const QModelIndex& b, const QList<int>& roles) {
                    // The source may announce lines that have not been taken in yet. With 10 rows
                    // here, a change of 4 to 20 is passed on as 4 to 9, and one of 12 to 20 not at
                    // all.
                    const int last = std::min(b.row(), count_ - 1);
                    if (a.row() >= 0 && a.row() <= last) Q_EMIT dataChanged(index(a.row()), index(last), roles);
                });
        // The QPointer is already null when destroyed is emitted, so follow counts no lines and
        // removes the rows.
        connect(source, &QObject::destroyed, this, [this] { follow(0); });
        if (const auto* lines = qobject_cast<const LinesModel*>(source)) {
            connect(lines, &LinesModel::line_limit_changed, this, &ShownLines::take_to_limit);
            connect(lines, &LinesModel::spare_lines_changed, this, &ShownLines::take_to_limit);
        }
    }
    follow(0);
}

void ShownLines::set_view_end(int end) {
    if (end == view_end_) return;
    view_end_ = end;
    Q_EMIT view_end_changed();
}

// Rows change only at the end: going from 5 to 8 inserts rows 5 to 7, and going back removes the
// same three. count_ has to change between the begin and end calls, because rowCount reads it and
// views expect the old count before and the new one after.
void ShownLines::set_count(int count) {
    if (count < count_) {
        beginRemoveRows({}, count, count_ - 1);
        count_ = count;
        endRemoveRows();
    } else if (count > count_) {
        beginInsertRows({}, count_, count - 1);
        count_ = count;
        endInsertRows();
    }
}

int ShownLines::source_count() const {
    const auto* lines = qobject_cast<const LinesModel*>(source_.data());
    if (lines) return lines->lines_taken();
    return source_ ? source_->rowCount() : 0;
}

int ShownLines::wanted_count() const {
    const auto* lines = qobject_cast<const LinesModel*>(source_.data());
    return source_count() + (lines ? lines->spare_lines() : 0);
}

// The lines already taken in are unchanged: only the ones the limit lets in come, or the spares.
void ShownLines::take_to_limit() {
    const int before = count_;
    set_count(wanted_count());
    const auto* lines = qobject_cast<const LinesModel*>(source_.data());
    const std::uint32_t cells = lines ? lines->spare_cells() : 1;
    // Spares kept with another count of cells change.
    const int first_spare = source_count();
    const int kept = std::min(before, count_);
    // The exchange stands first in the condition so that spare_cells_ is updated even when no
    // spare was kept. With 10 source lines and 13 rows before and after, a new cell count marks
    // rows 10 to 12 as changed.
    if (std::exchange(spare_cells_, cells) != cells && kept > first_spare)
        Q_EMIT dataChanged(index(first_spare), index(kept - 1));
    note_spare_lines();
    if (count_ > before) Q_EMIT taken_ahead();
}

void ShownLines::note_spare_lines() {
    // During a paced growth fewer rows are shown than the source has, so the difference can be
    // negative: 6 rows of 20 lines means no spares, not -14.
    const int spares = std::max(count_ - source_count(), 0);
    if (std::exchange(spare_lines_, spares) != spares) Q_EMIT spare_lines_changed();
}

// Brings the rows in line with the source after it changed from the given line on. Spares are
// dropped first, then the count is adjusted, and last the rows that stayed are marked changed.
void ShownLines::follow(int changed_from) {
    const int before = count_;
    const int after = wanted_count();
    const auto* lines = qobject_cast<const LinesModel*>(source_.data());
    spare_cells_ = lines ? lines->spare_cells() : 1;
    changed_from = std::max(changed_from, 0);
    if (spare_lines_ > 0) {
        // The spares go to the view's reuse pool, laid out at once: the rows of the new lines
        // in view come from there, and no row past the view is bound to a line.
        set_count(before - spare_lines_);
        note_spare_lines();
        Q_EMIT taken_ahead();
        // Spares are counted against the source's new size, so this may take more than one round.
        // With 13 rows, 3 of them spares, and a source cut to 5 lines, the first round leaves 10
        // rows and 5 spares, the second 5 rows and none, and the last takes in the new spares.
        follow(changed_from);
        return;
    }
    // Where the view ends is known only once the window has taken its new size, in the next pass.
    const bool paced = lines && lines->growth_paced() && before > 0 && after > before + paced_lines;
    // With 4 rows and 20 wanted, only 6 are shown now and the timer brings the rest; with 6 wanted
    // both new ones come at once. A list that was empty is filled in one go, since pacing needs
    // rows already there.
    set_count(paced ? before + paced_lines : after);
    if (paced) {
        if (!paced_) {
            paced_ = new QTimer(this);
            paced_->setSingleShot(true);
            paced_->setInterval(paced_interval_ms);
            connect(paced_, &QTimer::timeout, this, &ShownLines::grow_paced);
        }
        paced_->start();
    } else if (paced_) {
        paced_->stop();
    }
    const int kept = std::min(before, count_);
    if (changed_from < kept) Q_EMIT dataChanged(index(changed_from), index(kept - 1));
    note_spare_lines();
}

// The lines already taken in are up to date: only the next few come in.
void ShownLines::grow_paced() {
    // The count is asked for anew in each pass, because the source may have changed since the
    // timer was started.
    const int after = wanted_count();
    if (after <= count_) {
        set_count(after);
        return;
    }
    const int next = count_ + paced_lines;
    // With 6 rows, 40 wanted and the view ending at 9, this pass goes to 8 and the next, which
    // would reach 10, takes in all 40. The minimum keeps a pass from going beyond the wanted
    // count.
    set_count(next >= view_end_ ? after : std::min(after, next));
    if (count_ < after) paced_->start();
}

QVariant ShownLines::data(const QModelIndex& index, int role) const {
    if (!source_ || !index.isValid() || index.row() >= count_) return {};
    // Rows past the source's count are answered without asking the source, using the cell count
    // last stored here.
    if (index.row() >= source_count()) return LinesModel::spare_line_data(role, spare_cells_);
    return source_->data(source_->index(index.row(), 0), role);
}

LevelGeometry::LevelGeometry(QObject* parent) : QObject(parent) {}

LevelGeometry::~LevelGeometry() = default;

// One slot without parameters serves all seven signals, since whatever changed, the outputs are
// computed again from the whole model.
void LevelGeometry::watch(QAbstractItemModel* model, void (LevelGeometry::*changed)()) {
    if (!model) return;
    connect(model, &QAbstractItemModel::modelReset, this, changed);
    connect(model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model, &QAbstractItemModel::rowsMoved, this, changed);
    connect(model, &QAbstractItemModel::layoutChanged, this, changed);
    connect(model, &QAbstractItemModel::dataChanged, this, changed);
    connect(model, &QObject::destroyed, this, changed);
}

void LevelGeometry::set_lines(QAbstractItemModel* lines) {
    if (lines_ == lines) return;
    if (lines_) disconnect(lines_, nullptr, this, nullptr);
    lines_ = lines;
    watch(lines, &LevelGeometry::lines_touched);
    Q_EMIT inputs_changed();
    // Swapping the model emits none of the watched signals, so the update is called by hand.
    lines_touched();
}

void LevelGeometry::set_rows(QAbstractItemModel* rows) {
    if (rows_ == rows) return;
    if (rows_) disconnect(rows_, nullptr, this, nullptr);
    rows_ = rows;
    watch(rows, &LevelGeometry::rows_touched);
    Q_EMIT inputs_changed();
    rows_touched();
}

// The last argument may hold two calls, which then need their own parentheses so that the comma
// does not split them into two macro arguments. inputs_changed goes out before the update, so its
// handlers still read the old outputs.
#define KVN_GEOMETRY_SETTER(name, type, then)    \
    void LevelGeometry::set_##name(type v) {     \
        if (!set_input(name##_, v)) return;      \
        Q_EMIT inputs_changed();                   \
        then;                                    \
    }

// The last argument names what an input feeds: the row height only the lines in view, viewport_y
// those and the bar, the row numbers only the records. An updater that starts to use another input
// needs its call added here, or its output stays stale.
KVN_GEOMETRY_SETTER(row_height, double, update_view())
KVN_GEOMETRY_SETTER(visible_height, double, (update_view(), update_bar()))
KVN_GEOMETRY_SETTER(list_area_height, double, update_bar())
KVN_GEOMETRY_SETTER(content_height, double, update_bar())
KVN_GEOMETRY_SETTER(viewport_y, double, (update_view(), update_bar()))
KVN_GEOMETRY_SETTER(bar_width_setting, double, update_bar())
KVN_GEOMETRY_SETTER(arrows, bool, update_bar())
KVN_GEOMETRY_SETTER(names_shown, bool, update_bar())
KVN_GEOMETRY_SETTER(retro, bool, update_bar())
KVN_GEOMETRY_SETTER(reveal, double, update_bar())
KVN_GEOMETRY_SETTER(scale, double, update_bar())
KVN_GEOMETRY_SETTER(selected_row, int, update_records())
KVN_GEOMETRY_SETTER(tooltip_row, int, update_records())
KVN_GEOMETRY_SETTER(access_wanted, bool, update_records())

#undef KVN_GEOMETRY_SETTER

void LevelGeometry::lines_touched() {
    const int count = static_cast<int>(layout_line_count(geometry_layout(lines_)));
    if (count != line_count_) {
        line_count_ = count;
        Q_EMIT lines_changed();
    }
    // The records are updated too, because the selected, tooltip and accessible entries carry line
    // records taken from this layout.
    update_view();
    update_records();
}

void LevelGeometry::rows_touched() {
    // The count works for any item model, while the records need an EntryRowModel and are empty
    // with another one.
    const int count = rows_ ? rows_->rowCount() : 0;
    if (count != entry_count_) {
        entry_count_ = count;
        Q_EMIT entries_changed();
    }
    update_records();
}

void LevelGeometry::update_view() {
    const LineLayout& layout = geometry_layout(lines_);
    const int first = kvn::line_at_y(layout, -viewport_y_, row_height_);
    // The line count and the lines' height come from the one layout, so that a level's record
    // and its lines changing one after the other never ask for a passing count.
    const int rendered = kvn::rendered_row_count(layout_line_count(layout), layout_lines_height(layout), row_height_,
                                                 visible_height_);
    if (first == first_visible_row_ && rendered == rendered_row_count_) return;
    first_visible_row_ = first;
    rendered_row_count_ = rendered;
    Q_EMIT view_changed();
}

void LevelGeometry::update_bar() {
    // The values are matched to ArrowBarInput's fields by position. Two swapped doubles would
    // still compile and give wrong measures.
    const ArrowBar bar = kvn::arrow_bar({content_height_, visible_height_, list_area_height_, viewport_y_,
                                         bar_width_setting_, arrows_, names_shown_, retro_, reveal_, scale_});
    if (bar == bar_) return;
    bar_ = bar;
    Q_EMIT bar_changed();
}

void LevelGeometry::update_records() {
    const LineLayout& layout = geometry_layout(lines_);
    const EntryRowModel* rows = geometry_rows(rows_);

    EntryRow selected = entry_or_empty(rows, selected_row_);
    // Without a selection the index is -1, so the line comes back all zero whatever line number an
    // empty entry holds. The line has to be looked up before the entry is moved below.
    const LevelLine selected_line = level_line_or_empty(layout, selected_row_ >= 0 ? selected.line : -1);
    if (!(selected == selected_entry_) || !(selected_line == selected_line_)) {
        selected_entry_ = std::move(selected);
        selected_line_ = selected_line;
        Q_EMIT selected_changed();
    }

    EntryRow tip = entry_or_empty(rows, tooltip_row_);
    const LevelLine tip_line = level_line_or_empty(layout, tip.line);
    if (!(tip == tooltip_entry_) || !(tip_line == tooltip_line_)) {
        tooltip_entry_ = std::move(tip);
        tooltip_line_ = tip_line;
        Q_EMIT tooltip_changed();
    }

    // With row 45 selected, its block is 40 to 59 and the window starts one block earlier, at 20.
    // The start follows the selection even while the accessible rows are not wanted, so
    // access_changed can be emitted with both lists empty.
    const int start = access_window_start(selected_row_);
    std::vector<EntryRow> entries;
    std::vector<LevelLine> lines;
    const int wanted = access_wanted_ ? access_rows : 0;
    entries.reserve(static_cast<std::size_t>(wanted));
    lines.reserve(static_cast<std::size_t>(wanted));
    for (int i = 0; i < wanted; ++i) {
        // Adding in 64 bits keeps a start near the top of the int range from overflowing; the sum
        // is then held at the largest int.
        const int row = static_cast<int>(std::min<std::int64_t>(std::int64_t{start} + i, 2147483647));
        entries.push_back(entry_or_empty(rows, row));
        lines.push_back(level_line_or_empty(layout, entries.back().line));
    }
    // Entries and lines are filled in step, so a slot means the same row in both. Their getters
    // are plain calls without a notify signal of their own, so this signal is the cue to read them
    // again, even when the start stayed the same.
    if (start != access_start_ || entries != access_entries_ || lines != access_lines_) {
        access_start_ = start;
        access_entries_ = std::move(entries);
        access_lines_ = std::move(lines);
        Q_EMIT access_changed();
    }
}

EntryRow LevelGeometry::access_entry(int slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= access_entries_.size()) return {};
    return access_entries_[static_cast<std::size_t>(slot)];
}

LevelLine LevelGeometry::access_line(int slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= access_lines_.size()) return {};
    return access_lines_[static_cast<std::size_t>(slot)];
}

int LevelGeometry::press_mode(double y) const {
    // The measures come from the stored bar, so a press is judged against the same thumb that the
    // properties report.
    return kvn::arrow_press_mode(y, bar_.arrow_height, list_area_height_, bar_.thumb_y,
                                 bar_.thumb_length);
}

double LevelGeometry::scrolled(double d) const {
    // With the viewport at -100, content 1000 and 400 visible, scrolling by 50 gives -150, and by
    // 600 stops at -600. Only the result is returned; viewport_y_ changes when the caller sets it.
    return kvn::scrolled_viewport_y(viewport_y_, d, content_height_ - visible_height_);
}

LevelLine LevelGeometry::row_line(int row) const {
    if (row < 0) return {};
    return level_line_or_empty(geometry_layout(lines_), entry_or_empty(geometry_rows(rows_), row).line);
}

int LevelGeometry::line_at(double y) const { return kvn::line_at_y(geometry_layout(lines_), y, row_height_); }

QVariantMap LevelGeometry::reorder_target(bool names_shown, double column_width, int source_row, double x,
                                          double y) const {
    static const EntryRow none;
    const EntryRowModel* rows = geometry_rows(rows_);
    // The reader returns a reference, so the case without rows needs an object that outlives the
    // lambda call, which the static entry provides. The lambda reads entries in place, without
    // building a list of all rows for each pointer move.
    const RowsRead read(rows ? rows->size() : 0,
                        [rows](std::size_t row) -> const EntryRow& { return rows ? rows->at(row) : none; });
    const ReorderTarget t = kvn::reorder_target(geometry_layout(lines_), read, names_shown,
                                                column_width, row_height_, source_row, x, y);
    return {{QStringLiteral("drop_row"), t.drop_row},
            {QStringLiteral("drop_folder_row"), t.drop_folder_row},
            {QStringLiteral("drop_line"), t.drop_line},
            {QStringLiteral("drop_column"), t.drop_column}};
}

}  // namespace kvn
