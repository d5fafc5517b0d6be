#pragma once

// The list model the markup draws the app menu's rows from.

#include <QAbstractListModel>

#include <vector>

#include "app_menu/app_menu_rows.h"

namespace kvn {

// Roles: key_text, label, icon, image_source, index, checked, separator_before, has_image,
// checkable.
class AppMenuRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void set_rows(std::vector<AppMenuRow> rows);
    const std::vector<AppMenuRow>& rows() const { return rows_; }

private:
    std::vector<AppMenuRow> rows_;
};

}  // namespace kvn
