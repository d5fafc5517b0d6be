/*
 * Serves the setting rows to the pages by role and takes back what the user changes in them.
 * Reading covers all six roles, writing just text, choice and checked; a write that changes
 * something is announced to the views.
 */
#include "settings_window/setting_rows.h"

namespace kvn {

QVariant SettingRows::data(const QModelIndex& index, int role) const {
    const CardSetting* found = row_at(index);
    // An index without a row gives an empty value.
    if (!found) return {};
    const CardSetting& row = *found;
    switch (role) {
        case key_role: return QString::fromStdString(row.key);
        case text_role: return QString::fromStdString(row.text);
        case id_role: return row.id;
        case choice_role: return row.choice;
        case kind_role: return static_cast<int>(row.kind);
        case checked_role: return row.checked;
        default: return {};
    }
}

bool SettingRows::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return false;
    CardSetting& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case text_role: {
            std::string text = value.toString().toStdString();
            // An equal value counts as taken but sends no signal, so a control writing back what
            // it was just shown sets off no further round.
            if (row.text == text) return true;
            row.text = std::move(text);
            break;
        }
        case choice_role:
            if (row.choice == value.toInt()) return true;
            row.choice = value.toInt();
            break;
        case checked_role:
            if (row.checked == value.toBool()) return true;
            row.checked = value.toBool();
            break;
        default: return false;  // the key, number and kind belong to the logic
    }
    // Naming the one role spares the views from rereading the others.
    Q_EMIT dataChanged(index, index, {role});
    return true;
}

Qt::ItemFlags SettingRows::flags(const QModelIndex& index) const {
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

QHash<int, QByteArray> SettingRows::roleNames() const {
    // Delegates reach the fields by these names, so they must match the markup.
    return {{key_role, "key"},       {text_role, "text"}, {id_role, "id"},
            {choice_role, "choice"}, {kind_role, "kind"}, {checked_role, "checked"}};
}

}  // namespace kvn
