#pragma once

// One of the settings window's row lists as the pages draw it: a list model of `CardSetting`
// rows with a role per field. The pages write a user's change into a row's `checked`,
// `choice` or `text`; everything else of a row is fixed by the logic.

#include <QAbstractListModel>
#include <QtQml/qqml.h>

#include "level_ui/row_list.h"
#include "settings/window_values.h"

namespace kvn {

class SettingRows : public QAbstractListModel, public RowList<CardSetting> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window's logic")

public:
    enum Role { key_role = Qt::UserRole + 1, text_role, id_role, choice_role, kind_role, checked_role };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return row_count(parent); }
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;

    void set_rows(const CardSettings& rows) { replace_rows(*this, rows); }

private:
    friend class RowList<CardSetting>;
};

}  // namespace kvn
