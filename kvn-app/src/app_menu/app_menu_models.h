#pragma once

// The list models the markup draws the app menu's rows and the header's command buttons from.

#include <QAbstractListModel>

#include <vector>

#include "app_menu/app_commands.h"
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

// Roles as the header buttons read them: command, label, key_hint, icon_path, toggle.
class HeadButtonsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Resets only when the buttons changed.
    void set_buttons(std::vector<HeadButton> buttons);
    const std::vector<HeadButton>& buttons() const { return buttons_; }

private:
    std::vector<HeadButton> buttons_;
};

}  // namespace kvn
