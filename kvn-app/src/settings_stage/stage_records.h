#pragma once
// The records of the settings stage's sample menu: one `StageRow` per sample entry, the summary
// `StageLevel` of both sample levels, the drop and drag demonstrations' `StageDrop`, and the
// list model that carries rows to the markup with the row as one role and each field as a role.
#include <QAbstractListModel>
#include <QImage>
#include <QMetaType>
#include <QString>
#include <QtQml/qqml.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "level_ui/row_list.h"

namespace kvn {

// One sample entry. `position` is the place in its level as shown, -1 when not shown;
// `state` 0 plain, 1 the opened folder, 2 the selected row, 3 an entry of the selected
// additional folder, 4 a row a demonstration inserted or marked.
struct StageRow {
    Q_GADGET
    QML_VALUE_TYPE(stageRow)
    Q_PROPERTY(QString subpath MEMBER subpath)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QImage icon MEMBER icon)
    Q_PROPERTY(int position MEMBER position)
    Q_PROPERTY(int state MEMBER state)
    Q_PROPERTY(bool is_folder MEMBER is_folder)
    Q_PROPERTY(bool icon_ready MEMBER icon_ready)
    Q_PROPERTY(bool is_picture MEMBER is_picture)
    Q_PROPERTY(bool is_link MEMBER is_link)
    Q_PROPERTY(bool plain_folder MEMBER plain_folder)

public:
    QString subpath;
    QString name;
    QImage icon;
    std::int32_t position = 0;
    std::int32_t state = 0;
    bool is_folder = false;
    bool icon_ready = false;
    bool is_picture = false;
    bool is_link = false;
    bool plain_folder = false;

    bool operator==(const StageRow& other) const;
};

// The summary of both sample levels that the demonstrations read.
struct StageLevel {
    Q_GADGET
    QML_VALUE_TYPE(stageLevel)
    Q_PROPERTY(QString second_name MEMBER second_name)
    Q_PROPERTY(QString widest_name MEMBER widest_name)
    Q_PROPERTY(QString open_folder_name MEMBER open_folder_name)
    Q_PROPERTY(QString long_item_tip MEMBER long_item_tip)
    Q_PROPERTY(int open_folder_position MEMBER open_folder_position)
    Q_PROPERTY(int first_file_position MEMBER first_file_position)
    Q_PROPERTY(int folder_count MEMBER folder_count)
    Q_PROPERTY(int file_count MEMBER file_count)
    Q_PROPERTY(int row_count MEMBER row_count)
    Q_PROPERTY(int sub_row_count MEMBER sub_row_count)
    Q_PROPERTY(int long_item_position MEMBER long_item_position)
    Q_PROPERTY(bool first_file_one_click MEMBER first_file_one_click)
    Q_PROPERTY(bool is_sample MEMBER is_sample)

public:
    QString second_name;
    QString widest_name;
    QString open_folder_name;
    QString long_item_tip;
    std::int32_t open_folder_position = -1;
    std::int32_t first_file_position = -1;
    std::int32_t folder_count = 0;
    std::int32_t file_count = 0;
    std::int32_t row_count = 0;
    std::int32_t sub_row_count = 0;
    std::int32_t long_item_position = -1;
    bool first_file_one_click = false;
    bool is_sample = true;

    // The room a sample level's function keys take side by side, by the real menu's rule.
    Q_INVOKABLE double function_keys_width(int keys, double size_factor, double border, bool at_bottom,
                                           bool search_shown) const;

    bool operator==(const StageLevel&) const = default;
};

// A level's sample rows. Roles: `row` (the whole record) and one per field.
class StageRowModel : public QAbstractListModel, public RowList<StageRow> {
    Q_OBJECT
    QML_NAMED_ELEMENT(StageRowModel)
    QML_UNCREATABLE("made by the settings stage")
    Q_PROPERTY(int count READ count NOTIFY count_changed)

public:
    explicit StageRowModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override { return row_count(parent); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(rows_.size()); }
    Q_INVOKABLE kvn::StageRow at(int index) const;

    // Another number of rows replaces the list (a reset); the same number replaces only the
    // rows that differ, each reported as changed. True when anything changed.
    bool update_rows(std::vector<StageRow> rows);

Q_SIGNALS:
    void count_changed();

private:
    friend class RowList<StageRow>;
};

// The first level as a row demonstration leaves it: its rows, the row the demonstration moves
// (inserted, dragged or first marked) and the number of rows shown afterwards. The rows' model
// is shared with the stage, which updates it in place.
struct StageDrop {
    Q_GADGET
    QML_VALUE_TYPE(stageDrop)
    Q_PROPERTY(QAbstractItemModel* rows READ rows_model)
    Q_PROPERTY(kvn::StageRow row MEMBER row)
    Q_PROPERTY(int row_count MEMBER row_count)

public:
    std::shared_ptr<StageRowModel> rows;
    StageRow row;
    std::int32_t row_count = 0;

    QAbstractItemModel* rows_model() const { return rows.get(); }
    bool operator==(const StageDrop&) const = default;
};

}  // namespace kvn

Q_DECLARE_METATYPE(kvn::StageRow)
Q_DECLARE_METATYPE(kvn::StageLevel)
Q_DECLARE_METATYPE(kvn::StageDrop)
