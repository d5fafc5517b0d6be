#include "menu_window/window_events.h"

#include <QMimeData>
#include <QVariant>
#include <Qt>

#include <cmath>

#include "weblink/web_url.h"

namespace kvn {

namespace {

constexpr auto motion_burst_gap = std::chrono::milliseconds(200);
constexpr unsigned motion_burst_length = 6;
constexpr double wheel_rows_per_line = 3.0;

}  // namespace

bool set_window_scale_factor(MenuWindowEventState& state, double factor) {
    // A window system that reports zero or garbage must not turn every position into NaN.
    if (!std::isfinite(factor) || factor <= 0.0) return false;
    state.scale_factor = factor;
    return true;
}

QPointF logical_position(const MenuWindowEventState& state, QPointF physical) {
    return physical / state.scale_factor;
}

bool PointerMotionTracker::motion(std::chrono::steady_clock::time_point now) {
    if (last_motion && now - *last_motion < motion_burst_gap) {
        ++count;
    } else {
        count = 0;
    }
    last_motion = now;
    if (count <= motion_burst_length) return false;
    reset();
    return true;
}

bool pointer_rests_at_row(QPointF pointer, QPointF row, double row_height) {
    const QPointF d = pointer - row;
    return std::hypot(d.x(), d.y()) <= row_height * 0.5;
}

std::optional<unsigned> bare_modifier_index(int qt_key) {
    switch (qt_key) {
        case Qt::Key_Control: return 0;
        case Qt::Key_Alt:
        case Qt::Key_AltGr: return 1;
        case Qt::Key_Shift: return 2;
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R: return 3;
        default: return std::nullopt;
    }
}

double wheel_line_pixels(double lines, double row_height) {
    return lines * wheel_rows_per_line * row_height;
}

bool same_dropped_address(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    if (!a || !b) return false;
    if (*a == *b) return true;
    const auto normal = normalize_web_url(*a);
    return normal && normal == normalize_web_url(*b);
}

std::optional<DroppedContent> dropped_content(const QMimeData& data) {
    const auto read = [&data](const char* type) -> std::optional<DroppedContent> {
        const QString name = QString::fromLatin1(type);
        if (!data.hasFormat(name)) return std::nullopt;
        const QByteArray bytes = data.data(name);
        return parse_clipboard_content(type,
                                       std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    };
    // Files come whole from the URI list. A browser offers a link there too, but its page's
    // title only beside it, as "text/x-moz-url".
    std::optional<DroppedContent> listed = read("text/uri-list");
    if (listed && !listed->paths.empty()) return listed;
    if (auto link = read("text/x-moz-url")) return link;
    // Some browsers give a link's title only as "_NETSCAPE_URL", beside the list or alone.
    auto netscape = read("_NETSCAPE_URL");
    if (netscape && (!listed || (netscape->title && same_dropped_address(netscape->web_link, listed->web_link)))) {
        return netscape;
    }
    if (listed) return listed;
    // Qt on X11 counts a text with a charset, as file managers and editors offer it, as no text.
    if (data.hasText()) {
        const QByteArray text = data.text().toUtf8();
        return parse_clipboard_content("text/plain",
                                       std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    }
    return read("text/plain;charset=utf-8");
}

}  // namespace kvn
