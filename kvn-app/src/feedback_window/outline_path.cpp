/*
 * Builds the SVG path of a rounded rectangle, clockwise from the top left, with numbers written
 * independently of the locale.
 */
#include "feedback_window/outline_path.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kvn {

std::string outline_number(double value) {
    // Infinity and NaN have no form in path data, so they become 0.
    if (!std::isfinite(value)) return "0";
    char buffer[400];
    std::to_chars_result written;
    // As a float, 0.1 prints as "0.1"; from 2^24 on a float no longer holds every whole number.
    if (std::fabs(value) < 16777216.0) {
        written = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value), std::chars_format::fixed);
    } else {
        written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    }
    if (written.ec != std::errc()) return "0";
    std::string text(buffer, written.ptr);
    return text == "-0" ? "0" : text;
}

std::string rounded_outline_path(double window_width, double zone_height) {
    // Width 432 gives w = 400: the top edge runs from 10 to 390 and its arc ends at 399.25, 10.
    const double w = std::max(window_width - 32, 1.0);
    const double h = std::max(zone_height, 1.0);
    const auto n = [](double value) { return outline_number(value); };
    const std::string arc = " A 9.25 9.25 0 0 1 ";
    return "M 10 0.75 L " + n(w - 10) + " 0.75" + arc + n(w - 0.75) + " 10 L " + n(w - 0.75) + " " + n(h - 10) + arc +
           n(w - 10) + " " + n(h - 0.75) + " L 10 " + n(h - 0.75) + arc + "0.75 " + n(h - 10) + " L 0.75 10" + arc +
           "10 0.75 Z";
}

}  // namespace kvn
