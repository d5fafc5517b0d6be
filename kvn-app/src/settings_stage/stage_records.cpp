/*
 * Implements the comparison of sample rows and the list model that hands them to QML.
 * `update_rows` passes a new set to `replace_rows`, and views then read it through `data`, which
 * looks up the row and picks the field by role. `Role` and `roleNames` must stay in step, since
 * the markup knows the fields by those names and `data` by those numbers.
 */
#include "settings_stage/stage_records.h"

#include <algorithm>

#include "levels/level_layout.h"

namespace kvn {

namespace {

enum Role : int {
    row_role = Qt::UserRole + 1,
    subpath_role,
    name_role,
    icon_role,
    position_role,
    state_role,
    is_folder_role,
    icon_ready_role,
    is_picture_role,
    is_link_role,
    plain_folder_role,
};

}  // namespace

double StageLevel::function_keys_width(int keys, double size_factor, double border, bool at_bottom,
                                       bool search_shown) const {
    // A negative count is raised to 0 first; cast directly to `std::size_t`, -1 would become a
    // huge number of keys.
    return kvn::function_keys_width(static_cast<std::size_t>(std::max(keys, 0)), static_cast<float>(size_factor),
                                    static_cast<float>(border), at_bottom, search_shown);
}

bool StageRow::operator==(const StageRow& other) const {
    // Pictures shared between rebuilds compare by their key; only others by their pixels.
    const bool same_icon = icon.cacheKey() == other.icon.cacheKey() || icon == other.icon;
    // The icon test comes first in the expression but was already evaluated above, so equal
    // pictures with different keys cost a pixel comparison even when the names differ.
    return same_icon && subpath == other.subpath && name == other.name && position == other.position &&
           state == other.state && is_folder == other.is_folder && icon_ready == other.icon_ready &&
           is_picture == other.is_picture && is_link == other.is_link && plain_folder == other.plain_folder;
}

StageRowModel::StageRowModel(QObject* parent) : QAbstractListModel(parent) {}

QVariant StageRowModel::data(const QModelIndex& index, int role) const {
    // An index without a row ends in an invalid QVariant, as does an unknown role below.
    const StageRow* found = row_at(index);
    if (!found) return {};
    const StageRow& row = *found;
    switch (role) {
        case row_role: return QVariant::fromValue(row);
        case subpath_role: return row.subpath;
        case name_role:
        case Qt::DisplayRole: return row.name;
        case icon_role: return row.icon;
        case position_role: return row.position;
        case state_role: return row.state;
        case is_folder_role: return row.is_folder;
        case icon_ready_role: return row.icon_ready;
        case is_picture_role: return row.is_picture;
        case is_link_role: return row.is_link;
        case plain_folder_role: return row.plain_folder;
        default: return {};
    }
}

QHash<int, QByteArray> StageRowModel::roleNames() const {
    // The state's role is named `row_state`, unlike the record's property `state`, because a QML
    // Item already has a `state` of its own.
    return {{row_role, "row"},
            {subpath_role, "subpath"},
            {name_role, "name"},
            {icon_role, "icon"},
            {position_role, "position"},
            {state_role, "row_state"},
            {is_folder_role, "is_folder"},
            {icon_ready_role, "icon_ready"},
            {is_picture_role, "is_picture"},
            {is_link_role, "is_link"},
            {plain_folder_role, "plain_folder"}};
}

StageRow StageRowModel::at(int index) const {
    // Out of range gives a default row, whose `position` is 0 and not -1, so the result alone does
    // not tell a missing row.
    if (index < 0 || index >= count()) return {};
    return rows_[static_cast<std::size_t>(index)];
}

bool StageRowModel::update_rows(std::vector<StageRow> rows) {
    // Taken before the replacement, so that `count_changed` goes out just for a different number
    // of rows and after the model already holds them.
    const int before = count();
    const bool changed = replace_rows(*this, std::move(rows));
    if (count() != before) Q_EMIT count_changed();
    return changed;
}

}  // namespace kvn
