/*
 * Turns a double click or a wheel movement into a new zoom and position, so that the point under
 * the pointer stays where it is as far as the edges allow. The toggle and wheel functions settle
 * the old and new zoom, reading a stored zoom of 0 as fit, and pass both to a shared helper for
 * pictures or for pages. Nothing is kept between calls: the view goes in, and the caller applies
 * the result.
 */
#include "preview_window/preview_zoom.h"

#include <algorithm>
#include <cmath>

namespace kvn {

namespace {

double clamp_to(double value, double low, double high) {
    return std::min(std::max(value, low), high);
}

// The offset along one axis that keeps the point under the pointer in place.
double keep_point(double area, double pointer, double old_size, double new_size, double old_offset) {
    // A picture that fits along this axis needs no offset; one smaller than the area counts as
    // centred when the pointer's place in it is worked out. With area 800, pointer 300 and size
    // 400 growing to 1600, left is 200, rel 0.25, and the offset -(400 - 300) = -100.
    if (area >= new_size) return 0;
    const double left = old_size < area ? (area - old_size) / 2 : old_offset;
    const double rel = clamp_to((pointer - left) / std::max(old_size, 1.0), 0, 1);
    return -clamp_to(rel * new_size - pointer, 0, new_size - area);
}

PictureZoom zoom_picture_to(const PictureView& view, double old_zoom, double new_zoom, bool back, double x, double y) {
    const double s = view.scale > 0 ? view.scale : 1;
    PictureZoom out;
    // Zoom counts screen pixels per picture pixel, so dividing by the scale gives logical sizes:
    // 1000 pixels at zoom 1 and scale 2 are 500 wide.
    out.offset_x = keep_point(view.area_width, x, old_zoom / s * view.picture_width, new_zoom / s * view.picture_width,
                              view.offset_x);
    out.offset_y = keep_point(view.area_height, y, old_zoom / s * view.picture_height,
                              new_zoom / s * view.picture_height, view.offset_y);
    out.zoom = back ? 0 : new_zoom;
    return out;
}

PageZoom zoom_pages_to(const PageView& view, double new_width, double new_zoom, double x, double y) {
    PageZoom out;
    out.zoom = new_zoom;
    const double old_total = view.display_width + 24;
    const double new_total = new_width + 24;
    // At the fit width of view_width - 24 the total equals the view, so scroll_x stays 0.
    if (view.view_width < new_total) {
        const double c = old_total < view.view_width ? x - (view.view_width - old_total) / 2 : x + view.scroll_x;
        const double rel = clamp_to(c / std::max(old_total, 1.0), 0, 1);
        out.scroll_x = clamp_to(rel * new_total - x, 0, new_total - view.view_width);
    }
    const double cy = view.scroll_y + y;
    double old_top = 0;
    double new_top = 0;
    std::optional<double> target;
    for (float ratio : view.height_ratios) {
        const double old_block = page_gap + view.display_width * ratio;
        const double new_block = page_gap + new_width * ratio;
        // The first page whose end lies below the pointer is the target. The gap above it keeps
        // its height and only the page part is scaled: width 400 to 800, ratio 1 and cy 212 give
        // 12 + 200 * 2 = 412.
        if (!target && old_top + old_block > cy) {
            const double d = cy - old_top;
            target = d <= page_gap ? new_top + d
                                   : new_top + page_gap + (d - page_gap) * new_width / std::max(view.display_width, 1.0);
        }
        old_top += old_block;
        new_top += new_block;
    }
    // A pointer below the last page holds on to the end of the pages. Pages shorter than the view
    // make the limit negative, and the outer max turns that into 0.
    const double wanted = target.value_or(new_top) - y;
    const double limit = new_top - view.view_height;
    out.scroll_y = std::max(0.0, std::isnan(limit) ? wanted : std::min(wanted, limit));
    return out;
}

}  // namespace

double picture_fit(const PictureView& view) {
    const double s = view.scale > 0 ? view.scale : 1;
    double fit = s * view.area_width / view.picture_width;
    const double tall = s * view.area_height / view.picture_height;
    if (!std::isnan(tall)) fit = std::min(fit, tall);
    return std::min(fit, 1.0);
}

std::optional<PictureZoom> toggle_picture_zoom(const PictureView& view, double x, double y) {
    if (view.picture_width < 1 || view.picture_height < 1) return std::nullopt;
    const double fit = picture_fit(view);
    const double old = view.zoom > 0 ? view.zoom : fit;
    // A picture already shown at about full size has nothing to toggle to, so it stays at fit.
    const bool back = view.zoom > 0 || fit >= 0.999;
    PictureZoom out = zoom_picture_to(view, old, back ? fit : 1, back, x, y);
    out.wants_full_picture = !back;
    return out;
}

std::optional<PictureZoom> wheel_picture_zoom(const PictureView& view, double steps, double x, double y) {
    if (view.picture_width < 1 || view.picture_height < 1) return std::nullopt;
    const double fit = picture_fit(view);
    const double old = view.zoom > 0 ? view.zoom : fit;
    const double cand = std::min(old * std::pow(1.25, steps), picture_zoom_max);
    // Whatever is not clearly above fit snaps back to it; the negated test also sends a NaN there.
    const bool back = !(cand > 1.001 * fit);
    PictureZoom out = zoom_picture_to(view, old, back ? fit : cand, back, x, y);
    out.wants_full_picture = !back && cand > fit;
    return out;
}

PageZoom toggle_page_zoom(const PageView& view, double x, double y) {
    // Unlike picture_fit this may exceed 1, as pages are stretched to a wide view.
    const double g = (view.view_width - 24) / view.natural_width;
    const bool back = view.zoom > 0 || g >= 0.999;
    return zoom_pages_to(view, back ? view.view_width - 24 : view.natural_width, back ? 0 : 1, x, y);
}

PageZoom wheel_page_zoom(const PageView& view, double steps, double x, double y) {
    const double g = (view.view_width - 24) / view.natural_width;
    const double base = view.zoom > 0 ? view.zoom : g;
    const double cand = std::min(base * std::pow(1.25, steps), page_zoom_max);
    // With view 824 and natural width 1000, g is 0.8: one step up gives 1.0, and one step down
    // from there is fit again, stored as 0.
    const bool back = !(cand > 1.001 * g);
    return zoom_pages_to(view, back ? view.view_width - 24 : view.natural_width * cand, back ? 0 : cand, x, y);
}

}  // namespace kvn
