/*
 * Does the arithmetic of the measure overlay: snapping a dragged value to its step, writing it as
 * text, laying out dashed guide lines and turning a distance into an offset or a gap. The free
 * functions hold the logic and keep no state; the StageMeasures methods only forward to them.
 * Nearly all rounding goes through measure_whole, so the text and the snapped value round alike.
 */
#include "settings_stage/stage_measures.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvn {

namespace {

// Rounded half away from zero and held to 32 bits, as the handle counts steps.
std::int32_t measure_whole(double v) {
    // NaN and values beyond 32 bits are handled before the cast, which would be undefined for
    // them.
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

}  // namespace

// Bounds apply after snapping, so a bound off the grid can be the result: with step 5 and maximum
// 48, 47 snaps to 45, but 48 goes to 50 and is cut to 48.
float measure_snap(double value, double minimum, double maximum, double step) {
    const double snapped = step * static_cast<double>(measure_whole(value / step));
    const float s = static_cast<float>(snapped);
    const float hi = static_cast<float>(maximum);
    const float lo = static_cast<float>(minimum);
    // A NaN maximum means no upper bound.
    const float r = std::isnan(hi) ? s : std::min(s, hi);
    if (std::isnan(r)) return lo;
    // The minimum is applied last, so it wins if the bounds cross.
    return std::max(lo, r);
}

QString measure_text(double value, const QString& unit) {
    return QString::number(measure_whole(value)) + unit;
}

float measure_drag(double start_value, double drag_factor, double travel, double minimum, double maximum,
                   double step) {
    const float candidate = static_cast<float>(start_value + drag_factor * travel);
    return measure_snap(candidate, minimum, maximum, step);
}

// Dashes repeat every 12 units, 6 drawn and 6 blank, 2 wide and centred across the thickness. For
// a length of 40 there are four, and the last starts at 36 and is cut to 4.
QRectF guide_dash(bool vertical, double length, double thickness, int index) {
    const double start = 12.0 * index;
    const double run = std::min(length - start, 6.0);
    const double across = (thickness - 2) / 2;
    return vertical ? QRectF(across, start, 2, run) : QRectF(start, across, run, 2);
}

int guide_dash_count(double length) {
    // Written as a negation so that NaN also gives no dashes.
    if (!(length > 0)) return 0;
    return static_cast<int>(std::min(std::ceil(length / 12.0), 100000.0));
}

// Below three column widths the distance becomes an overlap offset in tens; from there on it is a
// gap behind all columns. With three columns of 100, 247 gives offset 250, 312 gives gap 12, and
// 350 is held to gap 20.
GapChoice gap_choice(double v, double column_width, double column_count) {
    GapChoice choice;
    const double column = 3 * column_width;
    if (v < column) {
        choice.offset = std::clamp(static_cast<double>(measure_whole(v / 10)) * 10, 20.0, 300.0);
        return choice;
    }
    choice.next_to = true;
    const double gap = static_cast<double>(measure_whole(v - column * column_count));
    choice.gap = gap < 1 ? 0 : std::min(gap, 20.0);
    return choice;
}

double StageMeasures::snap(double value, double minimum, double maximum, double step) const {
    return measure_snap(value, minimum, maximum, step);
}

QString StageMeasures::value_text(double value, const QString& unit) const {
    return measure_text(value, unit);
}

double StageMeasures::drag_value(double start_value, double drag_factor, double travel, double minimum,
                                 double maximum, double step) const {
    return measure_drag(start_value, drag_factor, travel, minimum, maximum, step);
}

QRectF StageMeasures::dash(bool vertical, double length, double thickness, int index) const {
    return guide_dash(vertical, length, thickness, index);
}

int StageMeasures::dash_count(double length) const {
    return guide_dash_count(length);
}

GapChoice StageMeasures::gap(double v, double column_width, double column_count) const {
    return gap_choice(v, column_width, column_count);
}

}  // namespace kvn
