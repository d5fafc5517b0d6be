#pragma once

// The frames of the levels while the menu is dragged: the window is widened by the drag
// margin on both sides, the first level stays a level and every deeper one (or, with only the
// first open, the place its first child would take) is drawn as a plain frame, so the user
// sees where the cascade will stand after the drop.

#include <QAbstractListModel>

#include <vector>

namespace kvn {

struct LevelFrameRow {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool overlapping = false;
    bool operator==(const LevelFrameRow&) const = default;
};

// Roles x, y, width, height and opaque (an overlapping frame hides what lies under it).
class LevelFramesModel : public QAbstractListModel {
    Q_OBJECT
public:
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<LevelFrameRow>& rows() const { return rows_; }
    // False when the rows are the same already (nothing is notified then).
    bool replace(std::vector<LevelFrameRow> rows);

private:
    std::vector<LevelFrameRow> rows_;
};

}  // namespace kvn
