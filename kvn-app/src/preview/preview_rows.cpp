/*
 * Holds rows of plain values as a list model for QML and counts the rows of other models. Each row
 * is a list whose positions match fields_, and roles, maps and string lists are all translated to
 * and from that order. The setters end in set_rows, which alone replaces the content and picks the
 * smallest change signal it can. ModelRowCount follows whichever model it is given and signals
 * only when the number of rows really changes.
 */
#include "preview/preview_rows.h"

#include <QVariantMap>

#include <utility>

namespace kvn {

PreviewRows::PreviewRows(QList<QByteArray> fields, QObject* parent)
    : QAbstractListModel(parent), fields_(std::move(fields)) {}

int PreviewRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant PreviewRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows_.size()) return {};
    // The inverse of roleNames: UserRole + 1 is field 0, UserRole + 3 is field 2. Built-in roles
    // such as DisplayRole come out negative and yield an invalid value.
    const int field = role - Qt::UserRole - 1;
    const QVariantList& row = rows_[static_cast<std::size_t>(index.row())];
    if (field < 0 || field >= row.size()) return {};
    return row[field];
}

QHash<int, QByteArray> PreviewRows::roleNames() const {
    QHash<int, QByteArray> names;
    for (int i = 0; i < fields_.size(); ++i) names.insert(Qt::UserRole + 1 + i, fields_[i]);
    return names;
}

void PreviewRows::set_rows(std::vector<QVariantList> rows) {
    // A different number of rows resets the whole model; with an equal number, even zero, only the
    // rows that differ are signalled.
    if (rows.size() != rows_.size()) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
        return;
    }
    // Rows that stay as they were keep their delegates untouched.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] == rows_[i]) continue;
        rows_[i] = std::move(rows[i]);
        const QModelIndex at = index(static_cast<int>(i));
        Q_EMIT dataChanged(at, at);
    }
}

void PreviewRows::set_maps(const QVariantList& maps) {
    std::vector<QVariantList> rows;
    rows.reserve(static_cast<std::size_t>(maps.size()));
    for (const QVariant& value : maps) {
        const QVariantMap map = value.toMap();
        QVariantList row;
        row.reserve(fields_.size());
        // A key missing from the map leaves an invalid value in its place, so the later fields
        // keep their positions.
        for (const QByteArray& field : fields_) row.push_back(map.value(QString::fromLatin1(field)));
        rows.push_back(std::move(row));
    }
    set_rows(std::move(rows));
}

QVariantList PreviewRows::maps() const {
    QVariantList maps;
    maps.reserve(static_cast<qsizetype>(rows_.size()));
    for (const QVariantList& row : rows_) {
        QVariantMap map;
        // A row shorter than the field list, as set_strings makes when there are several fields,
        // yields a map without the remaining keys.
        for (int i = 0; i < fields_.size() && i < row.size(); ++i) map.insert(QString::fromLatin1(fields_[i]), row[i]);
        maps.push_back(map);
    }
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
    strings.reserve(static_cast<qsizetype>(rows_.size()));
    // value(0) makes an empty row an empty string instead of an access out of range.
    for (const QVariantList& row : rows_) strings.push_back(row.value(0).toString());
    return strings;
}

void ModelRowCount::set_model(QAbstractItemModel* model) {
    if (model_ == model) return;
    // Without this the previous model's changes would go on triggering recounts.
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
    // Sent before the recount, so a listener to model_changed still sees the previous model's
    // count.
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
