/*
 * Serves the app menu's rows to the markup as a flat, read-only Qt list. set_rows swaps in a whole
 * new list, roleNames tells the markup which names it can bind, and data answers one role of one
 * row from the stored vector. Pictures are turned into text addresses when they are asked for.
 */
#include "app_menu/app_menu_models.h"

#include <QBuffer>
#include <QByteArray>

namespace kvn {

namespace {

// Each role needs a case in data and a name in roleNames as well.
enum AppMenuRowRole : int {
    key_text_role = Qt::UserRole + 1,
    label_role,
    icon_role,
    image_source_role,
    index_role,
    checked_role,
    separator_before_role,
    has_image_role,
    checkable_role,
};

// The markup's pictures take addresses: the row's own picture travels as one.
QString app_menu_image_source(const QImage& image) {
    // A row without a picture gives an empty address. Otherwise the PNG is encoded anew on each
    // read, as nothing is cached.
    if (image.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

}  // namespace

int AppMenuRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant AppMenuRowsModel::data(const QModelIndex& index, int role) const {
    // The sign is tested before the cast, which would make a negative row huge.
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows_.size()) return {};
    const AppMenuRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case key_text_role: return QString::fromStdString(row.key_text);
        case label_role: return QString::fromStdString(row.label);
        case icon_role: return QString::fromStdString(row.icon);
        case image_source_role: return app_menu_image_source(row.image);
        case index_role: return row.index;
        case checked_role: return row.checked;
        case separator_before_role: return row.separator_before;
        case has_image_role: return row.has_image;
        case checkable_role: return row.checkable;
        default: return {};
    }
}

QHash<int, QByteArray> AppMenuRowsModel::roleNames() const {
    // The row's own number is bound as row_index; a Qt Quick delegate's plain index is its
    // position in the model.
    return {{key_text_role, "key_text"},   {label_role, "label"},
            {icon_role, "icon"},           {image_source_role, "image_source"},
            {index_role, "row_index"},     {checked_role, "checked"},
            {separator_before_role, "separator_before"}, {has_image_role, "has_image"},
            {checkable_role, "checkable"}};
}

void AppMenuRowsModel::set_rows(std::vector<AppMenuRow> rows) {
    // The swap must stay between the two reset calls, so that views drop their old rows first.
    // Equal rows reset the model too.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

}  // namespace kvn
