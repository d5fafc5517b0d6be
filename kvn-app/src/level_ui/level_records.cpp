/*
 * Hands out a level's models as base-class pointers, a conversion that needs the full classes from
 * level_models.h; the row keeps its share of ownership, and an unset model gives null.
 */
#include "level_ui/level_records.h"

#include "level_ui/level_models.h"

namespace kvn {

QAbstractItemModel* LevelRow::line_steps_model() const { return line_steps.get(); }
QAbstractItemModel* LevelRow::lines_model() const { return lines.get(); }
QAbstractItemModel* LevelRow::rows_model() const { return rows.get(); }
QAbstractItemModel* LevelRow::path_parts_model() const { return path_parts.get(); }

LevelRow clone_level_row(const LevelRow& row) { return row; }
EntryRow clone_menu_row(const EntryRow& row) { return row; }

}  // namespace kvn
