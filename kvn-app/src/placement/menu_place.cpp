#include "placement/menu_place.h"

#include <algorithm>
#include <cmath>

#include "level_ui/level_arithmetic.h"

namespace kvn {

namespace {

double place_clamp(double v, double lo, double hi) {
    return std::max(std::min(v, hi), lo);
}

enum class PanelSide : std::uint8_t { top, bottom, left, right };

// The side whose panel made the work area smaller than the monitor.
PanelSide place_panel_side(const MonitorRect& m, const WorkArea& w) {
    if (w.y > m.y) return PanelSide::top;
    const double l = w.x - m.x;
    const double r = (m.x + m.width) - (w.x + w.width);
    if (!(l > 0) && !(r > 0)) return PanelSide::bottom;
    if ((m.y + m.height) - (w.y + w.height) > 0) return PanelSide::bottom;
    return l < r ? PanelSide::right : PanelSide::left;
}

}  // namespace

MenuLayout layout_levels_at(double x, const std::vector<float>& widths, bool opens_left, const CascadeMetrics& cascade,
                            const WorkArea& work, double scale, bool keep_side) {
    double left = work.x;
    double right = static_cast<double>(work.x) + work.width;
    const float w0 = widths.empty() ? cascade.next_width : widths.front();
    if (keep_side) {
        const double advance = (std::min(cascade.overlap, w0) + cascade.gap) * scale;
        double narrow_left = left;
        double narrow_right = right;
        if (opens_left)
            narrow_right = x + w0 * scale - advance;
        else
            narrow_left = x + advance;
        if ((narrow_right - narrow_left) / scale >= cascade.next_width) {
            left = narrow_left;
            right = narrow_right;
        }
    }
    MenuLayout layout;
    layout.span_left = static_cast<float>((left - x) / scale);
    layout.span_right = static_cast<float>((right - x) / scale);
    layout.entries = cascade_levels(widths, opens_left, cascade, layout.span_left, layout.span_right);
    const auto extent = column_extent(layout.entries, widths);
    layout.window_x = x - extent.shift * scale;
    layout.window_width = extent.window_width * scale;
    return layout;
}

std::optional<MenuPlan> plan_menu_place(const MenuPlaceInput& in, float window_height) {
    const float w0 = in.widths.empty() ? in.cascade.next_width : in.widths.front();
    std::vector<MonitorRect> rects;
    for (const auto& m : in.monitors) rects.push_back(m.rect);

    MenuPlan plan;
    plan.from_saved = in.saved.has_value() && !in.pointer;
    std::optional<std::size_t> index;
    const auto& pointer = in.pointer;
    std::optional<MenuPosition> saved;
    if (!pointer) saved = in.saved;
    if (pointer) {
        index = monitor_index_at_point(rects, pointer->first, pointer->second);
    } else if (saved) {
        const double w = in.window_scale;
        const double h0 = in.first_level_height * w;
        index = monitor_index_for_rect(
            rects, {static_cast<double>(saved->x), saved->y - (saved->from_bottom ? h0 : 0.0), w0 * w, h0});
    } else {
        index = in.corner_monitor;
    }
    if (!index || *index >= in.monitors.size()) return std::nullopt;
    const auto& monitor = in.monitors[*index];
    const double s = monitor.scale;
    const WorkArea& work = monitor.work;
    const double wx = work.x, wy = work.y, ww = work.width, wh = work.height;
    plan.monitor = *index;
    plan.scale = s;
    plan.work = work;

    const double H = window_height * s;
    const double w0p = w0 * s;
    const double h0p = in.first_level_height * s;
    std::optional<bool> direction;
    if (!saved || in.direction_when_moved) direction = in.open_left;

    double x = 0, y = 0;
    if (pointer) {
        // Level 0 stands beside the pointer towards the open direction and hangs from the
        // pointer's row; where it does not fit below and there is more room above, it stands
        // on that row.
        const double px = place_clamp(pointer->first, wx, wx + ww);
        const double py = place_clamp(pointer->second, wy, wy + wh);
        x = place_clamp(in.open_left ? px - w0p : px, wx, wx + ww - w0p);
        plan.bottom_anchored = py + h0p > wy + wh && py - wy > wy + wh - py;
        y = plan.bottom_anchored ? std::max(py, wy + in.heading_height * s) - H
                                 : std::min(py, wy + wh - in.heading_height * s);
    } else if (saved) {
        const auto& p = *saved;
        if (p.snap_y == SnapY::top)
            y = wy;
        else if (p.snap_y == SnapY::bottom)
            y = wy + wh - H;
        else
            y = p.from_bottom ? p.y - H : p.y;
        // A menu hung from its top keeps room below for its smallest window, so that a place
        // from a taller screen does not leave its rows below this one's edge.
        const double least = std::max<double>(in.heading_height, 6 * in.row_height) * s;
        y = place_clamp(y, wy, wy + wh - (p.from_bottom ? H : least));
        if (p.snap_x == SnapX::left)
            x = wx;
        else if (p.snap_x == SnapX::right)
            x = wx + ww - w0p;
        else
            x = p.x;
        const double y0 = p.from_bottom ? std::min(y + H, wy + wh) - h0p : y;
        bool on_other = false;
        bool on_any = false;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            if (rect_overlap_area(rects[i], {x, y0, w0p, h0p}) <= 0) continue;
            on_any = true;
            if (i != *index) on_other = true;
        }
        // A place on no monitor now (its monitor is gone) was not left hanging over an edge by
        // the user: the menu comes wholly onto the nearest monitor.
        x = on_other || !on_any ? place_clamp(x, wx, wx + ww - w0p)
                                : place_clamp(x, wx - w0p + 60 * s, wx + ww - 60 * s);
        plan.bottom_anchored = p.from_bottom;
    } else {
        const double m = 8 * s;
        const bool L = in.open_left;
        switch (place_panel_side(monitor.rect, work)) {
        case PanelSide::top:
        case PanelSide::bottom: {
            const bool bottom = place_panel_side(monitor.rect, work) == PanelSide::bottom;
            x = L ? wx + ww - w0p - m : wx + m;
            y = bottom ? wy + wh - H - m : wy + m;
            plan.bottom_anchored = bottom;
            direction = L;
            break;
        }
        case PanelSide::left:
            x = wx + m;
            y = L ? wy + wh - H - m : wy + m;
            plan.bottom_anchored = L;
            direction = false;
            break;
        case PanelSide::right:
            x = wx + ww - w0p - m;
            y = L ? wy + wh - H - m : wy + m;
            plan.bottom_anchored = L;
            direction = true;
            break;
        }
    }
    if (!direction) {
        const double off = (x + w0p / 2) - (wx + ww / 2);
        direction = std::abs(off) >= 40 * s ? off > 0 : in.last_direction;
    }
    plan.opens_left = *direction;

    plan.layout = layout_levels_at(x, in.widths, plan.opens_left, in.cascade, work, s, !saved);
    if (!saved) {
        const double X = plan.layout.window_x;
        const double Ww = plan.layout.window_width;
        const double xc = place_clamp(X, wx, wx + ww - Ww);
        if (!(wx + ww >= X + Ww && xc == X)) {
            x = place_clamp(x + (xc - X), wx, wx + ww - w0p);
            plan.layout = layout_levels_at(x, in.widths, plan.opens_left, in.cascade, work, s, true);
        }
    }
    plan.x = x;
    plan.y = y;
    return plan;
}

std::int32_t anchored_edge(bool bottom_anchored, AnchorKind previous_kind, std::int32_t previous_edge, double y,
                           double height) {
    if (previous_kind == (bottom_anchored ? AnchorKind::bottom : AnchorKind::top)) return previous_edge;
    return level_int(bottom_anchored ? std::ceil(y + height - 0.01) : std::floor(y + 0.01));
}

bool bar_at_bottom(BarPosition position, bool bottom_anchored) {
    return position == BarPosition::bottom || (position == BarPosition::automatic && bottom_anchored);
}

float menu_available_height(bool bottom_anchored, std::int32_t edge, const WorkArea& work, double scale,
                            float heading_height) {
    const double min_h = heading_height * scale;
    const double bottom = static_cast<double>(work.y) + work.height;
    if (bottom_anchored) {
        const double yb = std::max(std::min<double>(edge, bottom), work.y + min_h);
        return static_cast<float>((yb - work.y) / scale);
    }
    const double yt = std::max<double>(std::min(static_cast<double>(edge), bottom - min_h), work.y);
    return static_cast<float>((bottom - yt) / scale);
}

MenuVertical menu_vertical_place(bool bottom_anchored, std::int32_t edge, const WorkArea& work, double scale,
                                 float heading_height, float row_height, float content_height, double window_x) {
    const float available = menu_available_height(bottom_anchored, edge, work, scale, heading_height);
    const double bottom = static_cast<double>(work.y) + work.height;
    MenuVertical v;
    v.window_max_height = std::max(available, 6 * row_height);
    v.height = content_height <= available ? content_height : v.window_max_height;
    const double hs = v.height * scale;
    double top = 0;
    if (bottom_anchored) {
        const double yb = std::max(std::min<double>(edge, bottom), work.y + heading_height * scale);
        top = yb - hs;
        v.anchor_edge = level_int(std::ceil(hs + top - 0.01));
        v.y = level_round(top + hs) - level_round(hs);
    } else {
        top = std::max<double>(std::min(static_cast<double>(edge), bottom - heading_height * scale), work.y);
        v.anchor_edge = level_int(std::floor(top + 0.01));
        v.y = level_round(top);
    }
    v.x = level_round(window_x);
    return v;
}

MenuPosition snap_menu_position(MenuPosition p, const WorkArea& work, double scale, float width, float height) {
    const std::int64_t d = level_round(20 * scale);
    const std::int64_t wpx = level_round(width * scale);
    const std::int64_t hpx = level_round(height * scale);
    const std::int64_t L = level_round(work.x), T = level_round(work.y);
    const std::int64_t W = level_round(work.width), H = level_round(work.height);
    std::int64_t x = p.x;
    p.snap_x.reset();
    if (std::llabs(x - L) < d) {
        x = L;
        p.snap_x = SnapX::left;
    } else if (std::llabs(x + wpx - (L + W)) < d) {
        x = L + W - wpx;
        p.snap_x = SnapX::right;
    }
    std::int64_t top = p.from_bottom ? std::int64_t{p.y} - hpx : p.y;
    p.snap_y.reset();
    if (std::llabs(top - T) < d) {
        top = T;
        p.snap_y = SnapY::top;
    } else if (std::llabs(top + hpx - (T + H)) < d && hpx <= H) {
        top = T + H - hpx;
        p.snap_y = SnapY::bottom;
    }
    std::int64_t y = top;
    if (p.from_bottom) {
        y = top + hpx;
        if (y > T + H) {
            y = T + H;
            if (!p.snap_y) p.snap_y = SnapY::bottom;
        }
    }
    p.x = level_int(static_cast<double>(x));
    p.y = level_int(static_cast<double>(y));
    return p;
}

SizePercents menu_size_percents(std::uint32_t width, std::uint32_t height, std::int32_t size_percent,
                                float workarea_height) {
    const double base = std::clamp(size_percent, 50, 300) / 100.0 * 300;
    SizePercents p;
    p.width = std::clamp(level_round(width * 100.0 / base), 50, 300);
    p.height = std::min(level_round(height * 100.0 / workarea_height), 100);
    return p;
}

}  // namespace kvn
