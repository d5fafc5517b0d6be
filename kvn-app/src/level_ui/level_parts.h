#pragma once
// The level view's arithmetic for the markup, the singleton `LevelParts` of Korvelin.App. A
// level's own list (its counts, lines in view and scroll bar) is its LevelGeometry.
#include <QObject>
#include <QVariantMap>

#include "level_ui/level_records.h"

namespace kvn {

class LevelParts : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // What the row widget shows of an entry: its picture travels apart from the record.
    Q_INVOKABLE kvn::EntryRow display_entry(const kvn::EntryRow& entry) const;

    Q_INVOKABLE bool row_spans_full_width(int columns, bool names_shown, bool separator) const;
    Q_INVOKABLE double row_content_x(int columns, bool names_shown, bool separator, int column,
                                     double column_width) const;
    Q_INVOKABLE bool drop_marker_shown(int source_row, int drop_folder_row, int drop_row) const;
    // kind: 0 nothing, 1 move to `target`, 2 into the folder at `target`.
    Q_INVOKABLE QVariantMap reorder_end(int source_row, int drop_folder_row, int drop_row) const;

    Q_INVOKABLE double footer_height(bool footer_buttons_shown, bool count_shown, bool names_shown, bool notice_space,
                                     bool search_at_bottom, double base_row_height) const;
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
