/*
 * Turns the first bytes of a file into text a preview can show. read_preview_head fetches them
 * with a flag telling whether more followed, preview_kind_of_extension sorts a path by its
 * extension or else by those bytes, and decode_preview_text brings them to UTF-8. Text in UTF-8 is
 * what preview_text_lines, preview_table and json_pretty expect; they cut long input rather than
 * fail, and table cells run through preview_text_lines as well. The cut flag has to go from the
 * read to the decoder, so that a character split by the limit is dropped instead of shown as
 * damage.
 */
#include "preview/preview_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <initializer_list>
#include <iterator>

#include "lib/unique_fd.h"
#include "preview/read_watch.h"
#include "text/utf8.h"
#include "text/utf8_step.h"

namespace kvn {

namespace {

// Goes through an unsigned byte because char may be signed, and 0xEF would then compare as a
// negative number.
std::uint8_t head_byte(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

// False when `s` is shorter than the signature, so callers need no length check of their own.
bool head_starts_with(std::string_view s, std::initializer_list<std::uint8_t> bytes) {
    if (s.size() < bytes.size()) return false;
    std::size_t i = 0;
    for (std::uint8_t b : bytes) {
        if (head_byte(s, i++) != b) return false;
    }
    return true;
}

bool extension_in(std::string_view extension, std::initializer_list<std::string_view> set) {
    return std::find(set.begin(), set.end(), extension) != set.end();
}

// Allowed in text besides printing characters: tab, line feed, form feed, carriage return, escape.
bool is_text_control_char(std::uint32_t c) { return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x1B; }

// Bytes of a trailing sequence cut by the end, 0 when the bytes end cleanly.
std::size_t cut_utf8_tail(std::string_view s) {
    // A sequence is at most 4 bytes: only a lead among the last three can start a cut one.
    std::size_t i = s.size();
    while (i > 0 && s.size() - i < 3) {
        --i;
        if ((head_byte(s, i) & 0xC0) == 0x80) continue;
        // The nearest lead byte decides. With a tail of E2 82 the scan steps over 82, meets E2 and
        // returns 2; a tail that ends in a complete character returns 0.
        const Utf8Step step = utf8_step(s, i);
        return step.cut && i + step.length == s.size() ? step.length : 0;
    }
    return 0;
}

// Code points for the bytes 0x80 to 0x9F, indexed by the byte minus 0x80: byte 0x80 takes entry 0,
// U+20AC. The five bytes that Windows-1252 leaves undefined, such as 0x81, keep their own value.
// Bytes from 0xA0 up need no entry, as they equal their code point.
constexpr std::array<char16_t, 32> windows_1252_upper = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string windows_1252_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char ch : bytes) {
        const auto b = static_cast<std::uint8_t>(ch);
        if (b < 0x80) {
            out.push_back(ch);
        } else {
            append_utf8(out, b <= 0x9F ? windows_1252_upper[b - 0x80] : char32_t{b});
        }
    }
    return out;
}

// Needs i + 1 < s.size(), which is not checked here. The bytes 41 00 read as 0x0041 in little
// endian and as 0x4100 in big endian.
std::uint16_t utf16_unit_at(std::string_view s, std::size_t i, Utf16ByteOrder order) {
    const std::uint16_t first = head_byte(s, i), second = head_byte(s, i + 1);
    return order == Utf16ByteOrder::LittleEndian ? static_cast<std::uint16_t>(first | second << 8)
                                                 : static_cast<std::uint16_t>(first << 8 | second);
}

bool is_utf16_lead(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_utf16_trail(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The East Asian Wide and Fullwidth blocks, and the emoji ranges shown wide.
bool is_wide_char(char32_t c) {
    struct Range {
        char32_t first, last;
    };
    // Must stay sorted by `first` and free of overlaps, because the lookup below is a binary
    // search that tests a single range.
    static constexpr Range wide[] = {
        {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
        {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},   {0x267F, 0x267F},
        {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},
        {0x26CE, 0x26CE},   {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
        {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
        {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
        {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
        {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
        {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},
        {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4}, {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF},
        {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F2FF},
        {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF},
        {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
    };
    if (c < wide[0].first) return false;
    const Range* end = std::end(wide);
    // Finds the first range starting after `c`, so only the one before it can hold `c`. U+4E2D
    // stops at 0xA000 and lies inside 0x4E00 to 0x9FFF: wide. U+303F stops at 0x3041, and the
    // range before ends at 0x303E: narrow.
    const Range* at = std::upper_bound(std::begin(wide), end, c, [](char32_t v, const Range& r) { return v < r.first; });
    return at != std::begin(wide) && c <= (at - 1)->last;
}

}  // namespace

std::size_t preview_line_columns(std::string_view line) {
    std::size_t columns = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (static_cast<unsigned char>(line[i]) < 0x80) {
            ++columns;
            ++i;
            continue;
        }
        // decode_utf8 moves `i` past the character it reads, which is what advances the loop here.
        columns += is_wide_char(decode_utf8(line, i)) ? 2 : 1;
    }
    return columns;
}

std::optional<TextHead> read_preview_head(const std::filesystem::path& path, std::size_t limit) {
    // O_NONBLOCK keeps the open itself from hanging on a pipe without a writer, and O_NOCTTY keeps
    // a terminal device from becoming the controlling terminal. Both matter because the file type
    // is known only after opening.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) return std::nullopt;
    struct stat info {};
    // Asks the open descriptor and not the path, so the file checked is the one read even if the
    // path is replaced in between.
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    TextHead head;
    head.bytes.resize(limit);
    std::size_t have = 0;
    while (have < limit) {
        // Lives for one pass of the loop, so each retry or further read gets a fresh start time
        // and the watch is cleared between them.
        const WatchedRead watched;
        const ssize_t got = ::read(fd.get(), head.bytes.data() + have, limit - have);
        if (got < 0 && errno == EINTR) continue;
        // A failed read keeps what arrived before it and marks the head as cut. If the very first
        // read fails, the result is an empty head with `cut` set, not an absent one.
        if (got < 0) {
            head.cut = true;
            break;
        }
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    head.bytes.resize(have);
    if (have == limit && !head.cut) {
        // One byte more tells a file of exactly the limit from a longer one.
        char probe;
        ssize_t got;
        do {
            got = ::read(fd.get(), &probe, 1);
        } while (got < 0 && errno == EINTR);
        // A probe that fails counts as cut too; only a clean end of file (0) means the head is the
        // whole file.
        head.cut = got != 0;
    }
    return head;
}

// A listed extension wins over the content; `head` is looked at only when no list matches. The
// comparison is exact, so "PDF" in capitals would fall through to the head.
PreviewKind preview_kind_of_extension(std::string_view extension, std::optional<std::string_view> head) {
    if (extension == "pdf") return PreviewKind::Pdf;
    if (extension_in(extension, {"jpg", "png", "gif", "bmp", "tif", "ico", "svg", "jpeg", "jfif", "webp", "tiff", "heic",
                           "avif"})) {
        return PreviewKind::Picture;
    }
    if (extension_in(extension,
               {"txt", "md", "markdown", "log", "ini", "cfg", "conf", "toml", "json", "xml", "yaml", "yml",
                "csv", "tsv", "html", "htm", "css", "js", "ts", "rs", "py", "c", "h", "cpp", "hpp",
                "cs", "java", "go", "sh", "ps1", "bat", "cmd", "sql", "reg", "srt", "vtt", "nfo",
                "inf", "properties", "env", "gitignore", "editorconfig", "jsx", "tsx", "mjs", "cjs", "php", "rb",
                "pl", "lua", "kt", "swift", "m", "vb", "vbs", "psm1", "scss", "diff", "eml"})) {
        return PreviewKind::Text;
    }
    if (extension_in(extension, {"mp3", "wav", "flac", "aac", "m4a", "ogg", "opus", "wma", "aiff"})) return PreviewKind::Audio;
    if (extension_in(extension, {"mp4", "mkv", "mov", "avi", "wmv", "webm", "m4v", "mpg", "mpeg"})) return PreviewKind::Video;
    if (extension_in(extension, {"zip", "rar", "tar", "bz2", "zst", "cab", "7z", "gz", "xz"})) return PreviewKind::Archive;
    if (extension_in(extension, {"exe", "msi", "com", "app", "deb", "appimage"})) return PreviewKind::Program;
    // Listed so that they do not reach the head check: a docx is a zip container and would come
    // out as Archive by its first bytes, while a url file would come out as Text.
    if (extension_in(extension, {"docx", "docm", "dotx", "dotm", "xlsx", "xlsm", "xltx", "xltm", "pptx", "pptm", "ppsx",
                           "potx", "vsdx", "odt", "ods", "odp", "odg", "epub", "numbers", "pages", "key", "3mf", "url",
                           "webloc"})) {
        return PreviewKind::Other;
    }
    return preview_kind_of_head(head);
}

// Recognises a file by its leading bytes, looking at no more than preview_kind_head_bytes.
// Distinctive signatures are tested alone; two-letter ones also need binary content. What matches
// nothing is Text unless it looks binary.
PreviewKind preview_kind_of_head(std::optional<std::string_view> head) {
    if (!head || head->empty()) return PreviewKind::Other;
    const std::string_view h = head->substr(0, preview_kind_head_bytes);
    const bool has_binary_byte = std::any_of(h.begin(), h.end(), [](char c) {
        const auto b = static_cast<std::uint8_t>(c);
        return b < 0x20 && !is_text_control_char(b);
    });
    // UTF-16 text is full of zero bytes, so a forbidden control byte means binary only if the
    // bytes do not pass as UTF-16 either.
    const bool binary = has_binary_byte && !text_encoding_guess(h);
    if (head_starts_with(h, {'%', 'P', 'D', 'F'})) return PreviewKind::Pdf;
    if (head_starts_with(h, {0x89, 0x50, 0x4E, 0x47}) || head_starts_with(h, {0xFF, 0xD8, 0xFF}) ||
        head_starts_with(h, {'G', 'I', 'F', '8'})) {
        return PreviewKind::Picture;
    }
    // Two letters are too weak a sign alone: a note starting with "BMI" must stay Text. The same
    // holds for "MZ" below.
    if (head_starts_with(h, {'B', 'M'}) && binary) return PreviewKind::Picture;
    if (head_starts_with(h, {0x50, 0x4B, 0x03, 0x04}) || head_starts_with(h, {0x37, 0x7A, 0xBC, 0xAF}) ||
        head_starts_with(h, {'R', 'a', 'r', '!'})) {
        return PreviewKind::Archive;
    }
    if (head_starts_with(h, {'M', 'Z'}) && binary) return PreviewKind::Program;
    if (head_starts_with(h, {0xCF, 0xFA, 0xED, 0xFE}) || head_starts_with(h, {0xCE, 0xFA, 0xED, 0xFE}) ||
        head_starts_with(h, {0xCA, 0xFE, 0xBA, 0xBE})) {
        return PreviewKind::Program;
    }
    // Tested before the fallback because UTF-16 in, say, Chinese has few zero bytes:
    // text_encoding_guess may refuse it and `binary` be true, yet the byte-order mark settles it
    // as Text.
    if (head_starts_with(h, {0xEF, 0xBB, 0xBF}) || head_starts_with(h, {0xFF, 0xFE}) || head_starts_with(h, {0xFE, 0xFF})) {
        return PreviewKind::Text;
    }
    return binary ? PreviewKind::Other : PreviewKind::Text;
}

// Counts zero bytes at even and odd offsets to pick the byte order, then checks that every unit
// makes sense in that order. ASCII letters in little endian, like 41 00, put the zeros at odd
// offsets; big endian puts them at even ones. An odd last byte is ignored.
std::optional<Utf16ByteOrder> text_encoding_guess(std::string_view bytes) {
    const std::size_t pairs = bytes.size() / 2;
    std::size_t even_zeros = 0, odd_zeros = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        even_zeros += bytes[i] == 0;
        odd_zeros += bytes[i + 1] == 0;
    }
    // Also covers bytes without any zero: plain UTF-8 is never taken for UTF-16 here.
    if (even_zeros == odd_zeros) return std::nullopt;
    const Utf16ByteOrder order = odd_zeros > even_zeros ? Utf16ByteOrder::LittleEndian : Utf16ByteOrder::BigEndian;
    const std::size_t dominant = std::max(even_zeros, odd_zeros);
    // At least one unit in 16 must have its zero on the dominant side. A full 8192-byte head has
    // 4096 units and so needs 256 of them; a few stray zeros are not enough.
    if (dominant * 16 < pairs) return std::nullopt;
    for (std::size_t k = 0; k < pairs; ++k) {
        const std::uint32_t u = utf16_unit_at(bytes, 2 * k, order);
        if (is_utf16_lead(u)) {
            if (k + 1 == pairs) break;  // a pair cut by the end of the bytes
            // A lead surrogate without its trail, or a trail on its own below, cannot occur in
            // well-formed UTF-16 and refutes the guess.
            if (!is_utf16_trail(utf16_unit_at(bytes, 2 * (k + 1), order))) return std::nullopt;
            ++k;
            continue;
        }
        if (is_utf16_trail(u)) return std::nullopt;
        // Control characters and the two noncharacters refute it as well. A zero unit falls under
        // this, so runs of zero bytes in binary data do not pass as text.
        if ((u < 0x20 && !is_text_control_char(u)) || (u >= 0x7F && u <= 0x9F) || u == 0xFFFE || u == 0xFFFF) {
            return std::nullopt;
        }
    }
    return order;
}

std::string decode_utf8_lossy(std::string_view bytes, bool cut) {
    // Removed before the conversion, which would otherwise treat the half character as an
    // ill-formed one.
    if (cut) bytes.remove_suffix(cut_utf8_tail(bytes));
    return lossy_utf8(bytes);
}

std::string decode_utf16_lossy(std::string_view bytes, bool cut, Utf16ByteOrder order) {
    std::string out;
    std::size_t units = bytes.size() / 2;
    if (units == 0) return out;
    // The trail of this pair lay beyond the read, so the lead is dropped. Without `cut` it stays
    // and becomes U+FFFD below.
    if (cut && is_utf16_lead(utf16_unit_at(bytes, 2 * (units - 1), order))) --units;
    out.reserve(units * 3 / 2);
    for (std::size_t k = 0; k < units; ++k) {
        const std::uint32_t u = utf16_unit_at(bytes, 2 * k, order);
        if (is_utf16_lead(u) && k + 1 < units) {
            const std::uint32_t next = utf16_unit_at(bytes, 2 * (k + 1), order);
            if (is_utf16_trail(next)) {
                // Each surrogate carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // U+1F600.
                append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
                ++k;
                continue;
            }
        }
        append_utf8(out, is_utf16_lead(u) || is_utf16_trail(u) ? U'\uFFFD' : char32_t{u});
    }
    return out;
}

// Tries the encodings from the surest sign to the weakest: byte-order mark, zero bytes, then the
// share of well-formed UTF-8, with Windows-1252 as the last resort.
std::optional<std::string> decode_preview_text(std::string_view head, bool cut) {
    if (head.size() > preview_read_limit) {
        // Cropping here may split a character, hence `cut` is set even if the caller passed false.
        head = head.substr(0, preview_read_limit);
        cut = true;
    }
    if (head_starts_with(head, {0xEF, 0xBB, 0xBF})) return decode_utf8_lossy(head.substr(3), cut);
    if (head_starts_with(head, {0xFF, 0xFE})) return decode_utf16_lossy(head.substr(2), cut, Utf16ByteOrder::LittleEndian);
    if (head_starts_with(head, {0xFE, 0xFF})) return decode_utf16_lossy(head.substr(2), cut, Utf16ByteOrder::BigEndian);
    // The same window that preview_kind_of_head judges, so the zero-byte test and the UTF-16 guess
    // see the same bytes in both places. The order found then applies to the whole head.
    const std::string_view scan = head.substr(0, preview_kind_head_bytes);
    if (scan.find('\0') != std::string_view::npos) {
        const auto order = text_encoding_guess(scan);
        if (!order) return std::nullopt;
        return decode_utf16_lossy(head, cut, *order);
    }
    // One walk: valid multi-byte characters against ill-formed sequences.
    std::size_t invalid = 0, multibyte = 0;
    bool incomplete_end = false;
    for (std::size_t i = 0; i < head.size();) {
        const Utf8Step step = utf8_step(head, i);
        if (step.valid) {
            // Single ASCII bytes are not counted, as they are the same in UTF-8 and Windows-1252
            // and favour neither.
            multibyte += step.length > 1;
        } else if (step.cut && i + step.length == head.size()) {
            incomplete_end = true;
        } else {
            ++invalid;
        }
        i += step.length;
    }
    if (invalid == 0 && !incomplete_end) return std::string(head);
    // Multi-byte characters rarely form by chance, so when they outnumber the errors the text is
    // damaged UTF-8. In "caf\xE9 ok" there is one error and no multi-byte character, so it is read
    // as Windows-1252 and E9 becomes U+00E9. A tie goes to Windows-1252 too.
    if (invalid == 0 || multibyte > invalid) return decode_utf8_lossy(head, cut);
    return windows_1252_to_utf8(head);
}

// Walks the text once, building one line at a time. Apart from tabs each kept character counts as
// one column, wide ones included, unlike in preview_line_columns. Empty text gives no lines.
std::vector<std::string> preview_text_lines(std::string_view text, std::size_t max_columns) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t columns = 0;
    bool skipping = false;  // the rest of a cut line
    bool open = false;      // something came after the last break
    const auto end_line = [&] {
        lines.push_back(std::move(line));
        // A moved-from string has an unspecified value; clearing it makes the next line start
        // empty.
        line.clear();
        columns = 0;
        skipping = false;
        open = false;
    };
    // Adds a piece or, if it does not fit, cuts the line. With max_columns 10 and 8 columns used,
    // a tab of 4 adds 2 spaces and then "…". The mark comes on top of the limit, so a cut line can
    // be one column wider than max_columns.
    const auto append = [&](std::string_view piece, std::size_t width) {
        if (columns + width > max_columns) {
            line.append(piece.substr(0, max_columns - columns));  // only spaces are ever split
            line.append("…");
            skipping = true;
            return;
        }
        line.append(piece);
        columns += width;
    };
    for (std::size_t pos = 0; pos < text.size();) {
        if (!skipping) {
            // Printing ASCII goes over in runs, one column a byte.
            std::size_t run = pos;
            // `columns` never exceeds max_columns, so this cannot wrap. On a full line the run is
            // empty and the next character goes on to `append`, which cuts: with a limit of 5,
            // "abcdef" becomes "abcde…", while "abcde" stays whole.
            const std::size_t room = pos + (max_columns - columns);
            while (run < text.size() && run < room && text[run] >= 0x20 && text[run] < 0x7F) ++run;
            if (run > pos) {
                line.append(text.substr(pos, run - pos));
                columns += run - pos;
                open = true;
                pos = run;
                continue;
            }
        }
        const std::size_t start = pos;
        const char32_t c = decode_utf8(text, pos);
        if (c == U'\r') {
            // Takes CR LF as one break; a lone CR is a break as well.
            if (pos < text.size() && text[pos] == '\n') ++pos;
            end_line();
            continue;
        }
        if (c == U'\n' || c == 0x85 || c == 0x2028 || c == 0x2029) {
            end_line();
            continue;
        }
        // Set even for characters that are skipped or dropped below, so a last line made only of
        // control characters still yields an empty line.
        open = true;
        if (skipping) continue;
        if (c == U'\t') {
            // Tab stops lie every 4 columns: at column 5 this gives 3 spaces and reaches 8, at
            // column 8 it gives 4.
            const std::size_t spaces = 4 - columns % 4;
            append(std::string_view("    ", spaces), spaces);
        } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            continue;
        } else if (c == U'\uFFFD') {
            append("\xEF\xBF\xBD", 1);  // also stands for an ill-formed sequence of the input
        } else {
            append(text.substr(start, pos - start), 1);
        }
    }
    // A final break opens no further line: "a\n" gives one line, "a\n\nb" gives three.
    if (open) lines.push_back(std::move(line));
    return lines;
}

namespace {

// More cells than this can never be shown within the line limit (each cell after the first
// costs at least its gap of 3), so further cells of a row are only counted by keeping one.
constexpr std::size_t csv_cells_kept = preview_table_max_line_columns / 3 + 2;

// Counts characters by skipping UTF-8 continuation bytes. Column widths and padding must both use
// this measure, or the subtraction in layout_table_rows could wrap.
std::size_t table_cell_width(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<std::uint8_t>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

PreviewTable preview_table(std::string_view text) {
    // Separator from the first record, quotes respected.
    std::size_t commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (char c : text) {
        // A doubled quote flips the state twice and so leaves it as it was.
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n') break;
        commas += c == ',';
        semicolons += c == ';';
        tabs += c == '\t';
    }
    // The comma wins ties, also when no separator occurs at all; between the other two a tie goes
    // to the tab. The record "a;b;c,d" has two semicolons and one comma and is split at
    // semicolons.
    const char separator = commas >= std::max(semicolons, tabs) ? ',' : semicolons > tabs ? ';' : '\t';

    PreviewTable table;
    TableRows rows;
    std::vector<std::string> row;
    std::string field;
    bool in_quotes = false;
    bool row_started = false;
    bool field_started = false;
    const auto end_field = [&] {
        // Cells past the limit are parsed but not stored; `field` is emptied in either case.
        if (row.size() < csv_cells_kept) row.push_back(std::move(field));
        field.clear();
        field_started = false;
    };
    const auto end_row = [&] {
        end_field();
        rows.push_back(std::move(row));
        row.clear();
        row_started = false;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        // Tested only while text remains, so exactly 1000 rows ending in a line feed are not
        // reported as truncated.
        if (rows.size() == preview_table_max_rows) {
            table.truncated = true;
            break;
        }
        const char c = text[i++];
        row_started = true;
        // A quote opens a quoted field only as its first character; in 5" pipe it is ordinary
        // text.
        const bool at_field_start = !field_started;
        field_started = true;
        if (in_quotes) {
            if (c == '"') {
                // Inside quotes "" stands for one quote character, and a single one ends the
                // quoting.
                if (i < text.size() && text[i] == '"') {
                    field.push_back('"');
                    ++i;
                } else {
                    in_quotes = false;
                }
            } else if (c == '\n') {
                // A break inside quotes becomes a space, so each record stays on one display line.
                field.push_back(' ');
            } else if (c != '\r') {
                field.push_back(c);
            }
            continue;
        }
        if (c == separator) {
            end_field();
        } else if (c == '\n') {
            end_row();
        } else if (c == '\r') {
            if (i < text.size() && text[i] == '\n') ++i;
            end_row();
        } else if (c == '"' && at_field_start) {
            in_quotes = true;
        } else {
            field.push_back(c);
        }
    }
    // Adds a last record that had no line break, including one whose quote was never closed. After
    // a final break nothing has started, and no empty row is added.
    if (row_started && !table.truncated) end_row();
    table.lines = layout_table_rows(rows, preview_cell_columns);
    return table;
}

// Works in two passes, since padding needs the widest cell of each column: first all cells are
// cleaned and measured, then the columns that fit are written out.
std::vector<std::string> layout_table_rows(const TableRows& rows, std::size_t cell_columns) {
    std::vector<std::vector<std::string>> cells(rows.size());
    std::vector<std::size_t> widths;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        cells[r].reserve(rows[r].size());
        for (std::size_t k = 0; k < rows[r].size(); ++k) {
            std::string joined;
            // Expands tabs, drops control characters and cuts long text; if a cell still contains
            // breaks, its lines are joined without a gap.
            for (std::string& part : preview_text_lines(rows[r][k], cell_columns)) joined += part;
            const std::size_t width = table_cell_width(joined);
            // Rows may differ in length, so the longest one sets the number of columns.
            if (widths.size() <= k) widths.resize(k + 1, 0);
            widths[k] = std::max(widths[k], width);
            cells[r].push_back(std::move(joined));
        }
    }
    // The first column is shown whatever its width; the others must fit.
    std::size_t shown = std::min<std::size_t>(widths.size(), 1);
    std::size_t sum = shown ? widths[0] : 0;
    // Adding column `shown` brings the number of 3-column gaps to `shown`. For widths 10 and 20
    // the test is 10 + 20 + 3 = 33 against the limit.
    while (shown < widths.size() && sum + widths[shown] + 3 * shown <= preview_table_max_line_columns) {
        sum += widths[shown];
        ++shown;
    }
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const auto& row : cells) {
        std::string line;
        for (std::size_t k = 0; k < row.size() && k < shown; ++k) {
            if (k > 0) line += " │ ";
            line += row[k];
            line.append(widths[k] - table_cell_width(row[k]), ' ');
        }
        if (row.size() > shown) line += " │ …";
        // Only the end is trimmed: leading white space of a cell stays.
        std::size_t keep = 0;
        for (std::size_t at = 0; at < line.size();) {
            // decode_utf8 has already moved `at` past the character, so `keep` is the byte just
            // after the last one that is no space. A line of spaces becomes empty.
            if (!is_unicode_space(decode_utf8(line, at))) keep = at;
        }
        line.resize(keep);
        lines.push_back(std::move(line));
    }
    return lines;
}

// Reformats character by character without checking the JSON, so broken or cut input still gives
// output. On a long line, {"a":[1,2]} turns into seven lines: brackets, the key and each number on
// their own, two spaces deeper per level.
std::optional<std::string> json_pretty(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = pos;
        if (!is_unicode_space(decode_utf8(text, next))) break;
        pos = next;
    }
    if (pos >= text.size() || (text[pos] != '{' && text[pos] != '[')) return std::nullopt;
    bool long_line = false;
    std::size_t line_chars = 0;
    for (char c : text) {
        if (c == '\n') {
            // Lines are measured in characters, not bytes. One line of more than 160 is enough to
            // reformat the whole text; at exactly 160 it is left alone.
            line_chars = 0;
        } else if ((static_cast<std::uint8_t>(c) & 0xC0) != 0x80 && ++line_chars > json_reformat_line_chars) {
            long_line = true;
            break;
        }
    }
    if (!long_line) return std::nullopt;

    std::string out;
    out.reserve(std::min(text.size() * 2, json_max_output_bytes + 64));
    std::size_t depth = 0;
    const auto newline_indent = [&](std::size_t levels) {
        out.push_back('\n');
        // The indent stops growing at 16 levels, so level 20 still gets 32 spaces and deep nesting
        // cannot swell the output.
        out.append(2 * std::min(levels, json_max_indent_levels), ' ');
    };
    const auto skip_space = [&](std::size_t at) {
        while (at < text.size()) {
            std::size_t next = at;
            if (!is_unicode_space(decode_utf8(text, next))) break;
            at = next;
        }
        return at;
    };
    pos = 0;
    // A soft limit: the piece being added is finished, so the output can end a little above it,
    // and the rest of the text is left out.
    while (pos < text.size() && out.size() <= json_max_output_bytes) {
        const std::size_t start = pos;
        const char32_t c = decode_utf8(text, pos);
        // Spaces outside strings are dropped, as the layout is rebuilt; those inside are copied by
        // the string loop below.
        if (is_unicode_space(c)) continue;
        if (c == U'"') {
            out.push_back('"');
            while (pos < text.size()) {
                // The limit is checked between characters, never inside one.
                if (out.size() > json_max_output_bytes && (head_byte(text, pos) & 0xC0) != 0x80) break;
                const char ch = text[pos++];
                out.push_back(ch);
                if (ch == '\\' && pos < text.size()) {
                    // The character after a backslash goes along unexamined, so \" does not end
                    // the string.
                    out.push_back(text[pos++]);
                } else if (ch == '"') {
                    break;
                }
            }
        } else if (c == U'{' || c == U'[') {
            out.push_back(static_cast<char>(c));
            pos = skip_space(pos);
            const char closing = c == U'{' ? '}' : ']';
            // An empty object or array stays together as {} or [], even with spaces between its
            // brackets, and the depth does not change.
            if (pos < text.size() && text[pos] == closing) {
                out.push_back(closing);
                ++pos;
            } else {
                newline_indent(depth + 1);
                ++depth;
            }
        } else if (c == U'}' || c == U']') {
            // The closing bracket stands one level further out than its content. The depth is held
            // at 0, as surplus closing brackets would otherwise wrap it.
            newline_indent(depth > 0 ? depth - 1 : 0);
            out.push_back(static_cast<char>(c));
            if (depth > 0) --depth;
        } else if (c == U',') {
            out.push_back(',');
            newline_indent(depth);
        } else if (c == U':') {
            out.append(": ");
        } else {
            out.append(text.substr(start, pos - start));
        }
    }
    return out;
}

}  // namespace kvn
