#pragma once
// The level view's arithmetic and record look-ups for the markup, the singleton `LevelParts`
// of Korvelin.App. Models are read directly, so a binding costs no copy of a level's lines or
// rows.
#include <QObject>
#include <QVariant>
#include <QVariantMap>

#include "level_ui/level_records.h"

class QAbstractItemModel;

namespace kvn {

class LevelParts : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Record look-ups; all-zero and empty records where the model has no such row.
    Q_INVOKABLE kvn::LevelLine line(QAbstractItemModel* lines, int index) const;
    Q_INVOKABLE kvn::EntryRow entry(QAbstractItemModel* rows, int index) const;
    Q_INVOKABLE int line_count(QAbstractItemModel* lines) const;
    Q_INVOKABLE int entry_count(QAbstractItemModel* rows) const;
    // What the row widget shows of an entry: its picture travels apart from the record.
    Q_INVOKABLE kvn::EntryRow display_entry(const kvn::EntryRow& entry) const;

    Q_INVOKABLE bool row_spans_full_width(int columns, bool names_shown, bool separator) const;
    Q_INVOKABLE double row_content_x(int columns, bool names_shown, const kvn::EntryRow& entry,
                                     double column_width) const;
    Q_INVOKABLE int line_at_y(QAbstractItemModel* lines, double y, double row_height) const;
    // drop_row, drop_folder_row, drop_line, drop_column.
    Q_INVOKABLE QVariantMap reorder_target(QAbstractItemModel* lines, QAbstractItemModel* rows, bool names_shown,
                                           double column_width, double row_height, int source_row, double x,
                                           double y) const;
    Q_INVOKABLE bool drop_marker_shown(int source_row, int drop_folder_row, int drop_row) const;
    // kind: 0 nothing, 1 move to `target`, 2 into the folder at `target`.
    Q_INVOKABLE QVariantMap reorder_end(int source_row, int drop_folder_row, int drop_row) const;

    // Reads the line count and the lines' height from the one model, so that a level's
    // record and its lines changing one after the other never ask for a passing slot count.
    Q_INVOKABLE int rendered_row_count(QAbstractItemModel* lines, double row_height, double visible_height) const;
    Q_INVOKABLE int slot_line_index(int slot, int first_visible, int count) const;
    Q_INVOKABLE int access_window_start(int selected_row) const;
    Q_INVOKABLE double footer_height(bool footer_buttons_shown, bool count_shown, bool names_shown, bool notice_space,
                                     bool search_at_bottom, double base_row_height) const;
    // cell, gap, arrow_height, track, thumb_length, thumb_y, thin_px, width, thumb_x.
    Q_INVOKABLE QVariantMap arrow_bar(double content_height, double visible_height, double list_area_height,
                                      double viewport_y, double bar_width_setting, bool arrows, bool names_shown,
                                      bool retro, double reveal, double scale) const;
    Q_INVOKABLE int arrow_press_mode(double y, double arrow_height, double list_area_height, double thumb_y,
                                     double thumb_length) const;
    Q_INVOKABLE double scrolled_viewport_y(double viewport_y, double d, double overflow) const;
    Q_INVOKABLE double tooltip_box_x(double list_x, double content_x, bool margin, double level_width,
                                     double box_width) const;
    Q_INVOKABLE double tooltip_box_y(double line_top, double line_height, double box_height,
                                     double body_height) const;

    // A screen reader's name and description of an entry; `language` only re-evaluates them.
    Q_INVOKABLE QString access_label(const kvn::EntryRow& entry, int language) const;
    Q_INVOKABLE QString access_kind(const kvn::EntryRow& entry, int language) const;
    // The note badge's label, text 276.
    Q_INVOKABLE QString dismiss_label(int language) const;
};

}  // namespace kvn
