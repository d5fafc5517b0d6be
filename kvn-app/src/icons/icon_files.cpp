#include "icons/icon_files.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "icons/icon_loader.h"
#include "io/whole_file.h"
#include "log/log.h"

namespace kvn {

namespace {

constexpr std::size_t icon_files_most_bytes = 64 * 1024 * 1024;
constexpr int icon_files_decode_limit_mib = 192;
constexpr std::uint64_t icon_files_saturated = std::numeric_limits<std::uint64_t>::max() / 4;

std::uint64_t icon_files_add(std::uint64_t a, std::uint64_t b) { return std::min(a + std::min(b, icon_files_saturated), icon_files_saturated); }

std::string icon_files_extension(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    if (name.empty() || name == "..") return {};
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

bool icon_files_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

bool icon_files_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Calls `visit` with the name of every general entity reference ("&name;") in `text`.
template <class Visit>
void icon_files_references(std::string_view text, Visit&& visit) {
    for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
        std::size_t end = at + 1;
        while (end < text.size() && icon_files_name_char(text[end])) ++end;
        if (end > at + 1 && end < text.size() && text[end] == ';') visit(text.substr(at + 1, end - at - 1));
    }
}

class EntitySizes {
public:
    explicit EntitySizes(std::map<std::string, std::string, std::less<>> values) : values_(std::move(values)) {}

    // The expanded length of an entity; saturated for one that refers to itself.
    std::optional<std::uint64_t> growth(std::string_view name) {
        const auto value = values_.find(name);
        if (value == values_.end()) return std::nullopt;
        if (const auto known = sizes_.find(value->first); known != sizes_.end()) return known->second;
        if (!visiting_.insert(value->first).second) return icon_files_saturated;
        std::uint64_t size = value->second.size();
        icon_files_references(value->second, [&](std::string_view inner) {
            if (const auto grown = growth(inner)) size = icon_files_add(size, *grown);
        });
        visiting_.erase(value->first);
        sizes_[value->first] = size;
        return size;
    }

private:
    std::map<std::string, std::string, std::less<>> values_;
    std::map<std::string, std::uint64_t> sizes_;
    std::set<std::string> visiting_;
};

std::uint32_t icon_files_u32_le(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint32_t icon_files_u32_be(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]};
}
std::uint16_t icon_files_u16_le(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

QImage icon_files_fit(QImage image, std::uint32_t edge) {
    if (image.isNull()) return image;
    if (edge > 0 && (static_cast<std::uint32_t>(image.width()) > edge || static_cast<std::uint32_t>(image.height()) > edge)) {
        const QSize fitted = image.size().scaled(static_cast<int>(edge), static_cast<int>(edge), Qt::KeepAspectRatio);
        image = image.scaled(fitted.expandedTo({1, 1}), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Lets one decode run while the loader lives; an icon file's reading has happened before.
class IconFilesTurn {
public:
    explicit IconFilesTurn(IconDecodeGate* gate) : gate_(gate), open_(gate == nullptr || gate->enter()) {}
    ~IconFilesTurn() {
        if (gate_ != nullptr && open_) gate_->leave();
    }
    IconFilesTurn(const IconFilesTurn&) = delete;
    IconFilesTurn& operator=(const IconFilesTurn&) = delete;
    bool open() const { return open_; }

private:
    IconDecodeGate* gate_;
    bool open_;
};

QImage icon_files_draw_svg(const QByteArray& data, std::uint32_t edge) {
    QSvgRenderer renderer(data);
    if (!renderer.isValid() || edge == 0) return {};
    const int side = static_cast<int>(std::min<std::uint32_t>(edge, 4096));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

}  // namespace

bool is_svg_path(const std::filesystem::path& path) {
    const std::string extension = icon_files_extension(path);
    return extension == "svg" || extension == "svgz";
}

std::uint64_t svg_entity_expansion_size(std::string_view data) {
    const std::size_t doctype = data.find("<!DOCTYPE");
    if (doctype == std::string_view::npos) return data.size();
    const std::size_t open = data.find_first_of("[>", doctype);
    if (open == std::string_view::npos || data[open] != '[') return data.size();
    // The subset ends at the first "]" followed by ">" (spaces between).
    std::size_t close = open;
    for (close = data.find(']', open); close != std::string_view::npos; close = data.find(']', close + 1)) {
        std::size_t after = close + 1;
        while (after < data.size() && icon_files_space(data[after])) ++after;
        if (after < data.size() && data[after] == '>') break;
    }
    if (close == std::string_view::npos) close = data.size();
    const std::string_view subset = data.substr(open + 1, close - open - 1);

    std::map<std::string, std::string, std::less<>> values;
    for (std::size_t at = subset.find("<!ENTITY"); at != std::string_view::npos; at = subset.find("<!ENTITY", at + 1)) {
        std::size_t p = at + 8;
        while (p < subset.size() && icon_files_space(subset[p])) ++p;
        if (p < subset.size() && subset[p] == '%') continue;  // parameter entities expand inside the subset only
        const std::size_t name_start = p;
        while (p < subset.size() && icon_files_name_char(subset[p])) ++p;
        const std::string name(subset.substr(name_start, p - name_start));
        while (p < subset.size() && icon_files_space(subset[p])) ++p;
        if (name.empty() || p >= subset.size() || (subset[p] != '"' && subset[p] != '\'')) continue;
        const std::size_t end = subset.find(subset[p], p + 1);
        if (end == std::string_view::npos) break;
        values.try_emplace(name, subset.substr(p + 1, end - p - 1));  // the first declaration binds
    }
    EntitySizes sizes(std::move(values));
    std::uint64_t total = data.size();
    const std::string_view body = close < data.size() ? data.substr(close) : std::string_view();
    icon_files_references(body, [&](std::string_view name) {
        if (const auto grown = sizes.growth(name)) total = icon_files_add(total, *grown);
    });
    return total;
}

IconAnswer load_svg_icon(const std::filesystem::path& path, std::uint32_t edge, std::string& error,
                         IconDecodeGate* gate) {
    auto bytes = read_whole_file(path, WholeFileRead{.max_bytes = svg_icon_read_bytes, .log_refusal = false});
    if (!bytes) {
        error = bytes.error().message;
        return {};
    }
    const std::string& data = *bytes;
    if (data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0x1F && static_cast<unsigned char>(data[1]) == 0x8B) {
        error = "komprimiertes SVG";
        return {};
    }
    if (svg_entity_expansion_size(data) > svg_icon_expanded_bytes) {
        error = "SVG zu groß";
        return {};
    }
    if (data.size() >= 5 && data.size() <= svg_ui_most_bytes && data.find("<text") != std::string::npos) {
        IconAnswer answer;
        answer.svg_on_ui = path;
        return answer;
    }
    const IconFilesTurn turn(gate);
    if (!turn.open()) return {};
    QImage image = icon_files_draw_svg(QByteArray(data.data(), static_cast<qsizetype>(data.size())), edge);
    if (image.isNull()) error = "SVG nicht lesbar";
    return image;
}

QImage render_svg_file(const std::filesystem::path& path, std::uint32_t edge, std::size_t most_bytes) {
    auto bytes = read_whole_file(path, WholeFileRead{.max_bytes = most_bytes, .log_refusal = false});
    if (!bytes) return {};
    if (svg_entity_expansion_size(*bytes) > svg_icon_expanded_bytes) return {};
    return icon_files_draw_svg(QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())), edge);
}

std::optional<QSize> read_image_header_size(QIODevice& file, qint64 offset) {
    std::array<unsigned char, 24> h{};
    if (offset < 0 || !file.seek(offset)) return std::nullopt;
    if (file.read(reinterpret_cast<char*>(h.data()), 24) != 24) return std::nullopt;
    static constexpr std::array<unsigned char, 8> png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const auto as_int = [](std::uint64_t v) { return static_cast<int>(std::min<std::uint64_t>(v, std::numeric_limits<int>::max())); };
    if (std::equal(png.begin(), png.end(), h.begin()) && std::equal(h.begin() + 12, h.begin() + 16, "IHDR"))
        return QSize(as_int(icon_files_u32_be(&h[16])), as_int(icon_files_u32_be(&h[20])));
    const std::uint32_t header = icon_files_u32_le(&h[0]);
    if (header == 12) return QSize(icon_files_u16_le(&h[4]), icon_files_u16_le(&h[6]) / 2);
    if (header >= 16) {
        const auto height = static_cast<std::int32_t>(icon_files_u32_le(&h[8]));
        const std::uint64_t magnitude = height < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(height)) : static_cast<std::uint64_t>(height);
        return QSize(as_int(icon_files_u32_le(&h[4])), as_int(magnitude / 2));
    }
    return std::nullopt;
}

std::optional<int> ico_image_for_edge(QIODevice& file, std::uint32_t edge) {
    std::array<unsigned char, 6> head{};
    if (!file.seek(0) || file.read(reinterpret_cast<char*>(head.data()), 6) != 6) return std::nullopt;
    if (icon_files_u16_le(&head[0]) != 0 || icon_files_u16_le(&head[2]) != 1) return std::nullopt;
    const int count = std::min<int>(icon_files_u16_le(&head[4]), 512);
    std::optional<int> fitting, largest;
    qint64 fitting_side = 0, largest_side = 0;
    for (int i = 0; i < count; ++i) {
        std::array<unsigned char, 16> entry{};
        if (!file.seek(6 + 16 * qint64{i}) || file.read(reinterpret_cast<char*>(entry.data()), 16) != 16) break;
        const auto size = read_image_header_size(file, icon_files_u32_le(&entry[12]));
        if (!size) continue;
        const qint64 side = std::max(size->width(), size->height());
        if (side >= qint64{edge} && (!fitting || side < fitting_side)) {
            fitting = i;
            fitting_side = side;
        }
        if (!largest || side > largest_side) {
            largest = i;
            largest_side = side;
        }
    }
    return fitting ? fitting : largest;
}

IconAnswer load_custom_icon(const std::filesystem::path& path, std::uint32_t edge, std::string& error,
                            IconDecodeGate* gate) {
    std::error_code unknown;
    const auto size = std::filesystem::file_size(path, unknown);
    if (!unknown && size > (is_svg_path(path) ? svg_icon_read_bytes : icon_files_most_bytes)) {
        log_line("Eigenes Symbol zu groß, das des Eintrags bleibt: {}", path.string());
        error = "zu groß";
        return {};
    }
    if (icon_files_extension(path) == "ico") {
        if (auto bytes = read_whole_file(path, WholeFileRead{.max_bytes = icon_files_most_bytes, .log_refusal = false})) {
            QBuffer buffer;
            buffer.setData(bytes->data(), static_cast<qsizetype>(bytes->size()));
            buffer.open(QIODevice::ReadOnly);
            if (const auto index = ico_image_for_edge(buffer, edge)) {
                const IconFilesTurn turn(gate);
                if (!turn.open()) return {};
                buffer.seek(0);
                QImageReader reader(&buffer, "ico");
                reader.setAllocationLimit(icon_files_decode_limit_mib);
                if (*index == 0 || reader.jumpToImage(*index)) {
                    QImage image = icon_files_fit(reader.read(), edge);
                    if (!image.isNull()) return image;
                }
            }
        }
        // An ICO file its directory does not describe may still be a picture of another kind.
    }
    return load_icon_file(path, edge, error, gate);
}

IconAnswer load_icon_file(const std::filesystem::path& path, std::uint32_t edge, std::string& error,
                          IconDecodeGate* gate) {
    if (is_svg_path(path)) return load_svg_icon(path, edge, error, gate);
    return decode_icon_file(path, edge, error, gate);
}

QImage square_icon_64(const QImage& picture) {
    QImage square(64, 64, QImage::Format_RGBA8888);
    square.fill(Qt::transparent);
    const QImage source = picture.convertToFormat(QImage::Format_RGBA8888);
    const int w = source.width();
    const int h = source.height();
    if (source.isNull() || w <= 0 || h <= 0) return square;
    const double s = 64.0 / std::max(w, h);
    const int dw = std::clamp(static_cast<int>(std::lround(w * s)), 1, 64);
    const int dh = std::clamp(static_cast<int>(std::lround(h * s)), 1, 64);
    const int ox = (64 - dw) / 2;
    const int oy = (64 - dh) / 2;
    const auto span = [s](int at, int limit) {
        int first = std::clamp(static_cast<int>(std::floor(at / s)), 0, limit - 1);
        int last = std::clamp(static_cast<int>(std::ceil((at + 1) / s)), first + 1, limit);
        return std::pair{first, last};
    };
    for (int y = 0; y < dh; ++y) {
        const auto [y0, y1] = span(y, h);
        auto* out = square.scanLine(oy + y) + 4 * ox;
        for (int x = 0; x < dw; ++x) {
            const auto [x0, x1] = span(x, w);
            std::uint64_t alpha = 0, count = 0;
            std::array<std::uint64_t, 3> colour{};
            for (int sy = y0; sy < y1; ++sy) {
                const auto* in = source.constScanLine(sy);
                for (int sx = x0; sx < x1; ++sx) {
                    const auto* p = in + 4 * sx;
                    for (int c = 0; c < 3; ++c) colour[c] += std::uint64_t{p[c]} * p[3];
                    alpha += p[3];
                    ++count;
                }
            }
            if (alpha == 0) continue;
            for (int c = 0; c < 3; ++c) out[4 * x + c] = static_cast<uchar>(colour[c] / alpha);
            out[4 * x + 3] = static_cast<uchar>(alpha / count);
        }
    }
    return square;
}

}  // namespace kvn
