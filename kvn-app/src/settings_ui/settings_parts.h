#pragma once
// The arithmetic of the settings window's widgets for the markup, the singleton `SettingsParts`
// of Korvelin.App: the number slider's value rules, where a drop-down's option list opens, the
// tab bar's widths, the text field's box, the colour picker's conversions and the section
// stacks' heights. It holds no state; every argument is a plain value.
#include <QColor>
#include <QObject>
#include <QRectF>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

namespace kvn {

// A requested slider value clamped to the range (not a number counts as the maximum) and put
// on the grid minimum + k × step, k rounded half away from zero and held to 32 bits.
double slider_value(double requested, double minimum, double maximum, double step);
// The grid value for a pointer at `x` on a slider `width` wide; the ends keep 11 px each.
double slider_value_at(double x, double width, double minimum, double maximum, double step, bool right_to_left);

// The first row an option list of `count` rows shows so that row `current` sits in its middle.
int dropdown_first_row(int count, int current);
// The option list's box relative to the drop-down's top-left corner: the current row lies over
// the drop-down, the list is 16 px wider at least and reaches out on the leading side.
QRectF dropdown_list_box(double dropdown_width, double widest_text, int count, int current, int first_row,
                         bool right_to_left);
// `box` moved (and cut to size when it is larger) so that it lies inside `area`.
QRectF fit_box_into(const QRectF& box, const QRectF& area);
// The scroll offset of a list of `row_height` rows that shows row `row` whole.
double offset_showing_row(double offset, int row, double row_height, double visible_height);

// Tab `index` of a tab bar `width` wide whose labels are `natural` wide: equal slots while the
// widest label fits with 9 px to spare, blending towards the labels' own widths below.
QRectF tab_box(const QList<double>& natural, int index, double width, bool right_to_left);
double tab_bar_preferred_width(const QList<double>& natural);

// The text field's box beside a row `row_width` wide in a widget `widget_width` wide, for a
// placeholder `placeholder_width` wide at the base size.
double text_field_width(double placeholder_width, double widget_width, double row_width);
// The placeholder's font size: shrunk to fit the box, from 12 down to 10.
double placeholder_font_size(double field_width, double placeholder_width);

// Hue in degrees, saturation and value 0..1 to an opaque colour, rounding as the picker does.
QColor hsv_colour(double hue, double saturation, double value);
struct Hsv {
    Q_GADGET
    QML_VALUE_TYPE(hsv)
    Q_PROPERTY(double hue MEMBER hue)
    Q_PROPERTY(double saturation MEMBER saturation)
    Q_PROPERTY(double value MEMBER value)

public:
    double hue = 0;
    double saturation = 0;
    double value = 0;
};
Hsv colour_hsv(const QColor& colour);
// The colour a picker starts from for a part: its colour mixed toward the colour behind the
// items by its own alpha, opaque.
QColor picker_start_colour(const QColor& part, const QColor& background);

struct Heights {
    Q_GADGET
    QML_VALUE_TYPE(heights)
    Q_PROPERTY(double minimum MEMBER minimum)
    Q_PROPERTY(double preferred MEMBER preferred)
    Q_PROPERTY(double maximum MEMBER maximum)

public:
    double minimum = 0;
    double preferred = 0;
    double maximum = 0;
};
// The card of a section of toggles: 22 px at least per toggle and 6 px around them.
Heights toggle_card(const QList<double>& preferred, const QList<double>& maximum);
// A section's head, card and footer stacked without spacing.
Heights stacked_heights(const QList<Heights>& parts);

class SettingsParts : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsParts)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE double slider_value(double requested, double minimum, double maximum, double step) const;
    Q_INVOKABLE double slider_value_at(double x, double width, double minimum, double maximum, double step,
                                       bool right_to_left) const;
    // Where the value lies in the range; 0.0001 stands in for an empty range.
    Q_INVOKABLE double slider_fraction(double value, double minimum, double maximum) const;
    // The shown value: rounded half away from zero, without decimals, then the unit.
    Q_INVOKABLE QString slider_text(double value, const QString& unit) const;

    Q_INVOKABLE int dropdown_first_row(int count, int current) const;
    Q_INVOKABLE QRectF dropdown_list_box(double dropdown_width, double widest_text, int count, int current,
                                         int first_row, bool right_to_left) const;
    Q_INVOKABLE QRectF fit_box_into(const QRectF& box, const QRectF& area) const;
    Q_INVOKABLE double offset_showing_row(double offset, int row, double row_height, double visible_height) const;

    Q_INVOKABLE QRectF tab_box(const QVariantList& natural, int index, double width, bool right_to_left) const;
    Q_INVOKABLE double tab_bar_preferred_width(const QVariantList& natural) const;

    Q_INVOKABLE double text_field_width(double placeholder_width, double widget_width, double row_width) const;
    Q_INVOKABLE double placeholder_font_size(double field_width, double placeholder_width) const;

    Q_INVOKABLE QColor hsv_colour(double hue, double saturation, double value) const;
    // Alpha left out.
    Q_INVOKABLE kvn::Hsv colour_hsv(const QColor& colour) const;
    Q_INVOKABLE QColor picker_start_colour(const QColor& part, const QColor& background) const;
    // Darker by `f`: the HSV value divided by 1 + f; hue, saturation and alpha kept.
    Q_INVOKABLE QColor darker(const QColor& colour, double f) const;
    // Lighter by `f`: the HSV value multiplied by 1 + f, held at full value.
    Q_INVOKABLE QColor lighter(const QColor& colour, double f) const;

    Q_INVOKABLE kvn::Heights toggle_card(const QVariantList& preferred, const QVariantList& maximum) const;
    // Parts with `minimum`, `preferred` and `maximum` heights (values or maps) stacked.
    Q_INVOKABLE kvn::Heights stacked_heights(const QVariantList& parts) const;
};

}  // namespace kvn
