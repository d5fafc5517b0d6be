#pragma once
// Expressions that several windows' bindings share: content widths with the fixed side
// margins, where a text field's popup opens, and the models of the settings stage's demos.
#include <QColor>
#include <QList>
#include <QPointF>
#include <QSysInfo>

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

}  // namespace kvn
