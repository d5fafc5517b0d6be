#pragma once

// The list models of the menu window: the open levels (`LevelRow`), a level's entry rows
// (`EntryRow`), its display lines and line steps, and the parts of a path heading. Every
// record field is a role of its own; a changed record notifies only the roles that changed.

#include <QAbstractListModel>
#include <QPointer>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "lib/freed_memory.h"
#include "level_ui/level_records.h"
#include "level_ui/line_layout.h"

namespace kvn {

class EntryRowModel;

// Room for the row slots of a large level that comes zeroed from the system, its elements left
// as they came: its pages are touched only where rows are made, not all of them (hundreds of
// page faults) at every opening. A slot made without a value is left as the room holds it: only
// a vector made at its size may rely on that, never a resize.
template <class T>
struct ZeroedSlotAllocator {
    using value_type = T;
    ZeroedSlotAllocator() = default;
    template <class U>
    ZeroedSlotAllocator(const ZeroedSlotAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
        void* room = zeroed_room(n * sizeof(T));
        if (!room) throw std::bad_alloc();
        return static_cast<T*>(room);
    }
    void deallocate(T* room, std::size_t n) noexcept { free_zeroed_room(room, n * sizeof(T)); }
    template <class U>
    void construct(U*) noexcept {}
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const ZeroedSlotAllocator<U>&) const noexcept { return true; }
};

// A level's display lines, read from the shared layout cell. Role `entries` answers the
// records of the line's entries from the rows model it shows; a changed row notifies its line.
class LinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit LinesModel(std::shared_ptr<LineLayoutCell> cell, EntryRowModel* rows = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    static QHash<int, QByteArray> line_role_names();

    const std::shared_ptr<LineLayoutCell>& cell() const { return cell_; }
    void begin_reset() { beginResetModel(); }
    void end_reset();
    // A grid of the same shape with more or fewer lines: the lines past the kept ones come or go,
    // and the last kept line is told if it changed. The steps model must be reset around it.
    void resize_grid(GridLines grid);
    void show_rows(EntryRowModel* rows);

    // While held, the rows' changes are gathered and told once when the last hold ends (a reset
    // meanwhile tells every line anyway): a refill that removes, inserts and places rows again
    // updates each line in view once, not once for each of these.
    void hold_row_changes(bool pace_growth) {
        ++holds_;
        if (pace_growth) ++paced_holds_;
    }
    void release_row_changes(bool pace_growth);
    // Whether a view takes new lines in a few at a time: during a refill of a level in view.
    bool growth_paced() const { return paced_holds_ > 0; }
    // The lines a view takes at most, -1 for all: a hidden level's rows made ahead come in a few
    // lines at each turn of the event loop instead of all in one step.
    int line_limit() const { return line_limit_; }
    void set_line_limit(int limit);
    // The lines a view takes now: all of them, or as many as the limit lets in.
    int lines_taken() const;
    // Rows a view makes past the lines taken, hidden and of no height, of `cells` row widgets
    // each: made a few a turn while this level still shows, for the larger level that takes
    // over its view to rebind, where it would make them all in the turn it shows.
    int spare_lines() const { return spare_lines_; }
    std::uint32_t spare_cells() const { return spare_cells_; }
    void set_spare_lines(int lines, std::uint32_t cells);
    // A spare line's value of `role`.
    static QVariant spare_line_data(int role, std::uint32_t cells);

Q_SIGNALS:
    void line_limit_changed();
    void spare_lines_changed();

private:
    void rows_changed(int first, int last);

    std::shared_ptr<LineLayoutCell> cell_;
    QPointer<EntryRowModel> rows_;
    int holds_ = 0;
    int paced_holds_ = 0;
    int line_limit_ = -1;
    int spare_lines_ = 0;
    std::uint32_t spare_cells_ = 1;
    // The gathered rows: from `held_first` to `held_last`, -1 for every row from there on.
    int held_first_ = -1;
    int held_last_ = -1;
};

// Holds a level's line notices for the scope's life; with `pace_growth`, the new lines of a
// level in view come into its view a few at a time.
class HeldLineChanges {
public:
    HeldLineChanges(LinesModel* lines, bool pace_growth) : lines_(lines), paced_(pace_growth) {
        if (lines_) lines_->hold_row_changes(paced_);
    }
    ~HeldLineChanges() {
        if (lines_) lines_->release_row_changes(paced_);
    }
    HeldLineChanges(const HeldLineChanges&) = delete;
    HeldLineChanges& operator=(const HeldLineChanges&) = delete;

private:
    QPointer<LinesModel> lines_;
    bool paced_;
};

// The line at each multiple of the row height down the level (role `step`).
class LineStepsModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit LineStepsModel(std::shared_ptr<LineLayoutCell> cell);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void begin_reset() { beginResetModel(); }
    void end_reset() { endResetModel(); }

private:
    std::shared_ptr<LineLayoutCell> cell_;
};

// Replaces the layout both models read and resets them. `fill` runs on the new layout before
// the views are told, its row changes held: the rows it makes reach the lines in view with the
// reset, so that those rebind once, not once for the layout and again for the rows.
void set_line_layout(LinesModel& lines, LineStepsModel& steps, LineLayout layout,
                     const std::function<void()>& fill = {});
// The same for a refill: from a grid to a grid of the same shape the lines model only grows or
// shrinks at its end, so that a view keeps its rows of unchanged lines without reading them
// again; the rows' own changes name the lines that changed (with `fill`, once for all of them).
void refill_line_layout(LinesModel& lines, LineStepsModel& steps, LineLayout layout,
                        const std::function<void()>& fill = {});

// A level's entry rows. A row's record may be made only when it is first read: a level of
// 100,000 entries makes those its view shows and the few asked for beside them, not all.
// Role `entry` answers the whole record.
class EntryRowModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Owned records, null where a row is not made yet.
    using Slots = std::vector<EntryRow*, ZeroedSlotAllocator<EntryRow*>>;
    // Makes the records of rows [first, first + count), or none while it cannot yet.
    using RowMaker = std::function<std::vector<EntryRow>(const EntryRowModel& model, std::size_t first, std::size_t count)>;

    EntryRowModel() = default;
    ~EntryRowModel() override;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    std::size_t size() const { return rows_.size(); }
    // The row's record, made now if it was not; an empty record out of range or while the
    // maker cannot make it.
    const EntryRow& at(std::size_t row) const;
    // Whether the row's record is made: one not made yet reflects any change once it is.
    bool built(std::size_t row) const { return row < rows_.size() && rows_[row] != nullptr; }

    void reset_rows(std::vector<EntryRow> rows);
    // `made` as the first rows of `total`, the rest made by `maker` when read.
    void reset_rows(std::vector<EntryRow> made, std::size_t total, RowMaker maker);
    // Keeps the first `kept` rows of a hidden level, whose view may still hold them; the rest
    // are freed on a thread, which then hands the freed memory back to the system.
    void drop_rows_after(std::size_t kept);
    void append_rows(std::vector<EntryRow> rows);
    // Replaces one row, notifying the roles whose values changed; false out of range.
    bool set_row(std::size_t row, EntryRow value);
    // New marks of made rows (row, marked): one signal from the first to the last changed row,
    // not one a row, for a level whose rows are all marked at once.
    void set_marks(const std::vector<std::pair<std::size_t, bool>>& marks);
    void insert_row(std::size_t row, EntryRow value);
    void remove_row(std::size_t row);
    // A run of rows at once: one signal for the run, not one per row.
    void insert_rows(std::size_t row, std::vector<EntryRow> values);
    void remove_rows(std::size_t row, std::size_t count);
    // New display places (line, column) for the rows from `first` on: one signal for them all.
    void set_places(std::size_t first, const std::vector<std::pair<int, int>>& places);

    // While held, rows not made yet read as empty records: the level they come from is being
    // changed step by step. The last release tells the rows read meanwhile as changed.
    void hold_making() { ++making_holds_; }
    void release_making();

private:
    void make_from(std::size_t row) const;

    mutable Slots rows_;
    RowMaker maker_;
    int making_holds_ = 0;
    mutable bool making_ = false;
    mutable std::size_t refused_first_ = 0;
    mutable std::size_t refused_end_ = 0;
};

// Holds the making of a model's rows for the scope's life.
class HeldRowMaking {
public:
    explicit HeldRowMaking(std::shared_ptr<EntryRowModel> rows) : rows_(std::move(rows)) {
        if (rows_) rows_->hold_making();
    }
    ~HeldRowMaking() {
        if (rows_) rows_->release_making();
    }
    HeldRowMaking(const HeldRowMaking&) = delete;
    HeldRowMaking& operator=(const HeldRowMaking&) = delete;

private:
    std::shared_ptr<EntryRowModel> rows_;
};

// The open levels, row i describing level i. No role answers the whole record: a view binds
// the fields it shows, so a new selection re-evaluates only what depends on it.
class LevelsModel : public QAbstractListModel {
    Q_OBJECT
public:
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    std::size_t size() const { return levels_.size(); }
    const LevelRow& at(std::size_t level) const { return levels_[level]; }

    // Stores the record, notifying the roles that changed; false when there is no such row.
    bool set_level(std::size_t level, LevelRow row);
    void push_level(LevelRow row);
    // Keeps the first `count` rows.
    void truncate(std::size_t count);

private:
    std::vector<LevelRow> levels_;
};

// The parts of a path heading (role `text`).
class PathPartsModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit PathPartsModel(QStringList parts = {});
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QStringList& parts() const { return parts_; }
    void set_parts(QStringList parts);

private:
    QStringList parts_;
};

}  // namespace kvn
