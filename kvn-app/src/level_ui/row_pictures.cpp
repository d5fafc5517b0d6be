/*
 * Turns picture requests into address strings and answers those strings with images. RowPictures
 * builds an address by packing names, colours and sizes between slashes, or a key when the picture
 * is a QImage kept in RowPictureStore. RowPictureProvider splits the address again and calls the
 * matching render function. Both sides hold the same store, so icons and covers are put in before
 * their address is built and found again by key. The order of the address parts is a contract
 * between the two classes: a change on one side needs the same change on the other.
 */
#include "level_ui/row_pictures.h"

#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QQmlEngine>
#include <QStringList>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <list>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "level_ui/painted_picture.h"

namespace kvn {
namespace {

// The addresses start with this name and install_row_pictures registers the provider under it, so
// both must use the one constant.
constexpr auto row_pictures_provider_name = "rowpictures";

// Paths may use only the commands parse_row_path knows, because it drops the rest of a path at the
// first unknown one. The entry count is part of the type and has to grow with the list.
constexpr std::array<std::pair<std::string_view, RowGlyph>, 12> row_glyph_table = {{
    {"chevron_right", {{6, 10}, "M 1.25 1 L 4.75 5 L 1.25 9"}},
    {"chevron_left", {{6, 10}, "M 4.75 1 L 1.25 5 L 4.75 9"}},
    {"fold_open", {{10, 10}, "M 1 3 L 5 7 L 9 3"}},
    {"fold_closed", {{10, 10}, "M 3 1 L 7 5 L 3 9"}},
    {"fold_closed_mirrored", {{10, 10}, "M 7 1 L 3 5 L 7 9"}},
    {"folder",
     {{16, 14},
      "M 0 2 Q 0 0.5 1.5 0.5 L 5.5 0.5 L 7 2 L 14.5 2 Q 16 2 16 3.5 L 16 12.5 Q 16 14 14.5 14 L 1.5 14 "
      "Q 0 14 0 12.5 Z",
      true}},
    {"page", {{12, 15}, "M 1 0.5 L 7.5 0.5 L 11.5 4.5 L 11.5 14.5 L 1 14.5 Z", true}},
    {"link_arrow", {{10, 10}, "M 2 9 L 2 5 Q 2 2 6 2 L 9 2 M 6 0 L 9 2 L 6 4"}},
    {"badge_arrow", {{10, 10}, "M 1 5 L 9 5 M 5.5 1.5 L 9 5 L 5.5 8.5"}},
    {"badge_arrow_mirrored", {{10, 10}, "M 9 5 L 1 5 M 4.5 1.5 L 1 5 L 4.5 8.5"}},
    // The search field's magnifier (a circle of radius 4 about (5, 5)) and clear cross.
    {"magnifier", {{12, 12}, "M 9 5 A 4 4 0 1 1 1 5 A 4 4 0 1 1 9 5 Z M 8 8 L 11 11"}},
    {"clear_cross", {{10, 10}, "M 1.5 1.5 L 8.5 8.5 M 8.5 1.5 L 1.5 8.5"}},
}};

// Eight hex digits, alpha first: opaque red gives "ffff0000". The leading '#' is dropped because
// it would start a fragment in an address.
QString row_colour_text(const QColor& colour) { return colour.name(QColor::HexArgb).mid(1); }

// Reverses row_colour_text. Text that is not a hex number, such as the "none" of icon_source,
// gives an invalid colour, which the icon branch reads as "no tint".
QColor row_colour_from(const QString& text) {
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    return ok ? QColor::fromRgba(value) : QColor();
}

std::string_view skip_row_path_space(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == ',')) text.remove_prefix(1);
    return text;
}

// Takes one number off the front of `text`, which is advanced past it, so repeated calls walk
// through the arguments. from_chars ignores the locale, so the decimal sign is always a point.
bool read_row_path_number(std::string_view& text, double& out) {
    text = skip_row_path_space(text);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (error != std::errc()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

// Three passes of a box blur come close to a Gaussian; alpha only, the colour is uniform.
void blur_row_alpha(std::vector<float>& alpha, int width, int height, int radius) {
    if (radius <= 0) return;
    std::vector<float> line;
    // Each pass blurs down the columns, then along the rows. Splitting the box this way gives the
    // same result as a square box at far less cost.
    for (int pass = 0; pass < 3; ++pass) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            const int count = horizontal ? width : height;
            const int lines = horizontal ? height : width;
            line.assign(static_cast<std::size_t>(count), 0);
            for (int l = 0; l < lines; ++l) {
                auto at = [&](int i) -> float& {
                    return horizontal ? alpha[static_cast<std::size_t>(l * width + i)]
                                      : alpha[static_cast<std::size_t>(i * width + l)];
                };
                // The line is copied first because the results overwrite it in place; otherwise
                // each sum would take in values already blurred.
                for (int i = 0; i < count; ++i) line[static_cast<std::size_t>(i)] = at(i);
                for (int i = 0; i < count; ++i) {
                    float sum = 0;
                    for (int k = -radius; k <= radius; ++k) {
                        const int j = i + k;
                        if (j >= 0 && j < count) sum += line[static_cast<std::size_t>(j)];
                    }
                    at(i) = sum / static_cast<float>(2 * radius + 1);
                }
            }
        }
    }
}

}  // namespace

// Walks the text by code point, adding the UTF-8 length of each until the offset is reached. For
// "aé" and offset 2, 'a' brings the count to 1 and 'é' to 3, so the result is 2, after the 'é' the
// offset falls into.
int utf16_position_for_byte(const QString& text, int byte_offset) {
    if (byte_offset <= 0) return 0;
    int bytes = 0;
    qsizetype i = 0;
    while (i < text.size() && bytes < byte_offset) {
        // A surrogate pair counts as one code point of 4 bytes and two UTF-16 units; a lone
        // surrogate is taken as it is, 3 bytes and one unit.
        const char32_t code = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                                  ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                                  : text.at(i).unicode();
        bytes += code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        i += code >= 0x10000 ? 2 : 1;
    }
    return static_cast<int>(i);
}

// Appends the arc as cubic curves from the path's current position, so the path must already stand
// at the arc's start.
void add_row_path_arc(QPainterPath& path, double rx, double ry, double rotation_degrees, bool large, bool sweep,
                      QPointF end) {
    const QPointF start = path.currentPosition();
    // An arc that ends where it starts has no defined centre and draws nothing.
    if (start == end) return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    // The radii are divisors below, so a zero or non-finite one falls back to a straight line.
    if (rx == 0 || ry == 0 || !std::isfinite(rx) || !std::isfinite(ry)) {
        path.lineTo(end);
        return;
    }
    // The centre form of an arc given by its end points, as SVG defines it.
    const double phi = rotation_degrees * M_PI / 180.0;
    // Half the chord is turned into the ellipse's own axes, where the centre can be solved without
    // the rotation.
    const double c = std::cos(phi);
    const double s = std::sin(phi);
    const double hx = (start.x() - end.x()) / 2;
    const double hy = (start.y() - end.y()) / 2;
    const double x1 = c * hx + s * hy;
    const double y1 = -s * hx + c * hy;
    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    // Radii too short to span the two points are enlarged together until they just reach, which
    // puts the centre at the chord's midpoint.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // Two ellipses fit the end points; the sign picks the centre that suits the two flags. The max
    // with 0 keeps rounding from handing sqrt a negative number when the radii only just reach.
    const double k = (large == sweep ? -1.0 : 1.0) * std::sqrt(std::max(0.0, den > 0 ? num / den : 0.0));
    const double cx1 = k * rx * y1 / ry;
    const double cy1 = -k * ry * x1 / rx;
    const double cx = c * cx1 - s * cy1 + (start.x() + end.x()) / 2;
    const double cy = s * cx1 + c * cy1 + (start.y() + end.y()) / 2;
    const double theta = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
    double delta = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx) - theta;
    // atan2 leaves the difference ambiguous by a full turn, so it is moved to the side `sweep`
    // asks for: positive angles, clockwise on a screen with y downwards.
    if (sweep && delta < 0) delta += 2 * M_PI;
    if (!sweep && delta > 0) delta -= 2 * M_PI;
    auto at = [&](double u, double v) { return QPointF(cx + rx * c * u - ry * s * v, cy + rx * s * u + ry * c * v); };
    // One cubic covers at most a quarter turn, where the error is tiny. The magnifier's half
    // circle from (9, 5) to (1, 5) has delta = π and gives 2 pieces; the 1e-9 keeps rounding noise
    // from adding a third.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(delta) / (M_PI / 2) - 1e-9)));
    const double step = delta / pieces;
    // The length of the control handles for a unit circle; a quarter turn gives about 0.5523.
    const double alpha = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < pieces; ++i) {
        const double t1 = theta + i * step;
        const double t2 = t1 + step;
        // The last piece ends on `end` itself rather than a computed point, so the next command
        // starts exactly where the path text says.
        path.cubicTo(at(std::cos(t1) - alpha * std::sin(t1), std::sin(t1) + alpha * std::cos(t1)),
                     at(std::cos(t2) + alpha * std::sin(t2), std::sin(t2) - alpha * std::cos(t2)),
                     i + 1 == pieces ? end : at(std::cos(t2), std::sin(t2)));
    }
}

// Reads one command letter and its full set of numbers per round. Letters are case-sensitive and
// must be repeated: in "L 1 2 3 4" the 3 is no command, so reading stops after the first line.
// What was read until then is returned.
QPainterPath parse_row_path(std::string_view commands) {
    QPainterPath path;
    std::string_view text = commands;
    while (true) {
        text = skip_row_path_space(text);
        if (text.empty()) break;
        const char command = text.front();
        text.remove_prefix(1);
        double v[7] = {};
        const int wanted = command == 'M' || command == 'L' ? 2 : command == 'Q' ? 4 : command == 'A' ? 7 : 0;
        if (command != 'M' && command != 'L' && command != 'Q' && command != 'A' && command != 'Z') break;
        bool ok = true;
        // All numbers are read before the path is touched, so a command cut short adds nothing.
        for (int n = 0; n < wanted && ok; ++n) ok = read_row_path_number(text, v[n]);
        if (!ok) break;
        if (command == 'M') path.moveTo(v[0], v[1]);
        else if (command == 'L') path.lineTo(v[0], v[1]);
        else if (command == 'Q') path.quadTo(v[0], v[1], v[2], v[3]);
        else if (command == 'A') add_row_path_arc(path, v[0], v[1], v[2], v[3] != 0, v[4] != 0, QPointF(v[5], v[6]));
        else path.closeSubpath();
    }
    return path;
}

QImage render_path_icon(std::string_view commands, QSize size, const QColor& stroke_colour, double stroke,
                        const QColor& fill, QSizeF view, QPointF dash) {
    // At least 1 x 1, because a null image cannot be painted on.
    const QSize pixels = size.expandedTo(QSize(1, 1));
    // Written as a negation so that NaN is refused too, before the box becomes a divisor.
    if (!(view.width() > 0) || !(view.height() > 0)) return transparent_picture(pixels);
    return painted_picture(pixels, [&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size.width() / view.width(), size.height() / view.height());
        const QPainterPath path = parse_row_path(commands);
        if (fill.alpha() > 0) painter.fillPath(path, fill);
        QPen pen(stroke_colour, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(4);
        // A cosmetic pen ignores the painter's scale, so `stroke` stays in device pixels whatever
        // the view box.
        pen.setCosmetic(true);
        if (dash.x() > 0 && dash.y() > 0) {
            // The pattern counts in stroke widths; a round cap would lengthen every dash.
            const double scale = size.width() / view.width();
            pen.setCapStyle(Qt::FlatCap);
            // View units become device pixels, then stroke widths: a dash of 3 in a 14 unit box
            // drawn 28 pixels wide with stroke 1.5 gives 3 * 2 / 1.5 = 4. The horizontal scale
            // serves for both directions.
            pen.setDashPattern({dash.x() * scale / stroke, dash.y() * scale / stroke});
        }
        if (stroke > 0) painter.strokePath(path, pen);
    });
}

// The map finds a picture by key and the list holds the same keys in order of use. Both must
// change together under the mutex, since Qt may call an image provider from other threads than the
// one building addresses.
struct RowPictureStore::Data {
    mutable std::mutex mutex;
    std::size_t capacity;
    std::uint64_t generation = 1;
    std::list<qint64> recent;  // most recent first
    struct Slot {
        QImage image;
        // The key's node in `recent`. List iterators survive moves and the removal of other nodes,
        // so a picture can be moved or dropped without a search.
        std::list<qint64>::iterator place;
    };
    std::unordered_map<qint64, Slot> pictures;
};

RowPictureStore::RowPictureStore(std::size_t capacity) : data_(std::make_unique<Data>()) {
    // With room for at least one picture, put never evicts the one it has just added.
    data_->capacity = std::max<std::size_t>(capacity, 1);
}
RowPictureStore::~RowPictureStore() = default;

// Stores the picture, or moves it to the front when it is already there, so only putting a picture
// renews its place; find leaves the order alone. The stored QImage shares its pixels with the
// caller's until one of them is changed.
qint64 RowPictureStore::put(const QImage& image) {
    if (image.isNull()) return 0;
    const qint64 key = image.cacheKey();
    std::lock_guard lock(data_->mutex);
    auto found = data_->pictures.find(key);
    if (found != data_->pictures.end()) {
        data_->recent.splice(data_->recent.begin(), data_->recent, found->second.place);
        return key;
    }
    data_->recent.push_front(key);
    data_->pictures.emplace(key, Data::Slot{image, data_->recent.begin()});
    while (data_->pictures.size() > data_->capacity) {
        // The oldest key is read from the list to erase its map entry, so the list node has to go
        // second.
        data_->pictures.erase(data_->recent.back());
        data_->recent.pop_back();
    }
    return key;
}

QImage RowPictureStore::find(qint64 key) const {
    std::lock_guard lock(data_->mutex);
    const auto found = data_->pictures.find(key);
    return found == data_->pictures.end() ? QImage() : found->second.image;
}

// Looks the picture up by its current cache key. Changing a QImage gives it a new key, so a
// picture altered since put is not found and nothing happens.
void RowPictureStore::forget(const QImage& image) {
    if (image.isNull()) return;
    std::lock_guard lock(data_->mutex);
    const auto found = data_->pictures.find(image.cacheKey());
    if (found == data_->pictures.end()) return;
    data_->recent.erase(found->second.place);
    data_->pictures.erase(found);
}

void RowPictureStore::clear() {
    std::lock_guard lock(data_->mutex);
    data_->pictures.clear();
    data_->recent.clear();
    // The number is part of icon and cover addresses, so the same picture put again after a clear
    // gets a new address, and a result QML cached under the old one is not reused.
    ++data_->generation;
}

std::uint64_t RowPictureStore::generation() const {
    std::lock_guard lock(data_->mutex);
    return data_->generation;
}

std::size_t RowPictureStore::size() const {
    std::lock_guard lock(data_->mutex);
    return data_->pictures.size();
}

// Names match exactly. The pointer refers to the static table, so it stays valid and must not be
// deleted.
const RowGlyph* find_row_glyph(std::string_view name) {
    for (const auto& [key, glyph] : row_glyph_table)
        if (key == name) return &glyph;
    return nullptr;
}

// Width and height scale separately, so a size of other proportions than the glyph's box stretches
// it. `outline` and its colour count only for filled glyphs, `stroke` only for the others.
QImage render_row_glyph(const RowGlyph& glyph, QSize size, const QColor& colour, double stroke,
                        const QColor& outline_colour, double outline) {
    return painted_picture(size.expandedTo(QSize(1, 1)), [&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size.width() / glyph.box.width(), size.height() / glyph.box.height());
        const QPainterPath path = parse_row_path(glyph.path);
        // Strokes are given in device pixels; the painter's scale must not widen them.
        auto cosmetic_pen = [](const QColor& c, double width) {
            QPen pen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            pen.setCosmetic(true);
            return pen;
        };
        if (glyph.filled) {
            painter.fillPath(path, colour);
            if (outline > 0) painter.strokePath(path, cosmetic_pen(outline_colour, outline));
        } else {
            painter.strokePath(path, cosmetic_pen(colour, stroke));
        }
    });
}

// Draws a solid rounded rectangle, blurs its alpha and colours the result. The sides are 2 *
// margin + 1 units: radius 8 and blur 4 give a margin of 16 and, at scale 1, a 33 pixel square
// holding a shape 17 wide. The odd unit in the middle is the part a nine-patch stretches.
QImage render_row_shadow(double radius, double blur, const QColor& colour, double scale) {
    scale = std::clamp(scale, 0.5, 4.0);
    const double margin = radius + 2 * blur;
    const int side = static_cast<int>(std::ceil((2 * margin + 1) * scale));
    QImage shape(side, side, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        // The shape stands 2 * blur away from each edge, leaving room for the blur to spread
        // outwards.
        const double inset = 2 * blur;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawRoundedRect(QRectF(inset, inset, 2 * margin + 1 - 2 * inset, 2 * margin + 1 - 2 * inset), radius,
                                radius);
    }
    std::vector<float> alpha(static_cast<std::size_t>(side * side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) alpha[static_cast<std::size_t>(y * side + x)] = qAlpha(shape.pixel(x, y)) / 255.f;
    // The blur runs on device pixels, so its radius is scaled and rounded; one that rounds to 0
    // leaves the edge sharp.
    blur_row_alpha(alpha, side, side, static_cast<int>(std::lround(blur * scale)));
    // Not premultiplied, so the plain colour can be written beside any alpha.
    QImage out(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int a = static_cast<int>(std::lround(alpha[static_cast<std::size_t>(y * side + x)] * colour.alpha()));
            out.setPixel(x, y, qRgba(colour.red(), colour.green(), colour.blue(), std::clamp(a, 0, 255)));
        }
    return out;
}

QImage tint_picture(const QImage& image, const QColor& tint) {
    // Without premultiplication, colour and alpha can be set independently. The first scanLine
    // call detaches the copy, so the source picture, perhaps one held by the store, keeps its
    // pixels.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        // The alphas multiply: a pixel of 128 under a tint of 128 becomes 128 * 128 / 255 = 64.
        for (int x = 0; x < out.width(); ++x)
            line[x] = qRgba(tint.red(), tint.green(), tint.blue(), qAlpha(line[x]) * tint.alpha() / 255);
    }
    return out;
}

QImage render_cover_picture(const QImage& picture, QSize size, double radius) {
    if (picture.isNull() || size.isEmpty()) return {};
    const double w = size.width(), h = size.height();
    // The larger ratio fills both sides. A 200 x 100 picture in a 50 x 50 box gives max(0.25, 0.5)
    // = 0.5, so 100 x 100 source pixels show, cut from (50, 0).
    const double cover = std::max(w / picture.width(), h / picture.height());
    // Only the part that shows is scaled: the source rectangle of the box, centred.
    const QSize shown(std::clamp(static_cast<int>(std::lround(w / cover)), 1, picture.width()),
                      std::clamp(static_cast<int>(std::lround(h / cover)), 1, picture.height()));
    const QRect cut(QPoint((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2), shown);
    const QImage scaled = picture.copy(cut).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return painted_picture(size, [&](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The picture serves as a brush whose origin is the box's corner, so filling the rounded
        // rectangle paints it in place and leaves the corners transparent.
        painter.setBrush(QBrush(scaled));
        // Half the shorter side is the largest radius that fits; a square box then becomes a
        // circle.
        const double r = std::clamp(radius, 0.0, std::min(w, h) / 2);
        painter.drawRoundedRect(QRectF(0, 0, w, h), r, r);
    });
}

RowPictureProvider::RowPictureProvider(std::shared_ptr<RowPictureStore> store)
    : QQuickImageProvider(QQuickImageProvider::Image), store_(std::move(store)) {}

// The first part names the kind and the rest are read by position. An unknown kind, too few parts,
// an unknown glyph or a key no longer in the store leaves the image null.
QImage RowPictureProvider::requestImage(const QString& id, QSize* size, const QSize& requested_size) {
    const QStringList parts = id.split(u'/');
    QImage image;
    const QString kind = parts.value(0);
    if (kind == u"icon" && parts.size() >= 4) {
        // parts[2] is the generation, which is not read here; it only makes the address differ.
        image = store_->find(parts[1].toLongLong());
        const QColor tint = row_colour_from(parts[3]);
        if (!image.isNull() && tint.isValid() && tint.alpha() > 0) image = tint_picture(image, tint);
        if (!image.isNull() && requested_size.isValid() && !requested_size.isEmpty())
            image = image.scaled(requested_size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } else if (kind == u"glyph" && parts.size() >= 4) {
        const RowGlyph* glyph = find_row_glyph(parts[1].toStdString());
        const QSize target = requested_size.isValid() && !requested_size.isEmpty()
                                 ? requested_size
                                 : QSize(16, 16);
        // Addresses from glyph_source end after the stroke; value() then yields empty text, which
        // gives an outline width of 0 and so no outline.
        if (glyph)
            image = render_row_glyph(*glyph, target, row_colour_from(parts[2]), parts[3].toDouble(),
                                     row_colour_from(parts.value(4)), parts.value(5).toDouble());
    } else if (kind == u"path" && parts.size() >= 5) {
        // The URL form of base64 has no '/', so the encoded commands survive the split as one
        // part.
        const QByteArray commands = QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding);
        const QSize target = requested_size.isValid() && !requested_size.isEmpty() ? requested_size : QSize(14, 14);
        image = render_path_icon(std::string_view(commands.constData(), static_cast<std::size_t>(commands.size())),
                                 target, row_colour_from(parts[2]), parts[3].toDouble(), row_colour_from(parts[4]),
                                 parts.size() >= 7 ? QSizeF(parts[5].toDouble(), parts[6].toDouble()) : QSizeF(14, 14),
                                 parts.size() >= 9 ? QPointF(parts[7].toDouble(), parts[8].toDouble()) : QPointF());
    } else if (kind == u"cover" && parts.size() >= 6) {
        // The box comes from the address text, so its sides are bounded before a picture of that
        // size is allocated.
        constexpr int cover_side_limit = 16384;
        const QSize box(std::clamp(parts[3].toInt(), 0, cover_side_limit), std::clamp(parts[4].toInt(), 0, cover_side_limit));
        image = render_cover_picture(store_->find(parts[1].toLongLong()), box, parts[5].toDouble());
    } else if (kind == u"shadow" && parts.size() >= 5) {
        image = render_row_shadow(parts[1].toDouble(), parts[2].toDouble(), row_colour_from(parts[3]),
                                  parts[4].toDouble());
    }
    if (size) *size = image.size();
    return image;
}

RowPictures::RowPictures(QObject* parent) : RowPictures(std::make_shared<RowPictureStore>(), parent) {}

RowPictures::RowPictures(std::shared_ptr<RowPictureStore> store, QObject* parent)
    : QObject(parent), store_(std::move(store)) {}

// The put comes first because its key is part of the address; the store may drop the picture later
// if enough others are put after it.
QString RowPictures::icon_source(const QImage& image, const QColor& tint) const {
    const qint64 key = store_->put(image);
    if (key == 0) return {};
    const QString tint_text = tint.isValid() && tint.alpha() > 0 ? row_colour_text(tint) : QStringLiteral("none");
    return QStringLiteral("image://%1/icon/%2/%3/%4")
        .arg(QLatin1String(row_pictures_provider_name))
        .arg(key)
        .arg(store_->generation())
        .arg(tint_text);
}

QString RowPictures::glyph_source(const QString& name, const QColor& colour, double stroke) const {
    return QStringLiteral("image://%1/glyph/%2/%3/%4")
        .arg(QLatin1String(row_pictures_provider_name), name, row_colour_text(colour))
        .arg(stroke);
}

QString RowPictures::outlined_glyph_source(const QString& name, const QColor& fill, const QColor& outline,
                                           double outline_width) const {
    return QStringLiteral("image://%1/glyph/%2/%3/0/%4/%5")
        .arg(QLatin1String(row_pictures_provider_name), name, row_colour_text(fill), row_colour_text(outline))
        .arg(outline_width);
}

QString RowPictures::path_source(const QString& commands, const QColor& stroke_colour, double stroke,
                                 const QColor& fill) const {
    if (commands.isEmpty()) return {};
    const QByteArray encoded = commands.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("image://%1/path/%2/%3/%4/%5")
        .arg(QLatin1String(row_pictures_provider_name), QLatin1String(encoded), row_colour_text(stroke_colour))
        .arg(stroke)
        .arg(row_colour_text(fill));
}

// Appends the box to the address of path_source, which makes it parts 5 and 6 for the provider.
QString RowPictures::path_box_source(const QString& commands, double view_width, double view_height,
                                     const QColor& stroke_colour, double stroke, const QColor& fill) const {
    const QString source = path_source(commands, stroke_colour, stroke, fill);
    if (source.isEmpty()) return {};
    return source + QStringLiteral("/%1/%2").arg(view_width).arg(view_height);
}

QString RowPictures::dashed_path_box_source(const QString& commands, double view_width, double view_height,
                                            const QColor& stroke_colour, double stroke, double dash,
                                            double gap) const {
    // The transparent fill has alpha 0, which makes render_path_icon skip filling.
    const QString source = path_box_source(commands, view_width, view_height, stroke_colour, stroke, Qt::transparent);
    if (source.isEmpty()) return {};
    return source + QStringLiteral("/%1/%2").arg(dash).arg(gap);
}

QString RowPictures::shadow_source(double radius, double blur, const QColor& colour) const {
    return QStringLiteral("image://%1/shadow/%2/%3/%4/1")
        .arg(QLatin1String(row_pictures_provider_name))
        .arg(radius)
        .arg(blur)
        .arg(row_colour_text(colour));
}

// The box is rounded and checked before the put, so an empty one does not take a place in the
// store.
QString RowPictures::cover_source(const QImage& image, double width, double height, double radius) const {
    const int w = static_cast<int>(std::lround(width)), h = static_cast<int>(std::lround(height));
    if (w <= 0 || h <= 0) return {};
    const qint64 key = store_->put(image);
    if (key == 0) return {};
    return QStringLiteral("image://%1/cover/%2/%3/%4/%5/%6")
        .arg(QLatin1String(row_pictures_provider_name))
        .arg(key)
        .arg(store_->generation())
        .arg(w)
        .arg(h)
        .arg(std::max(radius, 0.0));
}

int RowPictures::rename_selection_end(const QString& text, int byte_offset) const {
    return utf16_position_for_byte(text, byte_offset);
}

// At scale 1.5 the result is 1 / 1.5, one device pixel; at 2.5 it is 2 / 2.5 = 0.8, two device
// pixels. Zero, negative and NaN scales count as 1.
double RowPictures::hairline(double scale) const {
    if (!(scale > 0)) scale = 1;
    return std::max(1.0, std::floor(scale)) / scale;
}

RowPictures& row_pictures() {
    // Created on first use and never deleted, so it is still there for whatever runs late at exit.
    static RowPictures* instance = new RowPictures();
    return *instance;
}

void install_row_pictures(QQmlEngine& engine) {
    // A second call for the same engine stops here, keeping the provider it has. The engine owns
    // the provider; the store is shared with it.
    if (engine.imageProvider(QLatin1String(row_pictures_provider_name))) return;
    engine.addImageProvider(QLatin1String(row_pictures_provider_name), new RowPictureProvider(row_pictures().store()));
}

}  // namespace kvn
