/*
 * Turns a page's bytes, title and address into a short name for a link file. decode_page_text
 * produces the UTF-8 text the other functions read; parse_html_head looks in its head for a site
 * name or title, and clean_page_title strips counters, separators and site names from a title.
 * When nothing telling is left, the name comes from the host by way of site_label_of_url. Whether
 * a piece of title is just the site's name is decided in is_site_name, which compares name_key
 * forms of both. The functions share constants but no mutable state, and web_url_from_text works
 * apart from them, picking an address out of pasted or stored text.
 */
#include "weblink/page_title.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "text/lowercase.h"
#include "text/utf8.h"
#include "weblink/link_identity.h"
#include "weblink/web_url.h"

namespace kvn {

namespace {

// The order matters: " :: " contains ": ", so the double colon has to be tried first. Splitting "A
// :: B" at ": " would leave "A :" as the first piece. The dashes carry a space on both sides, so
// hyphenated words stay whole.
constexpr std::array<std::string_view, 8> title_separators = {" - ", " | ", " \u2013 ", " \u2014 ",
                                                              " \u00B7 ", " :: ", " \u00BB ", ": "};
// The limits here count characters, not bytes. A title is rebuilt from two pieces of 150 only when
// it is longer than 300, so the pieces cannot overlap.
constexpr std::size_t title_rebuild_chars = 300;
constexpr std::size_t title_piece_chars = 150;
constexpr std::size_t title_long_chars = 50;
constexpr std::size_t site_name_max_chars = 80;

// Counts the bytes that do not have the form 10xxxxxx, the continuation bytes of UTF-8. "é" is
// stored as C3 A9 and counts as one, since A9 & C0 is 80.
std::size_t title_chars(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Byte offset of the character number `chars`.
std::size_t title_offset(std::string_view text, std::size_t chars) {
    // Stops at the end of a shorter text, so the result can be passed to substr without a further
    // check.
    std::size_t pos = 0;
    for (; pos < text.size() && chars > 0; --chars) decode_utf8(text, pos);
    return pos;
}

// Changes ASCII letters and leaves other bytes alone, so the copy has the same length as the
// input. Callers rely on that: they search the lowercase copy and cut the original at the offsets
// found.
std::string title_ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Trims the text and turns each run of Unicode white space into one plain space: "  a \n b "
// becomes "a b". The space is held back until another word follows, which is why none is left at
// the end.
std::string title_words(std::string_view text) {
    std::string out;
    std::size_t pos = 0;
    bool pending = false;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t c = decode_utf8(text, pos);
        if (is_unicode_space(static_cast<std::uint32_t>(c))) {
            pending = !out.empty();
            continue;
        }
        if (pending) out += ' ';
        pending = false;
        // The bytes are copied as they stood in the input, not encoded again from the decoded
        // character.
        out += text.substr(start, pos - start);
    }
    return out;
}

// Counts the changes from white space to anything else, so a lone "|" or "-" between spaces counts
// as a word too.
std::size_t title_word_count(std::string_view text) {
    std::size_t count = 0;
    bool in_word = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const bool space = is_unicode_space(static_cast<std::uint32_t>(decode_utf8(text, pos)));
        if (!space && !in_word) ++count;
        in_word = !space;
    }
    return count;
}

// Expects a name_key result, lowercase and without spaces or punctuation; "Home Page" matches
// through its key "homepage".
bool title_generic(std::string_view key) {
    for (const std::string_view word : {"home", "start", "index", "welcome", "homepage", "startseite", "willkommen"}) {
        if (key == word) return true;
    }
    return false;
}

// Cuts the text at one separator and hands the pieces on to the next, so they arrive in text
// order: "A - B | C" gives "A", "B | C" and from that "B", "C". Empty pieces are kept. The pieces
// are views into the text, which must outlive them and stay unchanged.
void title_split_all(std::string_view text, std::size_t sep, std::vector<std::string_view>& out) {
    if (sep == title_separators.size()) {
        out.push_back(text);
        return;
    }
    const std::string_view s = title_separators[sep];
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(s, start);
        title_split_all(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start), sep + 1,
                        out);
        if (at == std::string_view::npos) break;
        start = at + s.size();
    }
}

// The named references of HTML 4 (and "apos"), sorted for a binary search; titles of older
// pages spell their accents and dashes this way.
constexpr std::pair<std::string_view, char32_t> html_named_entities[] = {
    {"AElig", 0xC6}, {"Aacute", 0xC1}, {"Acirc", 0xC2}, {"Agrave", 0xC0}, {"Alpha", 0x391}, {"Aring", 0xC5},
    {"Atilde", 0xC3}, {"Auml", 0xC4}, {"Beta", 0x392}, {"Ccedil", 0xC7}, {"Chi", 0x3A7}, {"Dagger", 0x2021},
    {"Delta", 0x394}, {"ETH", 0xD0}, {"Eacute", 0xC9}, {"Ecirc", 0xCA}, {"Egrave", 0xC8}, {"Epsilon", 0x395},
    {"Eta", 0x397}, {"Euml", 0xCB}, {"Gamma", 0x393}, {"Iacute", 0xCD}, {"Icirc", 0xCE}, {"Igrave", 0xCC},
    {"Iota", 0x399}, {"Iuml", 0xCF}, {"Kappa", 0x39A}, {"Lambda", 0x39B}, {"Mu", 0x39C}, {"Ntilde", 0xD1},
    {"Nu", 0x39D}, {"OElig", 0x152}, {"Oacute", 0xD3}, {"Ocirc", 0xD4}, {"Ograve", 0xD2}, {"Omega", 0x3A9},
    {"Omicron", 0x39F}, {"Oslash", 0xD8}, {"Otilde", 0xD5}, {"Ouml", 0xD6}, {"Phi", 0x3A6}, {"Pi", 0x3A0},
    {"Prime", 0x2033}, {"Psi", 0x3A8}, {"Rho", 0x3A1}, {"Scaron", 0x160}, {"Sigma", 0x3A3}, {"THORN", 0xDE},
    {"Tau", 0x3A4}, {"Theta", 0x398}, {"Uacute", 0xDA}, {"Ucirc", 0xDB}, {"Ugrave", 0xD9}, {"Upsilon", 0x3A5},
    {"Uuml", 0xDC}, {"Xi", 0x39E}, {"Yacute", 0xDD}, {"Yuml", 0x178}, {"Zeta", 0x396}, {"aacute", 0xE1},
    {"acirc", 0xE2}, {"acute", 0xB4}, {"aelig", 0xE6}, {"agrave", 0xE0}, {"alefsym", 0x2135}, {"alpha", 0x3B1},
    {"amp", 0x26}, {"and", 0x2227}, {"ang", 0x2220}, {"apos", 0x27}, {"aring", 0xE5}, {"asymp", 0x2248},
    {"atilde", 0xE3}, {"auml", 0xE4}, {"bdquo", 0x201E}, {"beta", 0x3B2}, {"brvbar", 0xA6}, {"bull", 0x2022},
    {"cap", 0x2229}, {"ccedil", 0xE7}, {"cedil", 0xB8}, {"cent", 0xA2}, {"chi", 0x3C7}, {"circ", 0x2C6},
    {"clubs", 0x2663}, {"cong", 0x2245}, {"copy", 0xA9}, {"crarr", 0x21B5}, {"cup", 0x222A}, {"curren", 0xA4},
    {"dArr", 0x21D3}, {"dagger", 0x2020}, {"darr", 0x2193}, {"deg", 0xB0}, {"delta", 0x3B4}, {"diams", 0x2666},
    {"divide", 0xF7}, {"eacute", 0xE9}, {"ecirc", 0xEA}, {"egrave", 0xE8}, {"empty", 0x2205}, {"emsp", 0x2003},
    {"ensp", 0x2002}, {"epsilon", 0x3B5}, {"equiv", 0x2261}, {"eta", 0x3B7}, {"eth", 0xF0}, {"euml", 0xEB},
    {"euro", 0x20AC}, {"exist", 0x2203}, {"fnof", 0x192}, {"forall", 0x2200}, {"frac12", 0xBD}, {"frac14", 0xBC},
    {"frac34", 0xBE}, {"frasl", 0x2044}, {"gamma", 0x3B3}, {"ge", 0x2265}, {"gt", 0x3E}, {"hArr", 0x21D4},
    {"harr", 0x2194}, {"hearts", 0x2665}, {"hellip", 0x2026}, {"iacute", 0xED}, {"icirc", 0xEE}, {"iexcl", 0xA1},
    {"igrave", 0xEC}, {"image", 0x2111}, {"infin", 0x221E}, {"int", 0x222B}, {"iota", 0x3B9}, {"iquest", 0xBF},
    {"isin", 0x2208}, {"iuml", 0xEF}, {"kappa", 0x3BA}, {"lArr", 0x21D0}, {"lambda", 0x3BB}, {"lang", 0x2329},
    {"laquo", 0xAB}, {"larr", 0x2190}, {"lceil", 0x2308}, {"ldquo", 0x201C}, {"le", 0x2264}, {"lfloor", 0x230A},
    {"lowast", 0x2217}, {"loz", 0x25CA}, {"lrm", 0x200E}, {"lsaquo", 0x2039}, {"lsquo", 0x2018}, {"lt", 0x3C},
    {"macr", 0xAF}, {"mdash", 0x2014}, {"micro", 0xB5}, {"middot", 0xB7}, {"minus", 0x2212}, {"mu", 0x3BC},
    {"nabla", 0x2207}, {"ndash", 0x2013}, {"ne", 0x2260}, {"ni", 0x220B}, {"not", 0xAC}, {"notin", 0x2209},
    {"nsub", 0x2284}, {"ntilde", 0xF1}, {"nu", 0x3BD}, {"oacute", 0xF3}, {"ocirc", 0xF4}, {"oelig", 0x153},
    {"ograve", 0xF2}, {"oline", 0x203E}, {"omega", 0x3C9}, {"omicron", 0x3BF}, {"oplus", 0x2295}, {"or", 0x2228},
    {"ordf", 0xAA}, {"ordm", 0xBA}, {"oslash", 0xF8}, {"otilde", 0xF5}, {"otimes", 0x2297}, {"ouml", 0xF6},
    {"para", 0xB6}, {"part", 0x2202}, {"permil", 0x2030}, {"perp", 0x22A5}, {"phi", 0x3C6}, {"pi", 0x3C0},
    {"piv", 0x3D6}, {"plusmn", 0xB1}, {"pound", 0xA3}, {"prime", 0x2032}, {"prod", 0x220F}, {"prop", 0x221D},
    {"psi", 0x3C8}, {"quot", 0x22}, {"rArr", 0x21D2}, {"radic", 0x221A}, {"rang", 0x232A}, {"raquo", 0xBB},
    {"rarr", 0x2192}, {"rceil", 0x2309}, {"rdquo", 0x201D}, {"real", 0x211C}, {"reg", 0xAE}, {"rfloor", 0x230B},
    {"rho", 0x3C1}, {"rlm", 0x200F}, {"rsaquo", 0x203A}, {"rsquo", 0x2019}, {"sbquo", 0x201A}, {"scaron", 0x161},
    {"sdot", 0x22C5}, {"sect", 0xA7}, {"shy", 0xAD}, {"sigma", 0x3C3}, {"sigmaf", 0x3C2}, {"sim", 0x223C},
    {"spades", 0x2660}, {"sub", 0x2282}, {"sube", 0x2286}, {"sum", 0x2211}, {"sup", 0x2283}, {"sup1", 0xB9},
    {"sup2", 0xB2}, {"sup3", 0xB3}, {"supe", 0x2287}, {"szlig", 0xDF}, {"tau", 0x3C4}, {"there4", 0x2234},
    {"theta", 0x3B8}, {"thetasym", 0x3D1}, {"thinsp", 0x2009}, {"thorn", 0xFE}, {"tilde", 0x2DC}, {"times", 0xD7},
    {"trade", 0x2122}, {"uArr", 0x21D1}, {"uacute", 0xFA}, {"uarr", 0x2191}, {"ucirc", 0xFB}, {"ugrave", 0xF9},
    {"uml", 0xA8}, {"upsih", 0x3D2}, {"upsilon", 0x3C5}, {"uuml", 0xFC}, {"weierp", 0x2118}, {"xi", 0x3BE},
    {"yacute", 0xFD}, {"yen", 0xA5}, {"yuml", 0xFF}, {"zeta", 0x3B6}, {"zwj", 0x200D}, {"zwnj", 0x200C}
};

bool html_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Where a declaration may stand: browsers look no further than the head either.
constexpr std::size_t page_charset_scan_bytes = 64 * 1024;

// The charset parameter of a Content-Type value ("text/html; charset=Shift_JIS").
std::string page_charset_in_type(std::string_view content) {
    // The search runs on the lowercase copy, the value is taken from the original text. The 8 is
    // the length of "charset=". An opening quote is dropped and the value ends at a quote,
    // semicolon or white space.
    const std::string lower = title_ascii_lower(content);
    const std::size_t at = lower.find("charset=");
    if (at == std::string::npos) return {};
    std::string_view value = std::string_view(content).substr(at + 8);
    if (value.starts_with('"') || value.starts_with('\'')) value.remove_prefix(1);
    return std::string(value.substr(0, value.find_first_of("\"'; \t\r\n")));
}

// A charset attribute decides at once. Otherwise the http-equiv and content attributes are judged
// together after the loop, so either may come first in the tag.
std::string page_charset_of(const std::vector<TagAttribute>& attributes) {
    std::string content;
    bool content_type = false;
    for (const auto& a : attributes) {
        if (a.name == "charset") return std::string(trim_ascii_space(a.value));
        if (a.name == "http-equiv") content_type = title_ascii_lower(trim_ascii_space(a.value)) == "content-type";
        if (a.name == "content" && content.empty()) content = a.value;
    }
    return content_type ? page_charset_in_type(content) : std::string();
}

// The charset named by the first meta tag of the head that names one.
std::string page_declared_charset(std::string_view bytes) {
    const std::string_view scanned = bytes.substr(0, std::min(bytes.size(), page_charset_scan_bytes));
    const std::string lower = title_ascii_lower(scanned);
    // find gives npos when there is no body tag, and the minimum then makes the end of the scanned
    // text the limit.
    const std::size_t head_end = std::min(lower.find("<body"), lower.size());
    for (std::size_t at = lower.find("<meta"); at != std::string::npos && at < head_end;) {
        const std::size_t start = at + 5;
        // The start cannot lie beyond this end: "<meta" was found before head_end and cannot
        // overlap "<body", so the subtraction below does not wrap. A tag that is not closed ends
        // with the head.
        const std::size_t end = std::min(lower.find('>', start), head_end);
        std::string charset = page_charset_of(parse_tag_attributes(scanned.substr(start, end - start)));
        // Lowercase, because decode_page_text compares the name with lowercase labels. A tag with
        // an empty charset does not end the search.
        if (!charset.empty()) return title_ascii_lower(charset);
        at = lower.find("<meta", end);
    }
    return {};
}

// Converts through UTF-16, ICU's own form, to UTF-8. Gives none for a charset ICU does not know
// and for a failed conversion, so that the caller can fall back.
std::optional<std::string> page_convert(std::string_view bytes, const char* charset) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(charset, &status);
    if (U_FAILURE(status) || converter == nullptr) return std::nullopt;
    std::u16string units(bytes.size() + 1, u'\0');
    // Every byte gives at most one unit in the charsets of pages but a few; the first answer
    // says how many are needed when it is short.
    int32_t length = ucnv_toUChars(converter, units.data(), static_cast<int32_t>(units.size()), bytes.data(),
                                   static_cast<int32_t>(bytes.size()), &status);
    // ICU reports the full number of units needed even when the buffer is short. The status has to
    // be reset, because ICU calls return at once when handed a failed one.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        units.assign(static_cast<std::size_t>(length) + 1, u'\0');
        length = ucnv_toUChars(converter, units.data(), static_cast<int32_t>(units.size()), bytes.data(),
                               static_cast<int32_t>(bytes.size()), &status);
    }
    // Closed before the status is looked at, so the failure return does not leak the converter.
    ucnv_close(converter);
    if (U_FAILURE(status)) return std::nullopt;
    std::string out;
    // Three bytes for each unit are enough: a single unit needs at most three in UTF-8, and a
    // surrogate pair needs four for its two units.
    out.resize(static_cast<std::size_t>(length) * 3);
    int32_t written = 0;
    status = U_ZERO_ERROR;
    // An unpaired surrogate becomes U+FFFD here instead of failing the whole page.
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &written, units.data(), length, 0xFFFD, nullptr,
                       &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<std::size_t>(written));
    return out;
}

}  // namespace

// Tries the sources of the encoding in order: a byte order mark, bytes that are valid UTF-8, the
// charset of the Content-Type value, then the one in a meta tag. A source that leads nowhere ends
// in lossy UTF-8, so some text comes back in each case.
std::string decode_page_text(std::string_view bytes, std::string_view content_type) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return lossy_utf8(bytes.substr(3));
    // The two bytes of the mark are cut off, as they are not part of the text. If the conversion
    // fails, the checks below still get their turn.
    if (bytes.starts_with("\xFF\xFE")) {
        if (auto text = page_convert(bytes.substr(2), "UTF-16LE")) return std::move(*text);
    }
    if (bytes.starts_with("\xFE\xFF")) {
        if (auto text = page_convert(bytes.substr(2), "UTF-16BE")) return std::move(*text);
    }
    // Pages often declare a charset their server no longer writes: UTF-8 that reads as such stays.
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX) / 2 || is_valid_utf8(bytes)) return lossy_utf8(bytes);
    // The Content-Type value goes before the page's own meta tag, which is read just when the
    // former names no charset.
    std::string charset = title_ascii_lower(page_charset_in_type(content_type));
    if (charset.empty()) charset = page_declared_charset(bytes);
    // An ASCII page cannot be UTF-16; Latin-1 and ASCII labels mean Windows-1252 on the web.
    if (charset.starts_with("utf-16") || charset == "utf-8" || charset == "utf8" || charset == "x-user-defined") {
        // The bytes have already turned out not to be valid UTF-8, so a UTF-8 label adds nothing;
        // the cleared name leads to the lossy reading at the end.
        charset.clear();
    } else if (charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii" || charset == "ascii" ||
               charset == "iso8859-1" || charset == "l1") {
        charset = "windows-1252";
    }
    if (!charset.empty()) {
        if (auto text = page_convert(bytes, charset.c_str())) return std::move(*text);
    }
    return lossy_utf8(bytes);
}

std::string host_text_of_url(std::string_view url) {
    if (const std::size_t sep = url.find("://"); sep != std::string_view::npos) url = url.substr(sep + 3);
    url = url.substr(0, url.find_first_of("/?\\#"));
    // Looked for after the path was cut off, so an "@" in a path such as "/@name" is not taken for
    // the end of a user name.
    if (const std::size_t at = url.rfind('@'); at != std::string_view::npos) url = url.substr(at + 1);
    if (url == "www.") return {};
    if (url.size() > 3 && url.starts_with("www.")) url.remove_prefix(4);
    return std::string(url);
}

// Picks the part of the host that names the site, in lowercase and without port: "shop.example.de"
// and "news.example.co.uk" both give "example". An address literal comes back whole, an empty host
// as empty text.
std::string site_label_of_url(std::string_view url) {
    std::string host = title_ascii_lower(host_text_of_url(url));
    // An address literal has no labels to pick from: 192.168.1.1 is no site named "1".
    if (host.starts_with('[')) return host.substr(0, host.find(']') + 1);
    // The port is cut after the bracket case, since an IPv6 literal has colons of its own.
    host = host.substr(0, host.find(':'));
    // Digits and exactly three dots are taken as an IPv4 address.
    if (!host.empty() && host.find_first_not_of("0123456789.") == std::string::npos &&
        std::count(host.begin(), host.end(), '.') == 3) {
        return host;
    }
    std::vector<std::string> labels;
    for (std::size_t start = 0;;) {
        const std::size_t dot = host.find('.', start);
        labels.push_back(host.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    const std::size_t n = labels.size();
    // A host without a dot, such as "localhost", is its own label. The loop above pushes at least
    // one label, even for an empty host, so the index is valid.
    if (n == 1) return labels[0];
    // With a two-letter ending, a label of up to three bytes before it counts as part of the
    // ending. For "news.example.co.uk" n is 4 and labels[2] is "co", so labels[1], "example", is
    // taken. In "shop.example.de" labels[1] is longer and is taken itself.
    if (n > 2 && labels[n - 1].size() == 2) return labels[n - 2].size() <= 3 ? labels[n - 3] : labels[n - 2];
    return labels[n - 2];
}

// Reduces text to its lowercase letters and numbers so that spelling differences vanish: "Blue
// Lamp" and the host label "blue-lamp" both give "bluelamp". Text made of punctuation alone gives
// an empty key.
std::string name_key(std::string_view text) {
    std::u32string out;
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = decode_utf8(text, pos);
        if (c == 0xFFFD || !(u_isalpha(static_cast<UChar32>(c)) || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) ||
                             u_isdigit(static_cast<UChar32>(c)) || u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GENERAL_CATEGORY_MASK) & U_GC_N_MASK)) {
            continue;
        }
        append_lowercase_char(out, c);
    }
    return to_utf8(out);
}

// True when the text tells no more than the site does: its key is empty or a generic word, or it
// contains the site's key and has fewer than five words. With an empty site_key just the first two
// tests apply, and callers use that form to ask whether a text is empty or generic.
bool is_site_name(std::string_view text, std::string_view site_key) {
    const std::string_view trimmed = trim_unicode_space(text);
    const std::string key = name_key(trimmed);
    if (key.empty() || title_generic(key)) return true;
    // A site key under three bytes is not searched for, as it would turn up inside many ordinary
    // words. The word limit keeps a whole sentence that mentions the site from being dropped.
    // Words are counted in the trimmed text because the key has no spaces.
    if (site_key.size() >= 3 && key.find(site_key) != std::string::npos) return title_word_count(trimmed) < 5;
    return false;
}

// Removes at most one prefix, ignoring ASCII case: "Welcome to Example" gives "Example". The space
// at the end of each prefix keeps "Welcome tomorrow" whole.
std::string strip_welcome_prefix(std::string_view text) {
    for (const std::string_view prefix : {"willkommen bei ", "willkommen auf ", "welcome to "}) {
        if (text.size() >= prefix.size() && equal_ignoring_ascii_case(text.substr(0, prefix.size()), prefix)) {
            text.remove_prefix(prefix.size());
            break;
        }
    }
    return std::string(trim_unicode_space(text));
}

std::string capitalize_first(std::string_view text) {
    if (text.empty()) return {};
    std::size_t pos = 0;
    const char32_t c = decode_utf8(text, pos);
    UChar src[2];
    int32_t len = 0;
    // Writes one unit, or two for a character beyond U+FFFF, so the array of two is large enough.
    U16_APPEND_UNSAFE(src, len, static_cast<UChar32>(c));
    UChar dst[8];
    UErrorCode status = U_ZERO_ERROR;
    // The full mapping may give more than one character, as "ß" becomes "SS". The empty locale is
    // ICU's root locale, which keeps the result independent of the system language; under Turkish
    // rules "i" would get a dotted capital.
    const int32_t n = u_strToUpper(dst, 8, src, len, "", &status);
    std::string out;
    if (U_FAILURE(status) || n > 8) {
        append_utf8(out, static_cast<char32_t>(u_toupper(static_cast<UChar32>(c))));
    } else {
        for (int32_t i = 0; i < n;) {
            UChar32 u;
            U16_NEXT_UNSAFE(dst, i, u);
            append_utf8(out, static_cast<char32_t>(u));
        }
    }
    return out + std::string(text.substr(pos));
}

// Narrows the title in steps that build on each other: drop an address, drop a counter, shorten a
// very long title, take the site name on a home page, strip site names at both ends, cut at the
// first separator, and fall back to the host. Both returns go through file_name_from_text.
std::string clean_page_title(std::string_view url, std::optional<std::string_view> given) {
    const std::string site_key = name_key(site_label_of_url(url));
    std::string_view raw = given.value_or(std::string_view());
    // A title that is itself a web address is treated as missing, which leads to the host's name
    // further down. The length and hidden character tests come first, so such text is not parsed.
    if (raw.size() <= web_url_max_bytes && !has_hidden_char(raw)) {
        if (const auto parts = parse_url(trim_unicode_space(raw)); parts && host_to_ascii(parts->host)) raw = {};
    }
    std::string title(trim_unicode_space(raw));
    // Removes a counter of unread items: "(3) Inbox" becomes "Inbox" and "(99+) Chat" becomes
    // "Chat". Anything but digits and plus signs in the brackets leaves the title as it is, and so
    // do empty brackets, where close is 1.
    if (title.starts_with("(")) {
        const std::size_t close = title.find(") ");
        if (close != std::string::npos && close > 1) {
            bool counter = true;
            for (std::size_t i = 1; i < close; ++i) counter = counter && ((title[i] >= '0' && title[i] <= '9') || title[i] == '+');
            if (counter) title = std::string(trim_unicode_space(std::string_view(title).substr(close + 2)));
        }
    }
    // Keeps both ends of a very long title, since the subject or the site may stand at either. The
    // cuts at 150 characters can fall inside a segment, so the torn segments are removed where a
    // separator allows it.
    if (title_chars(title) > title_rebuild_chars) {
        const std::string_view text = title;
        std::string_view head = text.substr(0, title_offset(text, title_piece_chars));
        std::size_t head_cut = std::string_view::npos;
        for (const auto sep : title_separators) {
            const std::size_t at = head.rfind(sep);
            // The last separator of the head wins, which drops as little as possible besides the
            // torn segment.
            if (at != std::string_view::npos && (head_cut == std::string_view::npos || at > head_cut)) head_cut = at;
        }
        if (head_cut != std::string_view::npos) head = head.substr(0, head_cut);
        std::string_view tail = text.substr(title_offset(text, title_chars(text) - title_piece_chars));
        std::size_t tail_cut = std::string_view::npos;
        for (const auto sep : title_separators) {
            const std::size_t at = tail.find(sep);
            // In the tail the separator that ends earliest wins, and the text after it is kept.
            if (at != std::string_view::npos && (tail_cut == std::string_view::npos || at + sep.size() < tail_cut)) {
                tail_cut = at + sep.size();
            }
        }
        if (tail_cut != std::string_view::npos) tail = tail.substr(tail_cut);
        // Joined with one of the separators, so the steps below can still tell the two pieces
        // apart.
        title = std::string(trim_unicode_space(head)) + " - " + std::string(trim_unicode_space(tail));
    }
    // On a home page the site name is what is wanted, so the first piece that names the site
    // without being empty or generic is the answer: "Home | Example Shop" on example.com gives
    // "Example Shop". If no piece fits, the title goes on like one of an inner page.
    if (is_home_page_url(url)) {
        std::vector<std::string_view> pieces;
        title_split_all(title, 0, pieces);
        for (const auto piece : pieces) {
            const std::string_view trimmed = trim_unicode_space(piece);
            if (is_site_name(trimmed, site_key) && !is_site_name(trimmed, {})) {
                return file_name_from_text(strip_welcome_prefix(trimmed));
            }
        }
    }
    // Repeats until a pass changes nothing, because removing one piece can expose another. "News
    // story - Home :: Start" first loses "Start", and the next pass finds "Home" behind the dash.
    // A change shortens the title, so the length shows it and the loop ends.
    for (std::size_t before = std::string::npos; before != title.size();) {
        before = title.size();
        for (const auto sep : title_separators) {
            if (const std::size_t at = title.rfind(sep); at != std::string::npos) {
                const std::string_view after = std::string_view(title).substr(at + sep.size());
                const std::string_view head = trim_unicode_space(std::string_view(title).substr(0, at));
                // A piece is dropped just when something remains on the other side. The view
                // points into title itself, so it is copied into a new string before the
                // assignment.
                if (is_site_name(after, site_key) && !head.empty()) title = std::string(head);
            }
            // Searched afresh, as the step before may have shortened the title. "Example: Article"
            // loses its lead here and becomes "Article".
            if (const std::size_t at = title.find(sep); at != std::string::npos) {
                const std::string_view lead = std::string_view(title).substr(0, at);
                const std::string_view rest = trim_unicode_space(std::string_view(title).substr(at + sep.size()));
                if (is_site_name(lead, site_key) && !rest.empty()) title = std::string(rest);
            }
        }
    }
    if (title_chars(title) > title_long_chars) {
        std::size_t first = std::string::npos;
        for (const auto sep : title_separators) {
            const std::size_t at = title.find(sep);
            if (at != std::string::npos && (first == std::string::npos || at < first)) first = at;
        }
        // Fewer than three characters before the separator, as in "Q: ...", would make a poor
        // name, so the long title then stays whole.
        if (first != std::string::npos && title_chars(std::string_view(title).substr(0, first)) >= 3) {
            title = std::string(trim_unicode_space(std::string_view(title).substr(0, first)));
        }
    }
    if (is_site_name(title, {})) {
        const std::string label = site_label_of_url(url);
        title = label.empty() ? host_text_of_url(url) : capitalize_first(label);
    }
    return file_name_from_text(title);
}

// Replaces character references in one pass and does not look at its output again, so "&amp;lt;"
// gives "&lt;". A reference it cannot read stays as written: the "&" is copied and the scan goes
// on right behind it.
std::string decode_html_entities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const std::size_t semi = text.find(';', i + 1);
        // Between "&" and ";" there must be one to ten bytes, so a plain "&" is not paired with a
        // semicolon far behind it.
        if (semi == std::string_view::npos || semi == i + 1 || semi - i - 1 > 10) {
            out += '&';
            continue;
        }
        const std::string_view name = text.substr(i + 1, semi - i - 1);
        std::optional<char32_t> code;
        // The search needs the table in byte order, capitals before small letters; an entry added
        // out of order could be missed or hide others. Case counts, as "Auml" and "auml" are
        // different characters.
        const auto* named = std::lower_bound(std::begin(html_named_entities), std::end(html_named_entities), name,
                                             [](const auto& entry, std::string_view key) { return entry.first < key; });
        // Not in the table, because it gives an ordinary space here and not U+00A0.
        if (name == "nbsp") code = U' ';
        else if (named != std::end(html_named_entities) && named->first == name) code = named->second;
        else if (name.starts_with("#")) {
            std::string_view digits = name.substr(1);
            const bool hex = digits.starts_with("x") || digits.starts_with("X");
            if (hex) digits.remove_prefix(1);
            if (!hex && digits.starts_with("+")) digits.remove_prefix(1);
            std::uint64_t value = 0;
            bool ok = !digits.empty();
            // Reads the number digit by digit: "&#8211;" and "&#x2013;" both give U+2013. One
            // character that is not a digit of the base rejects the reference.
            for (const char c : digits) {
                int d = -1;
                if (c >= '0' && c <= '9') d = c - '0';
                else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
                if (d < 0) {
                    ok = false;
                    break;
                }
                value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(d);
                // Checked after each digit, so the value before the next multiplication fits 32
                // bits and the product fits 64.
                if (value > 0xFFFFFFFF) {
                    ok = false;
                    break;
                }
            }
            // Surrogates and numbers above U+10FFFF are no characters that UTF-8 can hold, so such
            // references stay as text.
            if (ok && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF)) code = static_cast<char32_t>(value);
        }
        if (!code) {
            out += '&';
            continue;
        }
        append_utf8(out, *code);
        // Leaves the index on the semicolon; the loop's own step moves past it.
        i = semi;
    }
    return out;
}

// Takes the text between the tag's name and its ">". Names come back in lowercase and in tag
// order, with duplicates kept; an attribute without "=" has an empty value. A slash separates
// attributes like white space does, but belongs to an unquoted value, so content=a/b gives "a/b".
std::vector<TagAttribute> parse_tag_attributes(std::string_view tag) {
    std::vector<TagAttribute> out;
    std::size_t pos = 0;
    // Decodes on a copy of the position, so asking does not move the scan, and white space of
    // several bytes is recognised too.
    const auto at_space = [&](std::size_t p) {
        std::size_t q = p;
        return p < tag.size() && is_unicode_space(static_cast<std::uint32_t>(decode_utf8(tag, q)));
    };
    const auto skip_space = [&] {
        while (at_space(pos)) decode_utf8(tag, pos);
    };
    while (true) {
        while (pos < tag.size() && (at_space(pos) || tag[pos] == '/')) decode_utf8(tag, pos);
        if (pos >= tag.size()) break;
        std::string name;
        while (pos < tag.size() && !at_space(pos) && tag[pos] != '=' && tag[pos] != '/') {
            const char c = tag[pos++];
            name += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        skip_space();
        std::string value;
        if (pos < tag.size() && tag[pos] == '=') {
            ++pos;
            skip_space();
            if (pos < tag.size() && (tag[pos] == '"' || tag[pos] == '\'')) {
                const char quote = tag[pos++];
                // Without a closing quote the value runs to the end of the tag.
                const std::size_t end = std::min(tag.find(quote, pos), tag.size());
                value = tag.substr(pos, end - pos);
                pos = end < tag.size() ? end + 1 : end;
            } else {
                const std::size_t start = pos;
                while (pos < tag.size() && !at_space(pos)) ++pos;
                value = tag.substr(start, pos - start);
            }
        }
        // The name is empty when the scan meets a bare "=". The sign and its value have been
        // consumed by now, so skipping the entry still moves the loop forward.
        if (name.empty()) continue;
        std::string decoded;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // Just "&amp;" is resolved here, in this spelling; parse_html_head passes the content
            // value it uses through decode_html_entities for the rest. Four is added because the
            // loop itself adds the fifth byte.
            if (value.compare(i, 5, "&amp;") == 0) {
                decoded += '&';
                i += 4;
            } else {
                decoded += value[i];
            }
        }
        out.push_back({std::move(name), std::move(decoded)});
    }
    return out;
}

// Chooses where the name comes from: on a home page a site name from the meta tags, then the hint,
// then the first title element before the body, and at last the address alone. Offsets come from
// the lowercase copy and are used on the page, which works because both have the same length.
std::string parse_html_head(std::string_view url, std::optional<std::string_view> title_hint, std::string_view page) {
    const std::string lower = title_ascii_lower(page);
    const std::size_t head_end = std::min(lower.find("<body"), lower.size());
    if (is_home_page_url(url)) {
        const std::string site_key = name_key(site_label_of_url(url));
        std::optional<std::string> og, app;
        for (std::size_t at = lower.find("<meta"); at != std::string::npos && at < head_end;) {
            const std::size_t start = at + 5;
            const std::size_t close = lower.find('>', start);
            // A tag that is not closed before the body is read up to the end of the head.
            const std::size_t end = close == std::string::npos || close > head_end ? head_end : close;
            const auto attributes = parse_tag_attributes(page.substr(start, end - start));
            // Moved on before the checks below, whose continue statements would otherwise repeat
            // the same tag forever.
            at = lower.find("<meta", end);
            // A property attribute is preferred to a name attribute, wherever the two stand in the
            // tag.
            const TagAttribute* key = nullptr;
            for (const auto& a : attributes) {
                if (a.name == "property") {
                    key = &a;
                    break;
                }
            }
            if (!key) {
                for (const auto& a : attributes) {
                    if (a.name == "name") {
                        key = &a;
                        break;
                    }
                }
            }
            if (!key) continue;
            const std::string kind = title_ascii_lower(key->value);
            std::optional<std::string>* slot = kind == "og:site_name" ? &og : kind == "application-name" ? &app : nullptr;
            if (!slot) continue;
            std::string content;
            for (const auto& a : attributes) {
                if (a.name == "content") {
                    content = a.value;
                    break;
                }
            }
            content = title_words(decode_html_entities(content));
            // The first value with text wins for either kind; empty ones do not take the slot.
            if (!*slot && !content.empty()) *slot = std::move(content);
        }
        // og:site_name goes before application-name. If it is present but fails the test below,
        // the other is not tried and the title decides.
        const std::optional<std::string>& site = og ? og : app;
        // The name must agree with the host: at most 80 characters, with the site's key in it and
        // fewer than five words, and not a generic word such as "Home".
        if (site && title_chars(*site) <= site_name_max_chars && is_site_name(*site, site_key) &&
            !is_site_name(*site, {})) {
            return file_name_from_text(strip_welcome_prefix(*site));
        }
    }
    // A hint, even an empty one, takes the place of the page's own title element.
    if (title_hint) return clean_page_title(url, title_hint);
    std::optional<std::string> title;
    for (std::size_t at = lower.find("<title"); at != std::string::npos && at < head_end;
         at = lower.find("<title", at + 6)) {
        // The character after "<title" must end the tag's name, so a longer name that begins the
        // same way is passed over.
        if (at + 6 < lower.size() && (lower[at + 6] == '>' || html_space(lower[at + 6]))) {
            const std::size_t open_end = lower.find('>', at + 6);
            if (open_end == std::string::npos) break;
            const std::size_t close = lower.find("</title", open_end + 1);
            // A title element without an end tag counts as no title, so the text after it does not
            // end up in the name.
            if (close == std::string::npos) break;
            title = title_words(decode_html_entities(page.substr(open_end + 1, close - open_end - 1)));
            break;
        }
    }
    if (!title) return clean_page_title(url, std::nullopt);
    return clean_page_title(url, std::string_view(*title));
}

// Looks at the first line and ignores the rest. The result is that line trimmed but otherwise as
// written, or none when it is empty, too long, has hidden characters, or has no host that
// host_to_ascii accepts. An address on the second line is not found.
std::optional<std::string> web_url_from_text(std::string_view text) {
    std::string_view line = text;
    if (const std::size_t lf = text.find('\n'); lf != std::string_view::npos) {
        line = text.substr(0, lf);
        if (line.ends_with("\r")) line.remove_suffix(1);
    }
    if (line.empty()) return std::nullopt;
    line = trim_unicode_space(line);
    if (line.size() > web_url_max_bytes || has_hidden_char(line)) return std::nullopt;
    const auto parts = parse_url(line);
    if (!parts || !host_to_ascii(parts->host)) return std::nullopt;
    return std::string(line);
}

}  // namespace kvn
