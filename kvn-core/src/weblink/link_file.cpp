/*
 * Reads web addresses out of link files and looks for files that already hold a given address or
 * name. File bytes come through one size-limited reader; a "webloc" file then goes to its own
 * parser, while other files are decoded to text, split into INI fields and have one address chosen
 * and checked. A failure at any of these steps gives nullopt, so callers cannot tell an unreadable
 * file from a refused address. The searches build on the same reading path and skip such files
 * when comparing addresses.
 */
#include "weblink/link_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "lib/unique_fd.h"
#include "log/log.h"
#include "text/base64.h"
#include "text/lowercase.h"
#include "text/utf8.h"
#include "weblink/link_identity.h"
#include "weblink/web_url.h"
#include "weblink/webloc.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Decoding the mark's bytes EF BB BF one by one as Latin-1 gives U+00EF, U+00BB and U+00BF, which
// take two bytes each in UTF-8.
constexpr std::string_view latin1_utf8_mark = "\xC3\xAF\xC2\xBB\xC2\xBF";

std::string link_quoted(const fs::path& path) {
    std::string out;
    append_debug_escaped(out, path.native());
    return out;
}

bool link_printable_ascii(std::string_view text) {
    for (const char c : text) {
        // Works for either signedness of char: a byte from 0x80 up is negative and fails the first
        // test, or is above 0x7E and fails the second. Empty text passes.
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

bool link_ascii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

std::size_t link_utf16_units(std::string_view text) {
    std::size_t units = 0;
    // decode_utf8 moves pos past the character it returns. Characters from 0x10000 up need a
    // surrogate pair, so "aé" counts 2 and a single emoji such as U+1F600 also counts 2.
    for (std::size_t pos = 0; pos < text.size();) units += decode_utf8(text, pos) >= 0x10000 ? 2 : 1;
    return units;
}

std::string_view link_strip_quotes(std::string_view value) {
    // The size test keeps a lone quote from serving as both its own start and end. One pair is
    // removed, not nested ones.
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\'')) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::string link_lower_name(std::string_view text) {
    std::u32string lower;
    // File names on Linux may hold arbitrary bytes, so they are made valid UTF-8 before being
    // decoded character by character.
    const std::string valid = lossy_utf8(text);
    for (std::size_t pos = 0; pos < valid.size();) {
        const char32_t c = decode_utf8(valid, pos);
        // The shared lower-casing turns "\" into "/"; names keep it.
        if (c == U'\\') {
            lower.push_back(c);
        } else {
            append_lowercase_char(lower, c);
        }
    }
    return to_utf8(lower);
}

}  // namespace

std::string link_file_extension(const fs::path& path) {
    const std::string name = path.filename().native();
    const std::size_t dot = name.rfind('.');
    // A leading dot marks a hidden name, not an extension: ".url" has none, while "a.tar.GZ" gives
    // "gz". link_file_stem uses the same test, so the two split a name at the same dot.
    if (dot == std::string::npos || dot == 0) return {};
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}

std::string link_file_stem(const fs::path& path) {
    const std::string name = path.filename().native();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return name;
    return name.substr(0, dot);
}

std::optional<std::string> read_link_file_bytes(const fs::path& path) {
    // Non-blocking: a FIFO or a device planted under a link's name must not hold the reader.
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) return std::nullopt;
    struct stat info {};
    // Asks the open descriptor rather than the path, so the checks apply to the very file that is
    // read even if the name is replaced meanwhile.
    if (::fstat(file.get(), &info) != 0) return std::nullopt;
    if (!S_ISREG(info.st_mode)) {
        log_line("Web-Link übergangen, keine reguläre Datei: {}", link_quoted(path));
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(info.st_size) > link_file_max_bytes) {
        log_line("Web-Link übergangen, größer als {} Bytes: {}", link_file_max_bytes, link_quoted(path));
        return std::nullopt;
    }
    // One byte more than the limit, so a file that grew after the size check shows itself by
    // filling the extra byte.
    std::string bytes(link_file_max_bytes + 1, '\0');
    std::size_t done = 0;
    // A read may return fewer bytes than asked for, so it is repeated until the end of the file or
    // a full buffer.
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done > link_file_max_bytes) return std::nullopt;  // grew while being read
    bytes.resize(done);
    return bytes;
}

// The latin1 flag matters only for bytes without a UTF-16 mark. Nullopt means the bytes cannot be
// taken as text; empty input is valid and gives an empty string.
std::optional<std::string> decode_link_text(std::string_view bytes, bool latin1) {
    if (bytes.empty()) return std::string();
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = bytes.size() > 1 ? static_cast<unsigned char>(bytes[1]) : 0;
    if (b0 == 0xFF && b1 == 0xFE) {
        if (bytes.size() % 2 != 0) return std::nullopt;
        std::string out;
        // The mark is passed on as UTF-8 so that read_internet_shortcut can tell that the text
        // came from Unicode and set its unicode flag.
        append_utf8(out, U'\uFEFF');
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            char32_t unit = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
            // A zero unit ends the text; whatever follows it is dropped unchecked.
            if (unit == 0) break;
            if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (i + 3 >= bytes.size()) return std::nullopt;
                const char32_t low =
                    static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
                if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
                // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600. The extra step of i then skips the low half.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
            append_utf8(out, unit);
        }
        return out;
    }
    if (b0 == 0xFE && b1 == 0xFF) return std::nullopt;
    // Must follow the UTF-16 branch, where ASCII characters legitimately have a zero byte.
    if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
    if (latin1) {
        std::string out;
        out.reserve(bytes.size());
        // Each byte value is its own code point, so 0xE9 becomes "é". The cast keeps a signed char
        // from turning into a huge value.
        for (const char c : bytes) append_utf8(out, static_cast<unsigned char>(c));
        return out;
    }
    while (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    // Unlike the UTF-16 branch, this result carries no leading mark, and malformed bytes do not
    // make it fail.
    return lossy_utf8(bytes);
}

std::optional<std::string> read_link_file_text(const fs::path& path) {
    const auto bytes = read_link_file_bytes(path);
    if (!bytes) return std::nullopt;
    return decode_link_text(*bytes, false);
}

// Returns a view into the given text. Without `unicode`, U+007F to U+009F are cut as well as
// everything up to the space.
std::string_view trim_ini_text(std::string_view text, bool unicode) {
    // Only spaces and controls: a letter at the end of a value is part of it, so an address
    // ending in "é" never shortens into another address. Decides on whole characters.
    const auto cut = [unicode](char32_t c) { return c <= 0x20 || (!unicode && c >= 0x7F && c <= 0x9F); };
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t pos = start;
        if (!cut(decode_utf8(text, pos))) break;
        start = pos;
    }
    std::size_t end = text.size();
    while (end > start) {
        // Steps back over UTF-8 continuation bytes (10xxxxxx) to the first byte of the last
        // character, so a multi-byte character is judged and cut as a whole.
        std::size_t begin = end - 1;
        while (begin > start && (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) --begin;
        std::size_t pos = begin;
        if (!cut(decode_utf8(text, pos))) break;
        end = begin;
    }
    return text.substr(start, end - start);
}

// The values found are views into `text`, which must outlive the result. Nullopt stands for a
// malformed file; a well-formed one without an address gives fields with no url.
std::optional<InternetShortcutFields> read_internet_shortcut(std::string_view text) {
    InternetShortcutFields fields;
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
        fields.unicode = true;
    }
    // A UTF-8 byte-order mark read as Latin-1.
    while (text.starts_with(latin1_utf8_mark)) text.remove_prefix(latin1_utf8_mark.size());
    enum class Section { none, main, ansi, wide, other };
    Section section = Section::none;
    bool seen_main = false, seen_ansi = false, seen_wide = false;
    bool after_header = false;
    std::size_t start = 0;
    // At start == size the last, empty line is still handled, and start then becomes size + 1 and
    // ends the loop. CR and LF each end a line, so CRLF just adds an empty line that is skipped.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const std::string_view line = trim_ini_text(text.substr(start, end - start), fields.unicode);
        start = end + 1;
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            const std::size_t close = line.find(']');
            if (close == std::string_view::npos) return std::nullopt;
            const std::string_view name = trim_ini_text(line.substr(1, close - 1), fields.unicode);
            if (!link_printable_ascii(name)) return std::nullopt;
            after_header = true;
            // Applies to unknown sections and to repeats of a known one, so only the first section
            // of each name supplies values.
            section = Section::other;
            if (equal_ignoring_ascii_case(name, "InternetShortcut") && !seen_main) {
                section = Section::main;
                seen_main = true;
            } else if (equal_ignoring_ascii_case(name, "InternetShortcut.A") && !seen_ansi) {
                section = Section::ansi;
                seen_ansi = true;
            } else if (equal_ignoring_ascii_case(name, "InternetShortcut.W") && !seen_wide) {
                section = Section::wide;
                seen_wide = true;
            }
            continue;
        }
        // Text before the first header is ignored, even where it would be malformed inside a
        // section.
        if (!after_header) continue;
        const std::size_t eq = line.find('=');
        // Tested before the section is looked at: a line without "=" rejects the file even in a
        // section whose keys are ignored.
        if (eq == std::string_view::npos) return std::nullopt;
        if (section == Section::other) continue;
        const std::string_view key = trim_ini_text(line.substr(0, eq), fields.unicode);
        if (!link_printable_ascii(key)) return std::nullopt;
        const std::string_view value = trim_ini_text(line.substr(eq + 1), fields.unicode);
        if (value.empty()) continue;
        const auto take = [&](std::optional<std::string_view>& slot) {
            if (!slot) slot = value;
        };
        if (equal_ignoring_ascii_case(key, "URL")) {
            if (section == Section::main) take(fields.url);
            if (section == Section::ansi) take(fields.url_ansi);
            if (section == Section::wide) take(fields.url_wide);
        } else if (section == Section::main && equal_ignoring_ascii_case(key, "IconFile")) {
            take(fields.icon_file);
        }
    }
    return fields;
}

// Decodes in two passes: first into UTF-16 units, then into UTF-8. Surrogates are paired in the
// second pass, so the halves may come from separate base64 runs.
std::optional<std::string> decode_utf7(std::string_view text) {
    std::u16string units;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
        if (c != '+') {
            units.push_back(static_cast<char16_t>(c));
            ++i;
            continue;
        }
        ++i;
        if (i >= text.size()) return std::nullopt;
        // "+-" is the escape for a plain plus sign.
        if (text[i] == '-') {
            units.push_back(u'+');
            ++i;
            continue;
        }
        if (base64_value(text[i]) < 0) return std::nullopt;
        std::uint32_t bits = 0;
        int count = 0;
        while (i < text.size() && base64_value(text[i]) >= 0) {
            bits = (bits << 6) | static_cast<std::uint32_t>(base64_value(text[i]));
            count += 6;
            // Each digit adds six bits, and a unit leaves as soon as 16 are there. In "+AOk-" the
            // digits 0, 14 and 36 make 18 bits: the upper 16 are 0x00E9, "é", and two zero bits
            // remain.
            if (count >= 16) {
                count -= 16;
                units.push_back(static_cast<char16_t>((bits >> count) & 0xFFFF));
            }
            bits &= (1u << count) - 1;
            ++i;
        }
        // What remains may only be zero padding shorter than one digit; six or more bits would
        // mean a surplus digit.
        if (count > 5 || bits != 0) return std::nullopt;
        if (i < text.size() && static_cast<unsigned char>(text[i]) >= 0x80) return std::nullopt;
        // A closing "-" belongs to the run and is swallowed; another character ends the run too
        // but stays as text.
        if (i < text.size() && text[i] == '-') ++i;
    }
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t u = units[i];
        if (u >= 0xDC00 && u <= 0xDFFF) return std::nullopt;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return std::nullopt;
            u = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        append_utf8(out, u);
    }
    return out;
}

namespace {

std::optional<std::string> link_url_of_text(std::string_view text, const fs::path& path) {
    const auto fields = read_internet_shortcut(text);
    if (!fields || !fields->url) return std::nullopt;
    const std::string_view url = *fields->url;
    // Measured in UTF-16 units, not bytes, so an address with many non-ASCII characters is not
    // refused for its longer UTF-8 form.
    if (link_utf16_units(url) > url_file_max_url_units) {
        log_line("Web-Link übergangen, Adresse länger als {} Zeichen: {}", url_file_max_url_units, link_quoted(path));
        return std::nullopt;
    }
    std::string chosen(url);
    bool from_wide = false;
    if (fields->url_ansi && fields->url_wide) {
        // The wide value replaces the main address only if the ANSI value repeats that address
        // exactly. If they differ, the main one stays, provided both are printable ASCII. With
        // just one of the two extra values present, neither is consulted.
        if (*fields->url_ansi == url) {
            if (fields->url_wide->size() >= url_file_max_url_units + 1) return std::nullopt;
            auto decoded = decode_utf7(*fields->url_wide);
            if (!decoded) return std::nullopt;
            chosen = std::move(*decoded);
            from_wide = true;
        } else if (!link_printable_ascii(*fields->url_ansi) || !link_printable_ascii(url)) {
            return std::nullopt;
        }
    }
    // Without a Unicode mark or the wide value, the encoding of non-ASCII bytes is unknown, so
    // such an address is refused rather than guessed.
    if (!from_wide && !fields->unicode && !link_ascii(url)) return std::nullopt;
    // Quotes go first, so the checks below see exactly the string that is returned. The view
    // points into `chosen`, hence the copy at the end.
    const std::string_view stripped = link_strip_quotes(chosen);
    if (has_hidden_char(stripped)) {
        // Invisible and direction marks can make one address pose as another.
        log_line("Web-Link übergangen, unsichtbare Zeichen in der Adresse: {}", link_quoted(path));
        return std::nullopt;
    }
    if (!accept_web_url(stripped)) return std::nullopt;
    return std::string(stripped);
}

}  // namespace

std::optional<std::string> read_web_link(const fs::path& path) {
    const auto bytes = read_link_file_bytes(path);
    if (!bytes) return std::nullopt;
    if (link_file_extension(path) == "webloc") return read_webloc_url(*bytes);
    // Latin-1 maps every byte to a character without loss, so non-ASCII bytes reach the address
    // check instead of being replaced.
    const auto text = decode_link_text(*bytes, true);
    if (!text) return std::nullopt;
    return link_url_of_text(*text, path);
}

// An equal address outranks an equal name, so the whole folder is searched for the address first.
// An empty url skips that search, and a folder that cannot be opened counts as having no match.
FolderLinkMatch find_link_in_folder(const fs::path& folder, std::string_view url, std::string_view name) {
    std::vector<fs::path> candidates;
    std::vector<fs::path> entries;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return FolderLinkNone{};
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        // An error midway ends the listing, but the entries gathered so far are still searched.
        if (error) break;
        const std::string ext = link_file_extension(it->path());
        if (ext == "url" || ext == "webloc") candidates.push_back(it->path());
        entries.push_back(it->path());
    }
    if (!url.empty()) {
        for (const auto& path : candidates) {
            const auto found = read_web_link(path);
            if (found && same_link(*found, url)) return FolderLinkSameUrl{path};
        }
    }
    const std::string wanted = link_lower_name(file_name_from_text(name));
    // Any entry of that name counts, not only links: "Artikel.pdf" takes the name "Artikel" too.
    for (const auto* list : {&candidates, &entries}) {
        for (const auto& path : *list) {
            // Links are compared before the full list, so with "Artikel.pdf" and "Artikel.url"
            // side by side the link is reported. Letter case is ignored on both sides.
            if (link_lower_name(link_file_stem(path)) == wanted) return FolderLinkSameName{path};
        }
    }
    return FolderLinkNone{};
}

// Keeps the order of `paths` and leaves out files that yield no address. A path that is itself the
// source of `url` is returned too if it is in the list.
std::vector<fs::path> find_link_twins(const std::vector<fs::path>& paths, std::string_view url) {
    std::vector<fs::path> twins;
    for (const auto& path : paths) {
        const auto found = read_web_link(path);
        if (found && same_link(*found, url)) twins.push_back(path);
    }
    return twins;
}

}  // namespace kvn
