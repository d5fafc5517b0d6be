#include "preview_window/preview_rows.h"

#include <QElapsedTimer>
#include <QVariantMap>

#include <algorithm>
#include <iterator>
#include <utility>

namespace kvn {

namespace {
// The view makes an inserted row's delegate when it lays out for its next frame: a frame
// apart, each step has a frame of its own rather than several piling into one.
constexpr int step_interval = 16;

void release_rows(std::vector<QVariantList> rows) {
    if (rows.size() >= preview_rows_freed_apart) free_apart("row-release", std::move(rows));
}
}  // namespace

PreviewRows::PreviewRows(QList<QByteArray> fields, std::size_t step, std::size_t stepped, QObject* parent)
    : QAbstractListModel(parent), fields_(std::move(fields)), step_(step), stepped_(stepped) {
    step_timer_.setSingleShot(true);
    connect(&step_timer_, &QTimer::timeout, this, [this] { take_step(); });
}

void PreviewRows::set_rows(std::vector<QVariantList> rows) {
    emptied_ = false;
    step_timer_.stop();
    release_rows(std::exchange(waiting_, {}));
    next_waiting_ = 0;
    if (step_ == 0 || rows.size() <= step_ || rows.size() == rows_.size()) {
        take_rows(std::move(rows));
        return;
    }
    // Even the first step comes in a turn of its own: the view's first delegates are not made
    // in the same turn as the rest of the content, nor in the turn of the frame that shows it.
    take_rows({});
    waiting_ = std::move(rows);
    step_timer_.start(step_interval);
}

void PreviewRows::update_rows(std::vector<QVariantList> rows) {
    // Nothing shown yet, so no place to keep: the rows come in as a new set does. A text
    // emptied by the read before still has the place the user read at: its rows come in at
    // once, so that the view can return there.
    if (rows_.empty() && !emptied_) {
        set_rows(std::move(rows));
        return;
    }
    step_timer_.stop();
    release_rows(std::exchange(waiting_, {}));
    next_waiting_ = 0;
    // Emptied, the rows go as a whole: removed one by one, their delegates would wait in the
    // view's pool, still read out.
    if (rows_.empty() || rows.empty()) {
        take_rows(std::move(rows));
        emptied_ = rows_.empty();
        return;
    }
    const std::size_t common = std::min(rows.size(), rows_.size());
    for (std::size_t i = 0; i < common;) {
        if (rows[i] == rows_[i]) {
            ++i;
            continue;
        }
        // One signal for each run of changed rows: a text rewritten throughout tells it once.
        const std::size_t first = i;
        for (; i < common && !(rows[i] == rows_[i]); ++i) rows_[i] = std::move(rows[i]);
        Q_EMIT dataChanged(index(static_cast<int>(first)), index(static_cast<int>(i - 1)));
    }
    if (rows.size() > rows_.size()) {
        beginInsertRows({}, static_cast<int>(rows_.size()), static_cast<int>(rows.size()) - 1);
        rows_.insert(rows_.end(), std::make_move_iterator(rows.begin() + static_cast<std::ptrdiff_t>(common)),
                     std::make_move_iterator(rows.end()));
        endInsertRows();
    } else if (rows.size() < rows_.size()) {
        beginRemoveRows({}, static_cast<int>(common), static_cast<int>(rows_.size()) - 1);
        std::vector<QVariantList> gone(std::make_move_iterator(rows_.begin() + static_cast<std::ptrdiff_t>(common)),
                                       std::make_move_iterator(rows_.end()));
        rows_.resize(common);
        endRemoveRows();
        release_rows(std::move(gone));
    }
    // The unchanged rows of the new set are still whole.
    release_rows(std::move(rows));
}

void PreviewRows::take_rows(std::vector<QVariantList> rows) {
    if (rows.size() == rows_.size() || rows_.size() < preview_rows_freed_apart) {
        replace_rows(*this, std::move(rows));
        return;
    }
    beginResetModel();
    std::vector<QVariantList> old = std::exchange(rows_, std::move(rows));
    endResetModel();
    release_rows(std::move(old));
}

void PreviewRows::lay_out_steps_with(std::function<void()> lay_out, std::chrono::microseconds budget) {
    lay_out_ = std::move(lay_out);
    budget_ = budget;
}

void PreviewRows::take_step() {
    if (waiting() == 0) return;
    if (lay_out_ && rows_.size() < stepped_) {
        // A further row is taken only if, costing what the rows before it cost on average,
        // it still ends within the budget: a step that overran it would meet the next frame.
        const qint64 budget = std::chrono::nanoseconds(budget_).count();
        QElapsedTimer clock;
        clock.start();
        qint64 taken = 0;
        do {
            take_waiting(1);
            lay_out_();
            ++taken;
        } while (waiting() > 0 && rows_.size() < stepped_ && clock.nsecsElapsed() * (taken + 1) / taken <= budget);
    } else {
        take_waiting(rows_.size() < stepped_ ? std::min(step_, waiting()) : waiting());
    }
    if (waiting() > 0) {
        step_timer_.start(step_interval);
        return;
    }
    waiting_.clear();
    next_waiting_ = 0;
}

void PreviewRows::take_waiting(std::size_t count) {
    const int first = static_cast<int>(rows_.size());
    beginInsertRows({}, first, first + static_cast<int>(count) - 1);
    const auto from = waiting_.begin() + static_cast<std::ptrdiff_t>(next_waiting_);
    const auto to = from + static_cast<std::ptrdiff_t>(count);
    rows_.insert(rows_.end(), std::make_move_iterator(from), std::make_move_iterator(to));
    next_waiting_ += count;
    endInsertRows();
}

QVariant PreviewRows::data(const QModelIndex& index, int role) const {
    const QVariantList* found = row_at(index);
    if (!found) return {};
    const int field = role - Qt::UserRole - 1;
    const QVariantList& row = *found;
    if (field < 0 || field >= row.size()) return {};
    return row[field];
}

QHash<int, QByteArray> PreviewRows::roleNames() const {
    QHash<int, QByteArray> names;
    for (int i = 0; i < fields_.size(); ++i) names.insert(Qt::UserRole + 1 + i, fields_[i]);
    return names;
}

void PreviewRows::set_maps(const QVariantList& maps) {
    std::vector<QVariantList> rows;
    rows.reserve(static_cast<std::size_t>(maps.size()));
    for (const QVariant& value : maps) {
        const QVariantMap map = value.toMap();
        QVariantList row;
        row.reserve(fields_.size());
        for (const QByteArray& field : fields_) row.push_back(map.value(QString::fromLatin1(field)));
        rows.push_back(std::move(row));
    }
    set_rows(std::move(rows));
}

template <class F>
void PreviewRows::each_row(F&& f) const {
    for (const QVariantList& row : rows_) f(row);
    for (std::size_t i = next_waiting_; i < waiting_.size(); ++i) f(waiting_[i]);
}

QVariantList PreviewRows::maps() const {
    QVariantList maps;
    maps.reserve(static_cast<qsizetype>(size()));
    each_row([&](const QVariantList& row) {
        QVariantMap map;
        for (int i = 0; i < fields_.size() && i < row.size(); ++i) map.insert(QString::fromLatin1(fields_[i]), row[i]);
        maps.push_back(map);
    });
    return maps;
}

void PreviewRows::set_strings(const QStringList& strings) {
    std::vector<QVariantList> rows;
    rows.reserve(static_cast<std::size_t>(strings.size()));
    for (const QString& text : strings) rows.push_back(QVariantList{text});
    set_rows(std::move(rows));
}

QStringList PreviewRows::strings() const {
    QStringList strings;
    strings.reserve(static_cast<qsizetype>(size()));
    each_row([&](const QVariantList& row) { strings.push_back(row.value(0).toString()); });
    return strings;
}

void ModelRowCount::set_model(QAbstractItemModel* model) {
    if (model_ == model) return;
    for (const auto& connection : connections_) disconnect(connection);
    connections_.clear();
    model_ = model;
    if (model) {
        const auto again = [this] { recount(); };
        connections_ = {connect(model, &QAbstractItemModel::rowsInserted, this, again),
                        connect(model, &QAbstractItemModel::rowsRemoved, this, again),
                        connect(model, &QAbstractItemModel::modelReset, this, again),
                        connect(model, &QAbstractItemModel::layoutChanged, this, again),
                        connect(model, &QObject::destroyed, this, again)};
    }
    Q_EMIT model_changed();
    recount();
}

void ModelRowCount::recount() {
    const int now = model_ ? model_->rowCount() : 0;
    if (now == count_) return;
    count_ = now;
    Q_EMIT count_changed();
}

}  // namespace kvn
