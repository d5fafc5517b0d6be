#pragma once
// Expressions that several windows' bindings share: content widths with the fixed side
// margins, where a text field's popup opens, and the models of the settings stage's demos.
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSysInfo>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace kvn {

// The window's width less 16 px on each side; not clamped, a narrow window gets a negative width.
float content_width(double window_width);
// The same for the holder of a part; -32 while the holder is gone.
float parent_content_width(std::optional<double> holder_width);
// Where a text-field row opens its popup, from the row's anchor in window coordinates.
QPointF text_field_popup_position(QPointF anchor, double row_width);
// How often a stage demo part repeats for a length in logical pixels: ceil(length / 12).
int stage_repeat_count(double length);
// The window-button demo's colours: the three title-bar buttons on macOS, none elsewhere.
QList<QColor> window_button_demo_colours(const QString& product_type = QSysInfo::productType());

// The same expressions and the part conditions for the window markup, the singleton
// `SharedBindings` of Korvelin.App; it holds no state. Every argument is a plain value, so a
// binding that calls one is evaluated again when any of them changes.
class SharedBindings : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE double content_width(double window_width) const;
    // `holder_width` null or undefined while the holder is gone.
    Q_INVOKABLE double parent_content_width(const QVariant& holder_width) const;
    Q_INVOKABLE QPointF text_field_popup_position(double anchor_x, double anchor_y, double row_width) const;
    Q_INVOKABLE int stage_repeat_count(double length) const;
    Q_INVOKABLE QVariantList window_button_demo_colours() const;
    Q_INVOKABLE bool text_given(const QString& text) const;
    Q_INVOKABLE bool text_field_placeholder_shown(const QString& value, bool text_field_flag) const;
    Q_INVOKABLE bool setting_note_marker_shown(bool rules_shown, bool key_per_folder, bool hidden) const;
    // {toggle, choice, text_field}
    Q_INVOKABLE QVariantMap setting_kind_parts(int kind, bool present) const;
    // {not_in_menu_note, duplicate_link_note, other_address_note, already_in_menu_note,
    //  message_note, save_button, replace_button, keep_both_button}
    Q_INVOKABLE QVariantMap link_dialog_parts(int conflict_kind, bool not_in_menu, const QString& already_in_menu,
                                              const QString& message) const;
    // {source_line, same_content_note, conflict_row}
    Q_INVOKABLE QVariantMap copy_move_parts(const QString& source, int same_content_count, int conflict_count) const;
    // `row` holds the EntryRow fields name, separator, has_icon, plain_folder, submenu (opens as
    // a folder), symlink and starting; the result one flag per part of the row.
    Q_INVOKABLE QVariantMap menu_item_parts(const QVariantMap& row, bool names_shown, bool link_overlay,
                                            int overlay_width, bool classic_style) const;
};

}  // namespace kvn
