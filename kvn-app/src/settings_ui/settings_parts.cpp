/*
 * Computes the geometry, values and colours of the settings controls: sliders, dropdown lists,
 * tabs, text fields, the colour picker and card heights. The free functions work on plain
 * arguments and keep no state between calls. The `SettingsParts` methods turn markup lists into
 * typed ones where needed and forward to them, apart from a few small calculations done in place.
 * The dropdown's functions build on each other: the first row shown is an input of the list's box,
 * and both must use the same count and current row.
 */
#include "settings_ui/settings_parts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kvn {
namespace {

constexpr double list_row = 24;
// Caps the list at 18 * 24 + 10 = 442 px; longer lists scroll. The first row and the box height
// both depend on it.
constexpr int list_rows_shown = 18;

// Rounded half away from zero and held to the 32-bit range.
double grid_steps(double steps) {
    // Clamping would let a value that is not a number through, so it is caught first.
    if (std::isnan(steps)) return 0;
    const double k = std::round(steps);
    return std::clamp(k, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max()));
}

// A channel 0..255 as the picker rounds it: a fraction above one half goes up, one half down.
int picker_channel(double t) {
    // 127.5 is cut to 127 by the cast, while 127.6 becomes 128.1 and ends as 128.
    if (std::fmod(t, 1.0) > 0.5) t += 0.5;
    return static_cast<int>(std::clamp(t, 0.0, 255.0));
}

QList<double> numbers(const QVariantList& list) {
    QList<double> out;
    out.reserve(list.size());
    // An entry that does not convert becomes 0 rather than being dropped, so positions still match
    // the tab index or the row's maximum.
    for (const QVariant& value : list) out.append(value.toDouble());
    return out;
}

}  // namespace

double slider_value(double requested, double minimum, double maximum, double step) {
    double r = std::isnan(requested) ? maximum : requested;
    // In this order `minimum` wins if the limits are reversed, where `std::clamp` would be
    // undefined.
    r = std::max(std::min(r, maximum), minimum);
    if (!(step > 0) || !std::isfinite(step)) return r;
    // The grid starts at `minimum`, not at 0: minimum 8, step 4 and a request of 17 give 2.25, so
    // 2 steps and 16.
    return minimum + grid_steps((r - minimum) / step) * step;
}

double slider_value_at(double x, double width, double minimum, double maximum, double step, bool right_to_left) {
    // The value runs over the width less 11 px at each end. At width 222, x = 61 is 50 / 200 =
    // 0.25; on 0 to 100 in steps of 10 that is 2.5 steps, rounded to 3, so 30. Right to left the
    // fraction is 0.75 and the value 80.
    double f = (x - 11) / std::max(width - 22, 1.0);
    f = std::clamp(std::isnan(f) ? 0.0 : f, 0.0, 1.0);
    if (right_to_left) f = 1 - f;
    if (!(step > 0) || !std::isfinite(step)) return minimum + (maximum - minimum) * f;
    return minimum + grid_steps((maximum - minimum) * f / step) * step;
}

int dropdown_first_row(int count, int current) {
    const int n = std::max(count, 0);
    const int visible = std::min(n, list_rows_shown);
    // Puts the current row near the middle of the view, without scrolling past either end. Of 50
    // rows, row 30 gives 30 - 9 = 21, row 45 is held to 50 - 18 = 32 and row 3 to 0.
    return std::max(0, std::min(current - visible / 2, n - visible));
}

QRectF dropdown_list_box(double dropdown_width, double widest_text, int count, int current, int first_row,
                         bool right_to_left) {
    const int visible = std::min(std::max(count, 0), list_rows_shown);
    // A row is its text, the 16 px check-mark column, 4 px between them and 6 + 14 px padding.
    const double width = std::max(dropdown_width + 16, widest_text + 40 + 10);
    const double height = visible * list_row + 10;
    // Relative to the dropdown: the list shares its right edge, or its left edge right to left,
    // and sticks out on the other side.
    const double x = right_to_left ? 0 : dropdown_width - width;
    // Lays the current row over the dropdown itself. Row 30 with first row 21 gives -9 * 24 - 5 =
    // -221, and the 5 px above the rows bring that row's top to 0.
    const double y = -(current - first_row) * list_row - 5;
    return {x, y, width, height};
}

QRectF fit_box_into(const QRectF& box, const QRectF& area) {
    // The size is cut down before the position is clamped; a box larger than the area would
    // otherwise reverse the clamp's limits.
    const double width = std::min(box.width(), area.width());
    const double height = std::min(box.height(), area.height());
    const double x = std::clamp(box.x(), area.x(), area.x() + area.width() - width);
    const double y = std::clamp(box.y(), area.y(), area.y() + area.height() - height);
    return {x, y, width, height};
}

double offset_showing_row(double offset, int row, double row_height, double visible_height) {
    const double top = row * row_height;
    const double bottom = top + row_height;
    // Scrolls no further than needed. With 24 px rows and a view of 432 at offset 0, row 20 ends
    // at 504, so the offset becomes 72; a row already in view leaves it alone.
    if (top < offset) return top;
    if (bottom > offset + visible_height) return bottom - visible_height;
    return offset;
}

QRectF tab_box(const QList<double>& natural, int index, double width, bool right_to_left) {
    const double n = std::max<qsizetype>(natural.size(), 1);
    double widest = 0, sum = 0, before = 0;
    for (qsizetype i = 0; i < natural.size(); ++i) {
        widest = std::max(widest, natural[i]);
        sum += natural[i];
        if (i < index) before += natural[i];
    }
    const double own = index >= 0 && index < natural.size() ? natural[index] : 0;
    const double average = sum / n;
    const double slot = (width - 4) / n;
    // 0 gives equal tabs, 1 gives each its natural width plus an equal extra. In between, the
    // widest tab is kept at its natural width plus 9. Natural widths 40, 60 and 80 in 244 px have
    // slots of 80 and a blend of 9 / 20 = 0.45, which makes them 71, 80 and 89.
    const double blend = std::clamp((widest + 9 - slot) / std::max(widest - average, 1.0), 0.0, 1.0);
    const double w = blend * (own - average) + slot;
    // The same blend applied to the widths before this tab, so neighbours meet without gaps: tab 2
    // starts at 0.45 * (100 - 120) + 160 = 151 = 71 + 80.
    const double pos = blend * (before - average * index) + slot * index;
    const double x = right_to_left ? width - 2 - pos - w : 2 + pos;
    return {x, 0, w, 24};
}

double tab_bar_preferred_width(const QList<double>& natural) {
    const double n = std::max<qsizetype>(natural.size(), 1);
    double widest = 0;
    for (const double w : natural) widest = std::max(widest, w);
    // Wide enough for `tab_box` to make all tabs equal: for 40, 60 and 80 it gives 92 * 3 + 4 =
    // 280, whose slots of 92 exceed 80 + 9. An empty list counts as one tab.
    return std::max(widest + 12, 68.0) * n + 4;
}

double text_field_width(double placeholder_width, double widget_width, double row_width) {
    const double natural = std::clamp(std::trunc(std::ceil(placeholder_width)) + 17, 170.0, 260.0);
    // The placeholder's width at size 10 instead of 12, the smallest that `placeholder_font_size`
    // goes down to.
    const double compact = std::max(std::trunc(std::ceil(placeholder_width * 10 / 12)) + 17, 100.0);
    const double available = widget_width - row_width - 28;
    // A placeholder of 120.4 has natural width 170 and compact width 118. Widget 400 and row 240
    // leave 132, so the field gets 131; with less than 119 left it goes back to 170.
    if (available >= std::min(natural, compact) + 1) return std::min(std::trunc(std::floor(available)) - 1, natural);
    return natural;
}

double placeholder_font_size(double field_width, double placeholder_width) {
    // Shrinks the text in proportion to the field less 16 px: a field of 131 and a placeholder of
    // 120.4 give 12 * 115 / 120.4, about 11.5.
    return std::max(std::min(12.0, 12 * (field_width - 16) / std::max(placeholder_width, 1.0)), 10.0);
}

QColor hsv_colour(double hue, double saturation, double value) {
    // `fmod` keeps the sign, so a negative hue needs a full turn added: -30 becomes 330.
    double h = std::fmod(hue, 360.0);
    if (h < 0) h += 360;
    h /= 60;
    const double v = std::clamp(value, 0.0, 1.0);
    const double c = std::clamp(saturation, 0.0, 1.0) * v;
    const double x = c * (1 - std::abs(std::fmod(h, 2.0) - 1));
    // Added to every channel so that the largest equals `v`. Hue 30 at full saturation and value
    // has c = 1, x = 0.5 and m = 0, which gives 255, 127, 0.
    const double m = v - c;
    const int sector = std::isnan(h) || h < 0 ? 0 : static_cast<int>(h);
    double r = 0, g = 0, b = 0;
    switch (sector) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        case 5: r = c, b = x; break;
        default: break;
    }
    return QColor(picker_channel((r + m) * 255), picker_channel((g + m) * 255), picker_channel((b + m) * 255));
}

Hsv colour_hsv(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    const double r = rgb.red() / 255.0, g = rgb.green() / 255.0, b = rgb.blue() / 255.0;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double d = max - min;
    double h = 0;
    // A grey has no hue; it keeps 0, and the division by `d` is avoided.
    if (d != 0) {
        if (max == r) h = std::fmod((g - b) / d, 6.0);
        else if (max == g) h = (b - r) / d + 2;
        else h = (r - g) / d + 4;
    }
    double hue = std::fmod(h * 60, 360.0);
    // Reds leaning to blue come out negative: 255, 0, 128 gives about -30 and so 330.
    if (hue < 0) hue += 360;
    Hsv out;
    out.hue = hue;
    // Black would divide 0 by 0.
    out.saturation = max == 0 ? 0 : d / max;
    out.value = max;
    return out;
}

QColor picker_start_colour(const QColor& part, const QColor& background) {
    const QColor a = part.isValid() ? part.toRgb() : QColor(0, 0, 0, 0);
    const QColor b = background.isValid() ? background.toRgb() : QColor(0, 0, 0, 0);
    // Weighs the two colours by their alphas and returns an opaque mix. An opaque part gives
    // weight 1 and hides the background. Alpha 0.5 over an opaque background gives w = 0, then
    // -0.5, so weight 0.25: channels 200 and 100 mix to 125.
    double w = 2 * a.alphaF() - 1;
    const double delta = a.alphaF() - b.alphaF();
    if (w * delta != -1) w = (w + delta) / (1 + w * delta);
    const double weight = (w + 1) / 2;
    const auto mix = [weight](int x, int y) { return picker_channel(x * weight + y * (1 - weight)); };
    return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

Heights toggle_card(const QList<double>& preferred, const QList<double>& maximum) {
    const double least = 22.0 * preferred.size() + 6;
    double sum_preferred = 6, sum_maximum = 6;
    for (qsizetype i = 0; i < preferred.size(); ++i) {
        // A row without a maximum is unbounded, which makes the whole card's maximum infinite.
        // Preferred 30 and 10 with the single maximum 40 give minimum 50 and preferred 6 + 30 + 22
        // = 58.
        const double top = i < maximum.size() ? maximum[i] : std::numeric_limits<double>::infinity();
        sum_preferred += std::max(std::min(preferred[i], top), 22.0);
        sum_maximum += top;
    }
    // Rows with maxima below 22 could add up to less than the minimum and reverse the limits of
    // the clamp below.
    const double most = std::max(sum_maximum, least);
    Heights out;
    out.minimum = least;
    out.preferred = std::clamp(sum_preferred, least, most);
    out.maximum = most;
    return out;
}

Heights stacked_heights(const QList<Heights>& parts) {
    Heights out;
    for (const Heights& part : parts) {
        out.minimum += part.minimum;
        out.maximum += part.maximum;
        // Each part is held to its own limits before adding, so one part's excess cannot count as
        // room for another; the minimum wins over a smaller maximum.
        out.preferred += std::clamp(part.preferred, part.minimum, std::max(part.maximum, part.minimum));
    }
    out.maximum = std::max(out.maximum, out.minimum);
    return out;
}

double SettingsParts::slider_value(double requested, double minimum, double maximum, double step) const {
    return kvn::slider_value(requested, minimum, maximum, step);
}

double SettingsParts::slider_value_at(double x, double width, double minimum, double maximum, double step,
                                      bool right_to_left) const {
    return kvn::slider_value_at(x, width, minimum, maximum, step, right_to_left);
}

double SettingsParts::slider_fraction(double value, double minimum, double maximum) const {
    // The lower bound avoids dividing by zero when both limits are equal. The result is not held
    // to 0..1.
    return (value - minimum) / std::max(maximum - minimum, 0.0001);
}

QString SettingsParts::slider_text(double value, const QString& unit) const {
    // Infinite values and those that are not a number show as 0.
    const double shown = std::isfinite(value) ? std::round(value) : 0;
    return QString::number(shown, 'f', 0) + unit;
}

int SettingsParts::dropdown_first_row(int count, int current) const { return kvn::dropdown_first_row(count, current); }

QRectF SettingsParts::dropdown_list_box(double dropdown_width, double widest_text, int count, int current,
                                        int first_row, bool right_to_left) const {
    return kvn::dropdown_list_box(dropdown_width, widest_text, count, current, first_row, right_to_left);
}

QRectF SettingsParts::fit_box_into(const QRectF& box, const QRectF& area) const { return kvn::fit_box_into(box, area); }

double SettingsParts::offset_showing_row(double offset, int row, double row_height, double visible_height) const {
    return kvn::offset_showing_row(offset, row, row_height, visible_height);
}

QRectF SettingsParts::tab_box(const QVariantList& natural, int index, double width, bool right_to_left) const {
    return kvn::tab_box(numbers(natural), index, width, right_to_left);
}

double SettingsParts::tab_bar_preferred_width(const QVariantList& natural) const {
    return kvn::tab_bar_preferred_width(numbers(natural));
}

double SettingsParts::text_field_width(double placeholder_width, double widget_width, double row_width) const {
    return kvn::text_field_width(placeholder_width, widget_width, row_width);
}

double SettingsParts::placeholder_font_size(double field_width, double placeholder_width) const {
    return kvn::placeholder_font_size(field_width, placeholder_width);
}

QColor SettingsParts::hsv_colour(double hue, double saturation, double value) const {
    return kvn::hsv_colour(hue, saturation, value);
}

Hsv SettingsParts::colour_hsv(const QColor& colour) const { return kvn::colour_hsv(colour); }

QColor SettingsParts::picker_start_colour(const QColor& part, const QColor& background) const {
    return kvn::picker_start_colour(part, background);
}

QColor SettingsParts::darker(const QColor& colour, double f) const {
    const QColor hsv = colour.toHsv();
    // Only the value changes: f = 1 halves it and f = 0 keeps it. Hue, saturation and alpha stay.
    return QColor::fromHsvF(hsv.hsvHueF(), hsv.hsvSaturationF(), hsv.valueF() / (1 + f), hsv.alphaF()).toRgb();
}

QColor SettingsParts::lighter(const QColor& colour, double f) const {
    const QColor hsv = colour.toHsv();
    // Capped at 1 because `fromHsvF` rejects components above it. Being a factor, it leaves black
    // black.
    return QColor::fromHsvF(hsv.hsvHueF(), hsv.hsvSaturationF(), std::min(1.0, hsv.valueF() * (1 + f)), hsv.alphaF())
        .toRgb();
}

Heights SettingsParts::toggle_card(const QVariantList& preferred, const QVariantList& maximum) const {
    return kvn::toggle_card(numbers(preferred), numbers(maximum));
}

Heights SettingsParts::stacked_heights(const QVariantList& parts) const {
    QList<Heights> list;
    for (const QVariant& part : parts) {
        // Takes results such as `toggle_card` returns as well as plain script objects; in an
        // object, a missing key counts as 0.
        if (part.metaType() == QMetaType::fromType<Heights>()) {
            list.append(part.value<Heights>());
            continue;
        }
        const QVariantMap map = part.toMap();
        Heights h;
        h.minimum = map.value(QStringLiteral("minimum")).toDouble();
        h.preferred = map.value(QStringLiteral("preferred")).toDouble();
        h.maximum = map.value(QStringLiteral("maximum")).toDouble();
        list.append(h);
    }
    return kvn::stacked_heights(list);
}

}  // namespace kvn
