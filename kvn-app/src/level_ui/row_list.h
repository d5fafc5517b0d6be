#pragma once

// The rows of a flat list model, held as a vector of rows that compare with ==. A refill with
// as many rows as before tells only the rows that differ, so unchanged rows keep their
// delegates (and a field being edited its place); another number of rows replaces the list.
// The model derives from QAbstractListModel first (its QML type stays a list model) and from
// RowList, which it befriends for its reset.

#include <QAbstractItemModel>

#include <cstddef>
#include <utility>
#include <vector>

namespace kvn {

template <class Row>
class RowList {
public:
    const std::vector<Row>& rows() const { return rows_; }

protected:
    int row_count(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }
    // The row at `index`; none outside the list.
    const Row* row_at(const QModelIndex& index) const {
        if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows_.size()) return nullptr;
        return &rows_[static_cast<std::size_t>(index.row())];
    }
    // `model` is the list model of these rows. True when anything changed.
    template <class Model>
    bool replace_rows(Model& model, std::vector<Row> rows) {
        if (rows.size() != rows_.size()) {
            model.beginResetModel();
            rows_ = std::move(rows);
            model.endResetModel();
            return true;
        }
        bool changed = false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] == rows_[i]) continue;
            rows_[i] = std::move(rows[i]);
            const QModelIndex at = model.index(static_cast<int>(i));
            Q_EMIT model.dataChanged(at, at);
            changed = true;
        }
        return changed;
    }

    std::vector<Row> rows_;
};

}  // namespace kvn
