/*
 * Holds the frame rectangles as one flat list and hands them to the view by role. A new list comes
 * in through replace, which compares it whole with the old one and resets the model only when
 * something differs.
 */
#include "level_ui/level_frames.h"

#include <utility>

namespace kvn {

namespace {

// Starting past Qt::UserRole keeps these roles clear of Qt's built-in ones. A new role needs a
// case in data and a name in roleNames.
enum LevelFrameRole : int { frame_x = Qt::UserRole + 1, frame_y, frame_width, frame_height, frame_opaque };

}  // namespace

int LevelFramesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant LevelFramesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows_.size()) return {};
    const auto& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case frame_x: return row.x;
    case frame_y: return row.y;
    case frame_width: return row.width;
    case frame_height: return row.height;
    case frame_opaque: return row.overlapping;
    default: return {};
    }
}

QHash<int, QByteArray> LevelFramesModel::roleNames() const {
    return {{frame_x, "x"}, {frame_y, "y"}, {frame_width, "width"}, {frame_height, "height"}, {frame_opaque, "opaque"}};
}

bool LevelFramesModel::replace(std::vector<LevelFrameRow> rows) {
    if (rows == rows_) return false;
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    return true;
}

}  // namespace kvn
