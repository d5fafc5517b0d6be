/*
 * Works out which part of a monitor is free of panels and places windows by writing their size
 * hints and geometry together. Root properties are read in batches into WorkareaProperties, and a
 * pure function then turns them into a rectangle, falling back to the whole monitor when they give
 * nothing useful. The atom helpers and link checks here also serve other X11 code. Known atoms are
 * shared by the whole process behind a mutex and keyed by connection, since atom numbers belong to
 * one server.
 */
#include "x11/x11_workarea.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

namespace kvn {

// Blocks for one round trip. With only_if_exists a name no client has interned gives none; without
// it the server creates the atom, so none then means that the request failed.
std::optional<std::uint32_t> x11_intern_atom(xcb_connection_t* connection, std::string_view name,
                                             bool only_if_exists) {
    const auto cookie =
        xcb_intern_atom(connection, only_if_exists ? 1 : 0, static_cast<std::uint16_t>(name.size()), name.data());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    if (!reply || reply->atom == XCB_ATOM_NONE) return std::nullopt;
    return reply->atom;
}

namespace {

// Atoms once known stay valid for the connection's life; names not known yet are asked again.
class KnownAtoms {
public:
    // Returns a copy of the atom, so nothing refers into the vector once the lock is released and
    // another thread may make it grow.
    std::optional<xcb_atom_t> find(xcb_connection_t* connection, std::string_view name) {
        const std::lock_guard lock(mutex_);
        for (const auto& known : atoms_)
            if (known.connection == connection && known.name == name) return known.atom;
        return std::nullopt;
    }
    // Does not look for an existing entry. Two threads that both missed a name may each add it,
    // which is harmless because the server gives both the same atom and find takes the first
    // match.
    void add(xcb_connection_t* connection, std::string_view name, xcb_atom_t atom) {
        const std::lock_guard lock(mutex_);
        atoms_.push_back({connection, std::string(name), atom});
    }

private:
    struct Known {
        xcb_connection_t* connection;
        std::string name;
        xcb_atom_t atom;
    };
    std::mutex mutex_;
    std::vector<Known> atoms_;
};

// Built at first use and shared by x11_known_atom and RootPropertyBatch, so a name learnt by one
// saves the other a round trip.
KnownAtoms& known_x11_atoms() {
    static KnownAtoms atoms;
    return atoms;
}

}  // namespace

// Only successes are remembered. A name that does not exist yet may be interned later by another
// client, such as a window manager that starts afterwards, so it has to be asked again.
std::optional<std::uint32_t> x11_known_atom(xcb_connection_t* connection, std::string_view name, bool only_if_exists) {
    if (const auto atom = known_x11_atoms().find(connection, name)) return *atom;
    const auto atom = x11_intern_atom(connection, name, only_if_exists);
    if (atom) known_x11_atoms().add(connection, name, *atom);
    return atom;
}

bool x11_link_usable(const X11Link& link) {
    return link.connection && !xcb_connection_has_error(link.connection);
}

// Needs a live connection, which it does not test. The result points into the connection's setup
// data and is valid until the disconnect; null means that no screen has this root.
const xcb_screen_t* x11_link_screen(const X11Link& link) {
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(link.connection)); it.rem; xcb_screen_next(&it))
        if (it.data->root == link.root) return it.data;
    return nullptr;
}

namespace {

constexpr std::uint32_t hint_us_position = 1;
constexpr std::uint32_t hint_us_size = 2;
constexpr std::uint32_t hint_min_size = 16;
constexpr std::uint32_t hint_max_size = 32;

template <class T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// None means missing, unreadable or not made of 32-bit items. A property that exists but holds no
// values, or has another type than the one asked for, gives an empty list instead. The length
// limit counts 4-byte units, so up to 65536 values are read.
std::optional<std::vector<std::uint32_t>> workarea_read_cardinals(const X11Link& link, std::uint32_t window,
                                                                  xcb_atom_t property, xcb_atom_t type) {
    const auto cookie = xcb_get_property(link.connection, 0, window, property, type, 0, 1 << 16);
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(link.connection, cookie, nullptr), &std::free);
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 32) return std::nullopt;
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::vector<std::uint32_t>(values, values + std::max(count, 0));
}

// Takes four values as x, y, width and height; the caller must make sure that group exists. An x
// of 0xFFFFF880 is read as -1920.
MonitorRect workarea_group(const std::vector<std::uint32_t>& values, std::size_t index) {
    // Root coordinates are CARDINALs; a desktop on a monitor left of or above the origin
    // writes them as two's complement.
    const auto at = [&](std::size_t i) { return static_cast<double>(static_cast<std::int32_t>(values[i])); };
    return {at(index * 4), at(index * 4 + 1), at(index * 4 + 2), at(index * 4 + 3)};
}

}  // namespace

// Each side is held at zero on its own. Otherwise two rectangles apart in both directions would
// multiply two negative lengths into a positive area. Rectangles that merely touch give 0.
double rect_overlap_area(const MonitorRect& a, const MonitorRect& b) {
    const double w = std::max(std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x), 0.0);
    const double h = std::max(std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y), 0.0);
    return w * h;
}

// None only for an empty list. The starting area of -1 lets the first rectangle win even with no
// overlap, so callers must be ready for a result whose area is 0.
std::optional<LargestOverlap> largest_overlap(const std::vector<MonitorRect>& rects, const MonitorRect& r) {
    if (rects.empty()) return std::nullopt;
    LargestOverlap best{0, -1};
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const double area = rect_overlap_area(rects[i], r);
        // With equal areas the later rectangle wins.
        if (area >= best.area) best = {i, area};
    }
    return best;
}

// Cuts the best matching work area down to the monitor. For a 1920x1080 monitor at 0,0 and an area
// of 0,32,1920,1048 the result starts at y 32 and is 1048 high. The GTK list takes precedence when
// present, even when it is empty; the whole monitor is then returned without looking at
// _NET_WORKAREA.
WorkArea workarea_from_properties(const MonitorRect& monitor, const WorkareaProperties& properties) {
    const WorkArea whole{static_cast<float>(monitor.x), static_cast<float>(monitor.y),
                         static_cast<float>(monitor.width), static_cast<float>(monitor.height)};
    const std::uint32_t desktop = properties.current_desktop.value_or(0);
    std::vector<MonitorRect> candidates;
    if (properties.gtk_workareas) {
        // The division drops an incomplete group at the end, so workarea_group never reads past
        // the list.
        for (std::size_t i = 0; i < properties.gtk_workareas->size() / 4; ++i)
            candidates.push_back(workarea_group(*properties.gtk_workareas, i));
    } else if (properties.net_workarea) {
        const std::size_t count = properties.net_workarea->size() / 4;
        // This list holds one group per desktop, not per monitor. A desktop beyond its end uses
        // the first group: desktop 2 with only four values reads group 0.
        if (count > 0) candidates.push_back(workarea_group(*properties.net_workarea, desktop < count ? desktop : 0));
    } else {
        return whole;
    }
    const auto best = largest_overlap(candidates, monitor);
    if (!best) return whole;
    const MonitorRect& c = candidates[best->index];
    const double left = std::max(c.x, monitor.x);
    const double top = std::max(c.y, monitor.y);
    const double width = std::min(c.x + c.width, monitor.x + monitor.width) - left;
    const double height = std::min(c.y + c.height, monitor.y + monitor.height) - top;
    // The best candidate may not touch the monitor at all, which leaves a side of zero or less.
    // Written as a negated test so that a NaN also ends here.
    if (!(width > 0 && height > 0)) return whole;
    return {static_cast<float>(left), static_cast<float>(top), static_cast<float>(width), static_cast<float>(height)};
}

// Reads one property on its own, with one round trip for the atom and, if it exists, another for
// the value.
std::optional<std::vector<std::uint32_t>> read_root_cardinals(const X11Link& link, std::string_view name) {
    if (!x11_link_usable(link)) return std::nullopt;
    const auto atom = x11_intern_atom(link.connection, name, true);
    if (!atom) return std::nullopt;
    return workarea_read_cardinals(link, link.root, *atom, XCB_ATOM_CARDINAL);
}

namespace {

// Root properties read in one round trip: every request is sent before the first answer is
// awaited. A name whose atom is not known yet takes one round trip more when the server
// knows it.
class RootPropertyBatch {
public:
    // Keeps a reference, so the link must outlive the batch.
    explicit RootPropertyBatch(const X11Link& link) : link_(link) {}

    // Sends a request without waiting and returns the position its values will have in the next
    // answers(). A known atom has its property requested at once; otherwise the atom is asked for
    // first.
    std::size_t ask(std::string name) {
        Asked asked;
        asked.name = std::move(name);
        if (const auto atom = known_x11_atoms().find(link_.connection, asked.name)) {
            asked.property = property_request(*atom);
        } else {
            asked.atom = xcb_intern_atom(link_.connection, 1, static_cast<std::uint16_t>(asked.name.size()),
                                         asked.name.data());
            asked.interning = true;
        }
        asked_.push_back(std::move(asked));
        return asked_.size() - 1;
    }

    // The values of every asked property; none where it is missing or unreadable.
    std::vector<std::optional<std::vector<std::uint32_t>>> answers() {
        // Atom replies are collected first, and each one found sends its property request straight
        // away. These requests then travel together, so several unknown names still cost one extra
        // round trip and not one each.
        for (Asked& asked : asked_) {
            if (!asked.interning) continue;
            XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(link_.connection, asked.atom, nullptr),
                                                     &std::free);
            asked.interning = false;
            // The entry keeps no property request and comes out as none below, so the positions of
            // the others do not shift.
            if (!reply || reply->atom == XCB_ATOM_NONE) continue;
            known_x11_atoms().add(link_.connection, asked.name, reply->atom);
            asked.property = property_request(reply->atom);
        }
        std::vector<std::optional<std::vector<std::uint32_t>>> values;
        for (Asked& asked : asked_) {
            values.emplace_back();
            if (!asked.property) continue;
            XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(link_.connection, *asked.property, nullptr),
                                                     &std::free);
            if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 32) continue;
            const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
            const int count = xcb_get_property_value_length(reply.get()) / 4;
            values.back().emplace(data, data + std::max(count, 0));
        }
        // Empties the batch for reuse; positions start again at 0 with the next ask().
        asked_.clear();
        return values;
    }

private:
    // One asked name: the atom cookie counts only while interning is true, and property stays
    // empty until the atom is known.
    struct Asked {
        std::string name;
        xcb_intern_atom_cookie_t atom{};
        bool interning = false;
        std::optional<xcb_get_property_cookie_t> property;
    };

    xcb_get_property_cookie_t property_request(xcb_atom_t atom) const {
        return xcb_get_property(link_.connection, 0, link_.root, atom, XCB_ATOM_CARDINAL, 0, 1 << 16);
    }

    const X11Link& link_;
    std::vector<Asked> asked_;
};

std::string gtk_workareas_name(std::uint32_t desktop) {
    return "_GTK_WORKAREAS_D" + std::to_string(desktop);
}

}  // namespace

// Asked for at each fit of the menu while it grows, so in one go: the per-desktop list of the
// first desktop is asked for with the rest and read again only for another desktop.
WorkareaProperties read_workarea_properties(const X11Link& link) {
    WorkareaProperties properties;
    if (!x11_link_usable(link)) return properties;
    RootPropertyBatch batch(link);
    const std::size_t desktop_at = batch.ask("_NET_CURRENT_DESKTOP");
    const std::size_t first_gtk_at = batch.ask(gtk_workareas_name(0));
    const std::size_t net_at = batch.ask("_NET_WORKAREA");
    auto values = batch.answers();
    if (values[desktop_at] && !values[desktop_at]->empty()) properties.current_desktop = values[desktop_at]->front();
    // A missing current desktop counts as the first one, the same choice workarea_from_properties
    // makes.
    const std::uint32_t desktop = properties.current_desktop.value_or(0);
    if (desktop == 0) {
        properties.gtk_workareas = std::move(values[first_gtk_at]);
    } else {
        // The first answers() emptied the batch, so this single question is at the front of the
        // second one. On desktop 2 it asks for _GTK_WORKAREAS_D2, at the price of a further round
        // trip.
        batch.ask(gtk_workareas_name(desktop));
        properties.gtk_workareas = std::move(batch.answers().front());
    }
    // The desktop-wide area is handed on only when there is no per-monitor list.
    if (!properties.gtk_workareas) properties.net_workarea = std::move(values[net_at]);
    return properties;
}

// The root's size is asked from the server each time and spans the whole X screen, which can cover
// several monitors. Its origin is 0,0 by definition; an empty size counts as no answer.
std::optional<MonitorRect> root_window_rect(const X11Link& link) {
    if (!x11_link_usable(link) || link.root == 0) return std::nullopt;
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(link.connection, xcb_get_geometry(link.connection, link.root), nullptr), &std::free);
    if (!geometry || geometry->width == 0 || geometry->height == 0) return std::nullopt;
    return MonitorRect{0, 0, static_cast<double>(geometry->width), static_cast<double>(geometry->height)};
}

// With no usable link the empty properties lead to the whole monitor, so callers get a rectangle
// in either case.
WorkArea read_workarea(const X11Link* link, const MonitorRect& monitor) {
    if (!link || !x11_link_usable(*link)) return workarea_from_properties(monitor, {});
    return workarea_from_properties(monitor, read_workarea_properties(*link));
}

// The words follow WM_SIZE_HINTS: flags first, then x, y, width and height in 1 to 4, the minimum
// size in 5 and 6, the maximum in 7 and 8. The size is fixed when both limits are flagged and
// equal; without the flags the numbers mean nothing.
bool size_hints_fix_size(const std::array<std::uint32_t, 18>& hints) {
    return (hints[0] & hint_min_size) && (hints[0] & hint_max_size) && hints[5] == hints[7] && hints[6] == hints[8];
}

// Starts from the old hints so that fields such as increments and gravity survive. A shorter old
// list is padded with zeros, a longer one cut at 18 words.
std::array<std::uint32_t, 18> hints_for_window_place(const std::vector<std::uint32_t>& old_hints, std::int32_t x,
                                                     std::int32_t y, std::uint32_t width, std::uint32_t height) {
    std::array<std::uint32_t, 18> hints{};
    std::copy_n(old_hints.begin(), std::min<std::size_t>(old_hints.size(), hints.size()), hints.begin());
    const bool fixed_size = size_hints_fix_size(hints);
    hints[0] |= hint_us_position | hint_us_size;
    hints[1] = static_cast<std::uint32_t>(x);
    hints[2] = static_cast<std::uint32_t>(y);
    hints[3] = width;
    hints[4] = height;
    // Both limits of a fixed-size window must move along with the size. A window fixed at 300x200
    // and placed at 300x400 gets 400 as minimum and maximum height; with the old limits a window
    // manager could hold it at 200.
    if (fixed_size) {
        hints[5] = hints[7] = width;
        hints[6] = hints[8] = height;
    }
    return hints;
}

bool configure_window_x11(const X11Link& link, std::uint32_t window, std::int32_t x, std::int32_t y,
                          std::uint32_t width, std::uint32_t height, WrittenSizeHints* written) {
    if (!x11_link_usable(link) || window == 0) return false;
    std::optional<std::vector<std::uint32_t>> old;
    // Hints this function wrote last for the same window are reused if they fix the size, which
    // saves the round trip of reading them back. In other cases the server is asked, and an
    // unreadable property counts as no hints.
    if (written && written->window == window && size_hints_fix_size(written->hints))
        old.emplace(written->hints.begin(), written->hints.end());
    else
        old = workarea_read_cardinals(link, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS);
    const auto hints = hints_for_window_place(old.value_or(std::vector<std::uint32_t>{}), x, y, width, height);
    // The hints go out before the new geometry, so a window manager that checks the request
    // against them already finds limits that allow it.
    xcb_change_property(link.connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, static_cast<std::uint32_t>(hints.size()), hints.data());
    if (written) *written = {window, hints};
    // The values must stand in the order of the mask bits: x, y, width, height. A negative
    // position travels as two's complement.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), width, height};
    xcb_configure_window(link.connection, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    // True tells that the requests were written to the connection; whether the server or the
    // window manager granted them is not awaited.
    return xcb_flush(link.connection) > 0;
}

}  // namespace kvn
