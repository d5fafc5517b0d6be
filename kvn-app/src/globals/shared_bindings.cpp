#include "globals/shared_bindings.h"

#include <cmath>
#include <limits>

namespace kvn {

float content_width(double window_width) { return static_cast<float>(window_width - 16.0 - 16.0); }

float parent_content_width(std::optional<double> holder_width) {
    return holder_width ? content_width(*holder_width) : -32.0f;
}

QPointF text_field_popup_position(QPointF anchor, double row_width) {
    return {anchor.x() + (row_width - 16) * 0.5, anchor.y() + 11};
}

int stage_repeat_count(double length) {
    const double rows = std::ceil(length / 12);
    if (std::isnan(rows) || rows <= 0) return 0;
    if (rows >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(rows);
}

QList<QColor> window_button_demo_colours(const QString& product_type) {
    if (product_type != QLatin1String("macos") && product_type != QLatin1String("osx")) return {};
    return {QColor(0xff, 0x5f, 0x57), QColor(0xfe, 0xbc, 0x2e), QColor(0x28, 0xc8, 0x40)};
}

}  // namespace kvn
