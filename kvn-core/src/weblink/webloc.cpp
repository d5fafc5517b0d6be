/*
 * Pulls one web address out of the bytes of a link file and returns none as soon as a check fails.
 * The first eight bytes decide between two parsers. The binary one checks the trailer, the offset
 * table and the references of the top dictionary before it reads a key. The XML one drives a
 * forward-only reader whose calls share one position, so declaration, doctype and tags have to be
 * read in document order. Both refuse a second "URL" key in the top dictionary, and both let
 * accept_web_url decide last.
 */
#include "weblink/webloc.h"

#include <cstdint>
#include <vector>

#include "text/utf8.h"
#include "weblink/web_url.h"

namespace kvn {

namespace {

// Bounds the recursion between skip_value and dict_url, so that deeply nested arrays and
// dictionaries end in a refusal and not in an exhausted stack.
constexpr int plist_max_depth = 32;

// Reads `size` bytes as a big-endian number: 0x01 0x02 gives 1 * 256 + 2 = 258. The caller
// guarantees that at + size lies within the data and that size is at most 8, since further bytes
// would push the first ones out of the 64 bits.
std::uint64_t plist_be(std::string_view data, std::size_t at, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value = (value << 8) | static_cast<unsigned char>(data[at + i]);
    return value;
}

// UTF-16 big-endian units to UTF-8; none for unpaired surrogates.
std::optional<std::string> plist_utf16be(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t unit = static_cast<char32_t>(plist_be(bytes, i, 2));
        // A low surrogate is valid only as the second half of a pair, and the code below consumes
        // it there; one met here stands alone.
        if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 3 >= bytes.size()) return std::nullopt;
            const auto low = static_cast<char32_t>(plist_be(bytes, i + 2, 2));
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            // Each half of the pair carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            // The loop adds two more, so the pair advances by four bytes in all.
            i += 2;
        }
        append_utf8(out, unit);
    }
    return out;
}

// A view of the file plus its decoded offset table. The methods check object bounds against
// `table`, but they rely on plist_binary_url having checked `table` and the offsets first. The
// struct owns no file bytes, so the caller's buffer must outlive it.
struct BinaryPlist {
    std::string_view data;
    // Position of each object, indexed by object number. Every entry is at least 8, past the
    // header, and below `table`.
    std::vector<std::uint64_t> offsets;
    std::size_t ref_size = 0;
    // Where the offset table begins, which is also the end of the object area. No object may reach
    // beyond it.
    std::uint64_t table = 0;

    // Marker kind and length of the object at `at`, and where its data starts.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> head(std::uint64_t at, std::uint64_t& start) const {
        if (at >= table) return std::nullopt;
        const auto marker = static_cast<unsigned char>(data[at]);
        std::uint64_t length = marker & 0x0F;
        start = at + 1;
        // A low nibble of 15 means that the length follows as an integer object. The bytes 5F 10
        // 14 give kind 5 and length 20, with the data starting at at + 3.
        if (length == 0x0F) {
            if (start >= table) return std::nullopt;
            const auto int_marker = static_cast<unsigned char>(data[start]);
            if (int_marker < 0x10 || int_marker > 0x13) return std::nullopt;
            // The low two bits are the exponent of the byte count: 0x10 stands for 1 byte, 0x11
            // for 2, 0x12 for 4 and 0x13 for 8.
            const std::size_t size = std::size_t{1} << (int_marker & 0x3);
            if (start + 1 + size > table) return std::nullopt;
            length = plist_be(data, start + 1, size);
            start += 1 + size;
        }
        return std::pair{static_cast<std::uint64_t>(marker >> 4), length};
    }

    // Reads object `index` as text and adds its length to `declared`, which lets a caller limit
    // the total over many calls. The index must be below offsets.size(), as it is not checked
    // here. Objects other than ASCII (5) or UTF-16 (6) strings give none.
    std::optional<std::string> string_at(std::uint64_t index, std::uint64_t& declared) const {
        std::uint64_t start = 0;
        const auto h = head(offsets[index], start);
        if (!h) return std::nullopt;
        const auto [kind, length] = *h;
        if (kind != 0x5 && kind != 0x6) return std::nullopt;
        // This has to come before the doubling and the addition below: a length of up to 64 bits
        // could wrap around there and pass the bounds check.
        if (length > data.size()) return std::nullopt;
        // The length of a UTF-16 string counts units of two bytes, not bytes.
        const std::uint64_t bytes = kind == 0x6 ? length * 2 : length;
        if (start + bytes > table) return std::nullopt;
        declared += length;
        const std::string_view text = data.substr(start, bytes);
        if (kind == 0x5) {
            for (const char c : text) {
                if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
            }
            return std::string(text);
        }
        return plist_utf16be(text);
    }
};

// Works from the end of the data: the last 32 bytes give the widths, the object count, the top
// object and the position of the offset table. Each later step relies on the checks made before
// it.
std::optional<std::string> plist_binary_url(std::string_view data) {
    if (data.size() < 32 || !data.starts_with("bplist00")) return std::nullopt;
    const std::size_t trailer = data.size() - 32;
    const std::size_t entry_size = static_cast<unsigned char>(data[trailer + 6]);
    const std::size_t ref_size = static_cast<unsigned char>(data[trailer + 7]);
    const std::uint64_t count = plist_be(data, trailer + 8, 8);
    const std::uint64_t top = plist_be(data, trailer + 16, 8);
    const std::uint64_t table = plist_be(data, trailer + 24, 8);
    if (entry_size < 1 || entry_size > 8 || ref_size < 1 || ref_size > 8) return std::nullopt;
    // The smallest possible table position is 9: eight header bytes and at least one byte of
    // objects.
    if (top >= count || table < 9 || table > data.size()) return std::nullopt;
    if (count > data.size() || count * entry_size / entry_size != count) return std::nullopt;
    // The table has to fill the space up to the trailer exactly. With 3 objects, 1-byte entries
    // and the table at 40, the data must be 40 + 3 + 32 = 75 bytes long.
    if (table + count * entry_size + 32 != data.size()) return std::nullopt;
    BinaryPlist plist{data, {}, ref_size, table};
    plist.offsets.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t offset = plist_be(data, table + i * entry_size, entry_size);
        if (offset < 8 || offset >= table) return std::nullopt;
        plist.offsets.push_back(offset);
    }
    std::uint64_t start = 0;
    const auto h = plist.head(plist.offsets[top], start);
    // Kind 0xD is a dictionary; its length is the number of key and value pairs.
    if (!h || h->first != 0xD || h->second == 0) return std::nullopt;
    const std::uint64_t entries = h->second;
    // Limiting `entries` first keeps the product from overflowing.
    if (entries > data.size() || start + entries * 2 * ref_size > table) return std::nullopt;
    // All key references come first, then all value references, so the value of key i is reference
    // entries + i.
    const auto ref = [&](std::uint64_t i) { return plist_be(data, start + i * ref_size, ref_size); };
    // Checks keys and values alike before any use, because string_at indexes `offsets` without a
    // check.
    for (std::uint64_t i = 0; i < entries * 2; ++i) {
        if (ref(i) >= count) return std::nullopt;
    }
    std::uint64_t declared = 0;
    std::optional<std::string> url;
    for (std::uint64_t i = 0; i < entries; ++i) {
        const auto key = plist.string_at(ref(i), declared);
        // Many entries may refer to one long key, and each reference copies it again. Limiting the
        // sum of key lengths to the file size keeps the work in proportion to the input.
        if (!key || declared > data.size()) return std::nullopt;
        if (*key != "URL") continue;
        if (url) return std::nullopt;
        // The value stays out of the running sum, since at most one is read: a second "URL" key
        // has already returned above.
        std::uint64_t ignored = 0;
        url = plist.string_at(ref(entries + i), ignored);
        if (!url) return std::nullopt;
    }
    if (!url || !accept_web_url(*url)) return std::nullopt;
    return url;
}

// One tag without its brackets. `name` points into the reader's text and is valid only as long as
// that text.
struct XmlTag {
    enum Kind { open, close, empty } kind = open;
    std::string_view name;
};

// A small scanner for the XML subset that property lists need. Every call starts at `pos_` and
// moves it past what was read. After a failure the position is of no further use, so callers give
// up and do not retry.
class XmlReader {
public:
    explicit XmlReader(std::string_view text) : text_(text) {}

    bool at_end() const { return pos_ >= text_.size(); }

    // Skips white space, comments and processing instructions. Returns false only when a comment
    // or an instruction is not closed; finding nothing to skip counts as success.
    bool skip_misc() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++pos_;
            } else if (rest().starts_with("<!--")) {
                const std::size_t end = text_.find("-->", pos_ + 4);
                if (end == std::string_view::npos) return false;
                pos_ = end + 3;
            } else if (rest().starts_with("<?")) {
                const std::size_t end = text_.find("?>", pos_ + 2);
                if (end == std::string_view::npos) return false;
                pos_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // A missing declaration is accepted. In a present one, each "encoding" must be followed
    // directly by ="utf-8" or ='utf-8' in any letter case, because the text is read as UTF-8
    // whatever it declares. A space around the equals sign is refused.
    bool declaration() {
        if (!rest().starts_with("<?xml")) return true;
        const std::size_t end = text_.find("?>", pos_);
        if (end == std::string_view::npos) return false;
        std::string decl(text_.substr(pos_, end - pos_));
        for (char& c : decl) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        for (std::size_t at = decl.find("encoding"); at != std::string::npos; at = decl.find("encoding", at + 8)) {
            const std::string_view after = std::string_view(decl).substr(at + 8);
            if (!after.starts_with("=\"utf-8\"") && !after.starts_with("='utf-8'")) return false;
        }
        pos_ = end + 2;
        return true;
    }

    bool doctype() {
        if (!rest().starts_with("<!DOCTYPE")) return true;
        const std::size_t end = text_.find('>', pos_);
        if (end == std::string_view::npos) return false;
        // A bracket opens an internal subset, which could define entities; element_text knows just
        // the five predefined ones.
        if (text_.substr(pos_, end - pos_).find('[') != std::string_view::npos) return false;
        pos_ = end + 1;
        return true;
    }

    std::optional<XmlTag> next_tag() {
        // Text other than white space between tags ends the parse here.
        if (!skip_misc() || at_end() || text_[pos_] != '<') return std::nullopt;
        const std::size_t end = text_.find('>', pos_);
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view inner = text_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
        XmlTag tag;
        if (inner.starts_with("/")) {
            tag.kind = XmlTag::close;
            inner.remove_prefix(1);
        } else if (inner.ends_with("/")) {
            tag.kind = XmlTag::empty;
            inner.remove_suffix(1);
        }
        std::size_t n = 0;
        while (n < inner.size() && ((inner[n] >= 'a' && inner[n] <= 'z') || (inner[n] >= 'A' && inner[n] <= 'Z'))) ++n;
        if (n == 0) return std::nullopt;
        tag.name = inner.substr(0, n);
        const std::string_view attrs = inner.substr(n);
        // Only the opening "plist" tag may carry attributes, and they are not examined. In other
        // tags even a space after the name is refused, so "<true />" fails where "<true/>" passes.
        if (!attrs.empty()) {
            const bool space = attrs[0] == ' ' || attrs[0] == '\t' || attrs[0] == '\r' || attrs[0] == '\n';
            if (tag.kind != XmlTag::open || tag.name != "plist" || !space) return std::nullopt;
        }
        return tag;
    }

    // Reads up to the closing tag `name`, with the opening tag already consumed, and moves past
    // it. CDATA is copied raw, references are decoded, and a nested element or a missing end gives
    // none. White space is kept as it stands.
    std::optional<std::string> element_text(std::string_view name) {
        std::string out;
        const std::string closing = "</" + std::string(name) + ">";
        while (pos_ < text_.size()) {
            const std::string_view r = rest();
            if (r.starts_with(closing)) {
                pos_ += closing.size();
                return out;
            }
            if (r.starts_with("<![CDATA[")) {
                const std::size_t end = text_.find("]]>", pos_ + 9);
                if (end == std::string_view::npos) return std::nullopt;
                out += text_.substr(pos_ + 9, end - pos_ - 9);
                pos_ = end + 3;
            } else if (r[0] == '<') {
                return std::nullopt;
            } else if (r[0] == '&') {
                const std::size_t semi = r.find(';');
                if (semi == std::string_view::npos) return std::nullopt;
                const std::string_view entity = r.substr(1, semi - 1);
                if (entity == "lt") out += '<';
                else if (entity == "gt") out += '>';
                else if (entity == "amp") out += '&';
                else if (entity == "quot") out += '"';
                else if (entity == "apos") out += '\'';
                else if (entity.starts_with("#")) {
                    const bool hex = entity.starts_with("#x");
                    const std::string_view digits = entity.substr(hex ? 2 : 1);
                    if (digits.empty()) return std::nullopt;
                    std::uint32_t value = 0;
                    for (const char c : digits) {
                        int d = -1;
                        if (c >= '0' && c <= '9') d = c - '0';
                        else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
                        else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
                        if (d < 0) return std::nullopt;
                        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
                        // Checked after each digit, so `value` cannot overflow however long the
                        // number is. Characters above U+FFFF are accepted as plain text but not as
                        // numeric references.
                        if (value > 0xFFFF) return std::nullopt;
                    }
                    // Surrogates are no characters and have no valid UTF-8 form.
                    if (value >= 0xD800 && value <= 0xDFFF) return std::nullopt;
                    append_utf8(out, value);
                } else {
                    return std::nullopt;
                }
                pos_ += semi + 1;
            } else {
                out += r[0];
                ++pos_;
            }
        }
        return std::nullopt;
    }

    // Moves past one value whose tag has been read, still checking its structure. `depth` grows by
    // one with each array or dictionary entered: an array in the top dictionary is met at depth 1,
    // its elements at 2.
    bool skip_value(const XmlTag& tag, int depth) {
        if (depth > plist_max_depth) return false;
        if (tag.kind == XmlTag::empty) {
            for (const std::string_view n : {"dict", "data", "true", "array", "false", "string"}) {
                if (tag.name == n) return true;
            }
            return false;
        }
        if (tag.kind != XmlTag::open) return false;
        if (tag.name == "array") {
            while (true) {
                const auto next = next_tag();
                if (!next) return false;
                // Any closing tag ends the loop, but only that of the array itself is a success.
                if (next->kind == XmlTag::close) return next->name == "array";
                if (!skip_value(*next, depth + 1)) return false;
            }
        }
        if (tag.name == "dict") {
            bool bad = false;
            // The address found inside is dropped, so one in a nested dictionary does not count as
            // the link. The rules for "URL" still hold there: a repeated one, or one that is no
            // string, spoils the whole document.
            dict_url(depth + 1, bad);
            return !bad;
        }
        for (const std::string_view n : {"string", "integer", "real", "date", "data"}) {
            if (tag.name == n) return element_text(tag.name).has_value();
        }
        return false;
    }

    // The "URL" string of the dictionary whose opening tag was read; `bad` on any fault.
    std::optional<std::string> dict_url(int depth, bool& bad) {
        std::optional<std::string> url;
        // No result has two causes, told apart by `bad`: it stays false when the dictionary is
        // sound but has no "URL" key.
        bool seen = false;
        while (true) {
            const auto tag = next_tag();
            if (!tag) return bad = true, std::nullopt;
            if (tag->kind == XmlTag::close && tag->name == "dict") return url;
            if (tag->name != "key" || tag->kind == XmlTag::close) return bad = true, std::nullopt;
            std::string key;
            if (tag->kind == XmlTag::open) {
                auto text = element_text("key");
                if (!text) return bad = true, std::nullopt;
                // An empty "<key/>" leaves the key as empty text and still needs a value after it.
                key = std::move(*text);
            }
            const auto value = next_tag();
            if (!value) return bad = true, std::nullopt;
            if (key == "URL") {
                if (seen || value->kind != XmlTag::open || value->name != "string") return bad = true, std::nullopt;
                seen = true;
                url = element_text("string");
                if (!url) return bad = true, std::nullopt;
            } else if (value->kind == XmlTag::open && value->name == "string") {
                if (!element_text("string")) return bad = true, std::nullopt;
            } else if (!skip_value(*value, depth)) {
                return bad = true, std::nullopt;
            }
        }
    }

private:
    // `pos_` does not pass the end, as it advances only over text that was found; otherwise substr
    // would throw.
    std::string_view rest() const { return text_.substr(pos_); }

    std::string_view text_;
    std::size_t pos_ = 0;
};

std::optional<std::string> plist_xml_url(std::string_view data) {
    if (data.starts_with("\xEF\xBB\xBF")) data.remove_prefix(3);
    // Checked for the whole text up front, which lets the reader copy bytes one by one without
    // looking at them again.
    if (data.find('\0') != std::string_view::npos || !is_valid_utf8(data)) return std::nullopt;
    XmlReader reader(data);
    if (!reader.declaration() || !reader.skip_misc() || !reader.doctype()) return std::nullopt;
    auto first = reader.next_tag();
    if (!first || first->kind != XmlTag::open) return std::nullopt;
    // The outer "plist" element is optional; when it was opened, its closing tag is required
    // below.
    const bool in_plist = first->name == "plist";
    if (in_plist) first = reader.next_tag();
    if (!first || first->kind != XmlTag::open || first->name != "dict") return std::nullopt;
    bool bad = false;
    auto url = reader.dict_url(1, bad);
    if (bad || !url) return std::nullopt;
    if (in_plist) {
        const auto end = reader.next_tag();
        if (!end || end->kind != XmlTag::close || end->name != "plist") return std::nullopt;
    }
    // Only white space, comments and processing instructions may follow the root element.
    if (!reader.skip_misc() || !reader.at_end()) return std::nullopt;
    if (!accept_web_url(*url)) return std::nullopt;
    return url;
}

}  // namespace

// The prefix alone decides: data that starts as binary and then fails is not tried as XML.
std::optional<std::string> read_webloc_url(std::string_view bytes) {
    if (bytes.starts_with("bplist00")) return plist_binary_url(bytes);
    return plist_xml_url(bytes);
}

}  // namespace kvn
