#pragma once
// The arithmetic of the stage's measuring handles and guide lines for the markup, the
// singleton `StageMeasures` of Korvelin.App: how a dragged or stepped value snaps and is held
// to its bounds, how the handle writes it, where each dash of a guide line lies, and which of
// the two settings the gap handle writes. It holds no state; every argument is a plain value.
#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqml.h>

namespace kvn {

// `value` put on the grid of `step` (halves away from zero, the step count held to 32 bits,
// not a number counting 0), then held to the bounds; `minimum` wins when they cross, a maximum
// that is not a number holds nothing. Narrowed to single precision, as the handle stores it.
float measure_snap(double value, double minimum, double maximum, double step);
// The value rounded to a whole number (halves away from zero, held to 32 bits) in plain digits,
// then the unit: 100 and " %" give "100 %".
QString measure_text(double value, const QString& unit);
// Where a drag stands: the value at the press moved by `drag_factor` per pixel of `travel`.
float measure_drag(double start_value, double drag_factor, double travel, double minimum, double maximum,
                   double step);

// Dash `index` of a guide line `length` long and `thickness` across: 6 px dashes, 6 px gaps,
// 2 px thick and centred across; the last one cut at the line's end (zero or less past it).
QRectF guide_dash(bool vertical, double length, double thickness, int index);
// How many dashes cover the line.
int guide_dash_count(double length);

// What the gap handle writes for its value `v` (unscaled pixels): below one column's width an
// overlap offset in tens (20..300), else the gap past the whole menu's width (0..20).
struct GapChoice {
    Q_GADGET
    QML_VALUE_TYPE(gapChoice)
    Q_PROPERTY(bool next_to MEMBER next_to)
    Q_PROPERTY(double offset MEMBER offset)
    Q_PROPERTY(double gap MEMBER gap)

public:
    bool next_to = false;
    double offset = 0;
    double gap = 0;
};
GapChoice gap_choice(double v, double column_width, double column_count);

class StageMeasures : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(StageMeasures)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE double snap(double value, double minimum, double maximum, double step) const;
    Q_INVOKABLE QString value_text(double value, const QString& unit) const;
    Q_INVOKABLE double drag_value(double start_value, double drag_factor, double travel, double minimum,
                                  double maximum, double step) const;
    Q_INVOKABLE QRectF dash(bool vertical, double length, double thickness, int index) const;
    Q_INVOKABLE int dash_count(double length) const;
    Q_INVOKABLE kvn::GapChoice gap(double v, double column_width, double column_count) const;
};

}  // namespace kvn

Q_DECLARE_METATYPE(kvn::GapChoice)
