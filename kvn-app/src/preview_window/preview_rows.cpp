#include "preview_window/preview_rows.h"

#include <QVariantMap>

#include <utility>

namespace kvn {

PreviewRows::PreviewRows(QList<QByteArray> fields, QObject* parent)
    : QAbstractListModel(parent), fields_(std::move(fields)) {}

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
    replace_rows(*this, std::move(rows));
}

QVariantList PreviewRows::maps() const {
    QVariantList maps;
    maps.reserve(static_cast<qsizetype>(rows_.size()));
    for (const QVariantList& row : rows_) {
        QVariantMap map;
        for (int i = 0; i < fields_.size() && i < row.size(); ++i) map.insert(QString::fromLatin1(fields_[i]), row[i]);
        maps.push_back(map);
    }
    return maps;
}

void PreviewRows::set_strings(const QStringList& strings) {
    std::vector<QVariantList> rows;
    rows.reserve(static_cast<std::size_t>(strings.size()));
    for (const QString& text : strings) rows.push_back(QVariantList{text});
    replace_rows(*this, std::move(rows));
}

QStringList PreviewRows::strings() const {
    QStringList strings;
    strings.reserve(static_cast<qsizetype>(rows_.size()));
    for (const QVariantList& row : rows_) strings.push_back(row.value(0).toString());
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
