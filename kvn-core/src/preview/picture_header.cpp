/*
 * Finds a picture's pixel size by matching the first 30 bytes of an open file against known
 * signatures and, where the size lies deeper, following that format's own structure through the
 * descriptor. The fixed-offset formats are answered from those first bytes, while JPEG, ICO, TIFF
 * and GIF seek to absolute offsets and read on, so the file position moves. A GIF's frame search
 * goes through a buffered reader, as it advances a few bytes at a time. SVG takes a separate path
 * over text in memory: the root tag's attributes are collected first, then width and height are
 * tried before the viewBox.
 */
#include "preview/picture_header.h"

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "text/utf8.h"

namespace kvn {

namespace {

constexpr std::uint32_t largest_side = std::numeric_limits<std::uint32_t>::max();
constexpr PictureSize endless_walk{largest_side, largest_side};
constexpr unsigned char sniff_png_signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// These build numbers from single bytes, so neither alignment nor the host's byte order matters.
// The bytes 34 12 give 0x1234 from sniff_le16 and 0x3412 from sniff_be16. The caller must have
// checked that enough bytes are there.
std::uint32_t sniff_u8(const unsigned char* p) { return p[0]; }
std::uint32_t sniff_le16(const unsigned char* p) { return p[0] | (std::uint32_t{p[1]} << 8); }
std::uint32_t sniff_be16(const unsigned char* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }
std::uint32_t sniff_le24(const unsigned char* p) { return sniff_le16(p) | (std::uint32_t{p[2]} << 16); }
std::uint32_t sniff_le32(const unsigned char* p) { return sniff_le16(p) | (sniff_le16(p + 2) << 16); }
std::uint32_t sniff_be32(const unsigned char* p) { return (sniff_be16(p) << 16) | sniff_be16(p + 2); }

// |h| of a signed 32-bit height, taken in 64 bits: the smallest value has no positive
// counterpart in 32.
std::uint32_t abs_height(std::uint32_t raw) {
    // A bitmap stored top row first has a negative height: 0xFFFFFFF0 reads as -16 and gives 16,
    // and 0x80000000 gives 2147483648.
    const auto value = static_cast<std::int64_t>(static_cast<std::int32_t>(raw));
    return static_cast<std::uint32_t>(value < 0 ? -value : value);
}

// Up to `n` bytes from the current position; -1 on a read error.
long sniff_read(int fd, unsigned char* out, std::size_t n) {
    std::size_t got = 0;
    // One read may deliver less than asked, so the loop goes on until the buffer is full or the
    // file ends. A result below `n` therefore means end of file.
    while (got < n) {
        const ssize_t r = ::read(fd, out + got, n - got);
        if (r < 0) {
            // A signal that interrupts the read is no failure; the same read is tried again.
            if (errno == EINTR) continue;
            return -1;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<long>(got);
}

// All or nothing: true only when the full `n` bytes were read. The position is then just behind
// them, which the JPEG and TIFF code use to read on without another seek.
bool sniff_read_at(int fd, std::uint64_t offset, unsigned char* out, std::size_t n) {
    // A larger offset would turn negative in the cast to off_t.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
    // Seeking past the end of the file succeeds; it is the short read after it that reports the
    // bad offset.
    if (::lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
    return sniff_read(fd, out, n) == static_cast<long>(n);
}

bool sniff_is_png(const unsigned char* p, std::size_t n) {
    // The IHDR type follows the 8-byte signature and a 4-byte chunk length. Asking for 24 bytes
    // lets callers read the width at 16 and the height at 20 without a check of their own.
    return n >= 24 && std::memcmp(p, sniff_png_signature, 8) == 0 && std::memcmp(p + 12, "IHDR", 4) == 0;
}

std::optional<PictureSize> jpeg_picture_size(int fd) {
    // The first marker comes right after the two bytes FF D8 that the caller has already matched.
    std::uint64_t offset = 2;
    for (std::uint32_t step = 0; step < picture_walk_step_limit; ++step) {
        unsigned char seg[4];
        if (!sniff_read_at(fd, offset, seg, sizeof seg) || seg[0] != 0xFF) return std::nullopt;
        const unsigned m = seg[1];
        const std::uint32_t length = sniff_be16(seg + 2);
        // These markers stand alone, with no length field, so just their two bytes are passed
        // over.
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            offset += 2;
        } else if (m == 0xFF) {
            // An FF may be repeated as fill before a marker; moving by one byte lets the second FF
            // start the next try.
            offset += 1;
        } else if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            unsigned char frame[5];
            if (sniff_read(fd, frame, sizeof frame) != static_cast<long>(sizeof frame)) return std::nullopt;
            // The frame holds one byte of sample precision, then the height, then the width, so
            // the two are swapped here.
            return PictureSize{sniff_be16(frame + 3), sniff_be16(frame + 1)};
        } else if ((m >= 0x02 && m <= 0xCF) || (m >= 0xDB && m <= 0xFE)) {
            // The stored length counts its own two bytes but not the marker. A segment at offset 2
            // with length 16 is followed by the next marker at 20.
            offset += length + 2;
        } else {
            return std::nullopt;  // 00, SOI, EOI or a scan before any frame header
        }
    }
    return endless_walk;
}

std::optional<PictureSize> bmp_dib_size(const unsigned char* p, std::size_t n) {
    if (n < 4) return std::nullopt;
    const std::uint32_t header = sniff_le32(p);
    // The 12-byte header has 16-bit sides; the longer ones have 32-bit sides and a height that may
    // be negative.
    if (header == 12 && n >= 8) return PictureSize{sniff_le16(p + 4), sniff_le16(p + 6)};
    if (header >= 16 && n >= 12) return PictureSize{sniff_le32(p + 4), abs_height(sniff_le32(p + 8))};
    return std::nullopt;
}

// An icon entry points at either a whole PNG or a bare bitmap header without the 14-byte file
// header. The sides come from that data, not from the directory entry.
std::optional<PictureSize> read_image_header_size(int fd, const unsigned char* entry) {
    unsigned char head[24];
    if (!sniff_read_at(fd, sniff_le32(entry + 12), head, sizeof head)) return std::nullopt;
    if (sniff_is_png(head, sizeof head)) return PictureSize{sniff_be32(head + 16), sniff_be32(head + 20)};
    const std::uint32_t header = sniff_le32(head);
    // The stored height covers the picture and its mask.
    if (header == 12) return PictureSize{sniff_le16(head + 4), sniff_le16(head + 6) / 2};
    if (header >= 16) return PictureSize{sniff_le32(head + 4), abs_height(sniff_le32(head + 8)) / 2};
    return std::nullopt;
}

std::optional<PictureSize> ico_picture_size(int fd, std::uint32_t count) {
    if (count == 0) return std::nullopt;
    // Room for 64 entries of 16 bytes; the caller must cap `count` at 64.
    unsigned char directory[16 * 64];
    if (!sniff_read_at(fd, 6, directory, 16 * count)) return std::nullopt;
    std::optional<PictureSize> best;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto size = read_image_header_size(fd, directory + 16 * i);
        // An entry with an unreadable or unknown header is passed over, so it does not hide the
        // sizes of the others.
        if (!size) continue;
        if (!best) best = PictureSize{};
        // Each side is maximised on its own: entries of 16 × 32 and 32 × 16 give 32 × 32, a bound
        // that covers each of them.
        best->width = std::max(best->width, size->width);
        best->height = std::max(best->height, size->height);
    }
    return best;
}

// Forward reads through a small buffer, for the GIF block walk.
class SniffReader {
public:
    explicit SniffReader(int fd) : fd_(fd) {}

    bool byte(unsigned char& out) {
        if (pos_ == end_ && !refill()) return false;
        out = buffer_[pos_++];
        return true;
    }
    bool bytes(unsigned char* out, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            if (!byte(out[i])) return false;
        }
        return true;
    }
    // Skipping reads through the buffer instead of seeking, so a range that runs past the end of
    // the file is noticed and gives false.
    bool skip(std::size_t n) {
        while (n > 0) {
            if (pos_ == end_ && !refill()) return false;
            const std::size_t take = std::min(n, end_ - pos_);
            pos_ += take;
            n -= take;
        }
        return true;
    }

private:
    // Called only when the buffer is used up. End of file and a read error both give false and
    // leave pos_ equal to end_.
    bool refill() {
        const long got = sniff_read(fd_, buffer_, sizeof buffer_);
        if (got <= 0) return false;
        pos_ = 0;
        end_ = static_cast<std::size_t>(got);
        return true;
    }

    // Borrowed, never closed here. Its position runs ahead of the reader's, since whole buffers
    // are fetched.
    int fd_;
    unsigned char buffer_[8192];
    // The unread bytes are those from pos_ up to end_; both start at 0, so the first access fills
    // the buffer.
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
};

// Every block and every extension sub-block is a step, so a hostile extension cannot make
// the walk read the whole file.
std::optional<PictureSize> gif_frame_size(SniffReader& reader) {
    std::uint32_t steps = 0;
    while (true) {
        if (++steps > picture_walk_step_limit) return endless_walk;
        unsigned char block = 0;
        if (!reader.byte(block)) return std::nullopt;
        // An image descriptor: left and top take the first four bytes, then come width and height.
        if (block == 0x2C) {
            unsigned char descriptor[8];
            if (!reader.bytes(descriptor, sizeof descriptor)) return std::nullopt;
            return PictureSize{sniff_le16(descriptor + 4), sniff_le16(descriptor + 6)};
        }
        // Only extensions may precede the first frame here; anything else, the trailer included,
        // ends the search without a size.
        if (block != 0x21) return std::nullopt;
        // The extension's label byte has no bearing on the size. Length-prefixed sub-blocks follow
        // until one of length 0.
        if (!reader.skip(1)) return std::nullopt;
        while (true) {
            unsigned char size = 0;
            if (!reader.byte(size)) return std::nullopt;
            if (size == 0) break;
            if (++steps > picture_walk_step_limit) return endless_walk;
            if (!reader.skip(size)) return std::nullopt;
        }
    }
}

std::optional<PictureSize> tiff_picture_size(int fd, bool little, std::uint32_t offset) {
    const auto u16 = [little](const unsigned char* p) { return little ? sniff_le16(p) : sniff_be16(p); };
    const auto u32 = [little](const unsigned char* p) { return little ? sniff_le32(p) : sniff_be32(p); };
    unsigned char count_bytes[2];
    if (!sniff_read_at(fd, offset, count_bytes, sizeof count_bytes)) return std::nullopt;
    const std::uint32_t count = u16(count_bytes);
    // The count has 16 bits, so this is at most 65535 × 12 = 786420 bytes.
    std::vector<unsigned char> entries(std::size_t{12} * count);
    const long got = sniff_read(fd, entries.data(), entries.size());
    if (got < 0) return std::nullopt;
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;
    // A directory cut off by the end of the file is still used as far as its complete 12-byte
    // entries go.
    for (std::size_t at = 0; at + 12 <= static_cast<std::size_t>(got); at += 12) {
        const unsigned char* entry = entries.data() + at;
        const std::uint32_t tag = u16(entry);
        const std::uint32_t type = u16(entry + 2);
        std::uint32_t value = 0;
        if (type == 3) {
            // A 16-bit value sits in the first two bytes of the 4-byte value field in either byte
            // order, hence the same position as for 32 bits.
            value = u16(entry + 8);
        } else if (type == 4) {
            value = u32(entry + 8);
        } else {
            continue;
        }
        // Tags 256 and 257 are ImageWidth and ImageLength. When a tag is repeated, the largest
        // value counts.
        if (tag == 256) width = std::max(width.value_or(0), value);
        if (tag == 257) height = std::max(height.value_or(0), value);
    }
    if (!width || !height) return std::nullopt;
    return PictureSize{*width, *height};
}

}  // namespace

std::optional<PictureSize> picture_header_size(int fd) {
    unsigned char head[30];
    const long got = sniff_read(fd, head, sizeof head);
    if (got < 2) return std::nullopt;
    const auto b = static_cast<std::size_t>(got);
    const auto starts = [&](const char* bytes, std::size_t n) {
        return b >= n && std::memcmp(head, bytes, n) == 0;
    };

    if (head[0] == 0xFF && head[1] == 0xD8) return jpeg_picture_size(fd);
    if (head[0] == 0xFF && b < 6) return std::nullopt;
    // The cap of 64 matches the directory buffer in ico_picture_size; further entries are ignored.
    if (b >= 6 && starts("\0\0\1\0", 4)) return ico_picture_size(fd, std::min<std::uint32_t>(sniff_le16(head + 4), 64));

    const bool tiff_le = starts("II\x2A\0", 4);
    const bool tiff_be = starts("MM\0\x2A", 4);
    if (b >= 8 && (tiff_le || tiff_be)) {
        return tiff_picture_size(fd, tiff_le, tiff_le ? sniff_le32(head + 4) : sniff_be32(head + 4));
    }
    // The GIF branch reads up to byte 10, so it relies on this check.
    if (b < 11) return std::nullopt;

    if (starts("BM", 2)) {
        if (b < 14) return std::nullopt;
        return bmp_dib_size(head + 14, b - 14);
    }
    if (starts("GIF", 3)) {
        const std::uint32_t screen_width = sniff_le16(head + 6);
        const std::uint32_t screen_height = sniff_le16(head + 8);
        const std::uint32_t packed = sniff_u8(head + 10);
        // A set top bit means a colour table of 2 to 256 three-byte colours follows the 13-byte
        // header. With low bits of 0 the frames start at 13 + 3 × 2 = 19, with 7 at 13 + 3 × 256 =
        // 781.
        const off_t frames_at = (packed & 0x80) ? 13 + 3 * (off_t{2} << (packed & 7)) : 13;
        if (::lseek(fd, frames_at, SEEK_SET) < 0) return std::nullopt;
        SniffReader reader(fd);
        const auto frame = gif_frame_size(reader);
        PictureSize size{screen_width, screen_height};
        // A frame may reach beyond the screen size, so the larger side counts. The largest size
        // from an overlong walk passes both tests and is thus reported; without a frame the screen
        // size stands.
        if (frame && frame->width >= screen_width) size.width = frame->width;
        if (frame && frame->height >= screen_height) size.height = frame->height;
        return size;
    }
    if (b >= 16 && starts("RIFF", 4) && std::memcmp(head + 8, "WEBPVP8X", 8) == 0) {
        if (b < 30) return std::nullopt;
        // The extended header stores each side less one in 24 bits, so a stored 0 means 1.
        return PictureSize{1 + sniff_le24(head + 24), 1 + sniff_le24(head + 27)};
    }
    if (sniff_is_png(head, b)) return PictureSize{sniff_be32(head + 16), sniff_be32(head + 20)};
    return std::nullopt;
}

namespace {

bool svg_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The number at the start of `text`; `text` moves past it.
std::optional<double> svg_number(std::string_view& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", which are no usable lengths. On failure `text`
    // stays where it was.
    if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

// A length in CSS pixels; relative units (%, em, ex) give none, as they need a viewport.
std::optional<double> svg_length(std::string_view text) {
    text = trim_ascii_space(text);
    const auto number = svg_number(text);
    if (!number) return std::nullopt;
    static constexpr std::pair<std::string_view, double> units[] = {
        {"", 1}, {"px", 1}, {"pt", 96.0 / 72}, {"pc", 16}, {"in", 96}, {"cm", 96 / 2.54}, {"mm", 96 / 25.4}};
    // The rest must equal a unit exactly: "72pt" gives 72 × 96 / 72 = 96, while "2em" and "1 px"
    // give none.
    for (const auto& [unit, factor] : units)
        if (text == unit) return *number * factor;
    return std::nullopt;
}

std::optional<PictureSize> svg_whole_size(double width, double height) {
    constexpr double most = std::numeric_limits<std::uint32_t>::max();
    const double w = std::round(width);
    const double h = std::round(height);
    // Checked before the casts, as converting a double outside the target's range is undefined. A
    // side of 0.5 rounds to 1 and passes, 0.4 rounds to 0 and is refused.
    if (!(w >= 1 && h >= 1 && w <= most && h <= most)) return std::nullopt;
    return PictureSize{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
}

// The attributes of the root element's start tag, or none when there is no <svg> tag.
std::optional<std::vector<std::pair<std::string_view, std::string_view>>> svg_root_attributes(std::string_view svg) {
    std::size_t at = 0;
    for (;;) {
        at = svg.find('<', at);
        if (at == std::string_view::npos) return std::nullopt;
        // Comments are passed over whole, so an <svg> tag written inside one is not taken for the
        // root.
        if (svg.substr(at).starts_with("<!--")) {
            at = svg.find("-->", at + 4);
            if (at == std::string_view::npos) return std::nullopt;
            continue;
        }
        ++at;
        if (!svg.substr(at).starts_with("svg")) continue;
        at += 3;
        // The name must end here, otherwise an element such as <svgfoo> would match.
        if (at < svg.size() && (svg_space(svg[at]) || svg[at] == '>' || svg[at] == '/')) break;
    }
    std::vector<std::pair<std::string_view, std::string_view>> attributes;
    while (at < svg.size()) {
        while (at < svg.size() && svg_space(svg[at])) ++at;
        if (at >= svg.size() || svg[at] == '>' || svg[at] == '/') break;
        const std::size_t name_start = at;
        while (at < svg.size() && !svg_space(svg[at]) && svg[at] != '=' && svg[at] != '>') ++at;
        const std::string_view name = svg.substr(name_start, at - name_start);
        while (at < svg.size() && svg_space(svg[at])) ++at;
        // An attribute without a value is dropped and the scan goes on with the next name.
        if (at >= svg.size() || svg[at] != '=') continue;
        ++at;
        while (at < svg.size() && svg_space(svg[at])) ++at;
        if (at >= svg.size() || (svg[at] != '"' && svg[at] != '\'')) break;
        const char quote = svg[at++];
        const std::size_t end = svg.find(quote, at);
        if (end == std::string_view::npos) break;
        // Both parts are views into `svg` and live no longer than its text.
        attributes.emplace_back(name, svg.substr(at, end - at));
        at = end + 1;
    }
    return attributes;
}

}  // namespace

std::optional<PictureSize> svg_picture_size(std::string_view svg) {
    const auto attributes = svg_root_attributes(svg);
    if (!attributes) return std::nullopt;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<std::string_view> view_box;
    for (const auto& [name, value] : *attributes) {
        // The last of repeated attributes wins, even when its length cannot be used and clears an
        // earlier one.
        if (name == "width") width = svg_length(value);
        else if (name == "height") height = svg_length(value);
        else if (name == "viewBox") view_box = value;
    }
    // Both sides are needed: width="100%" with height="50" falls through to the viewBox.
    if (width && height) {
        if (auto size = svg_whole_size(*width, *height)) return size;
    }
    if (!view_box) return std::nullopt;
    std::string_view text = *view_box;
    double numbers[4] = {};
    for (double& number : numbers) {
        while (!text.empty() && (svg_space(text.front()) || text.front() == ',')) text.remove_prefix(1);
        const auto read = svg_number(text);
        if (!read) return std::nullopt;
        number = *read;
    }
    // The first two viewBox numbers are its origin, so "0 0 16.4 15.6" gives 16 × 16.
    return svg_whole_size(numbers[2], numbers[3]);
}

}  // namespace kvn
