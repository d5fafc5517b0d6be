/*
 * Turns the raw bytes of a message into a MailContent by walking its MIME tree once. mail_preview
 * splits off the top header and gives up early if it does not look like mail; mail_part then
 * descends through nested multiparts and sorts the leaves into attachment names and body
 * candidates. The one MailParts passed by reference through the recursion is the shared state, and
 * the first text/plain and the first text/html found in document order keep their slots. The body
 * is chosen and tidied after the walk ends, so HTML is converted only when no plain text turned
 * up.
 */
#include "preview/mail_reader.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "preview/mail_html.h"
#include "text/utf8.h"

namespace kvn {

namespace {

// A fixed ASCII set, so the result does not depend on the C locale as std::isspace does, and bytes
// above 0x7F are valid input even where char is signed.
bool date_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The tokens are views into `text`, whose storage must outlive them. Runs of white space give no
// empty tokens.
std::vector<std::string_view> date_tokens(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && date_space(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !date_space(text[i])) ++i;
        if (i > start) tokens.push_back(text.substr(start, i - start));
    }
    return tokens;
}

// The whole token must be a number: "12x", an empty token and an overflowing value all give none.
// std::from_chars accepts a leading "-" but no "+", so one "+" is stripped first; without the
// check that follows, "+-5" would pass as -5.
std::optional<std::int64_t> date_number(std::string_view token) {
    if (token.starts_with('+')) {
        token.remove_prefix(1);
        if (token.starts_with('-')) return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (token.empty() || error != std::errc() || end != token.data() + token.size()) return std::nullopt;
    return value;
}

// Days from 1970-01-01 in the proleptic Gregorian calendar.
std::int64_t mail_days_from_civil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    // Division truncates toward zero, so a negative y is shifted first: January of year 0 gives y
    // = -1, era = -400 / 400 = -1 and yoe = 399, which stays within 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01: y = 1969, era = 4, yoe = 369, doy = 306, doe = 135080, and 4 * 146097 +
    // 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// With the boundary "b", the line "--b" opens a part and "--b--" closes the multipart, trailing
// white space ignored; "--bc" is ordinary text, which matters when one boundary is a prefix of
// another. `closing` is written only when the result is true.
bool is_mail_delimiter(std::string_view line, std::string_view boundary, bool& closing) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\f' || line.back() == '\r' ||
                             line.back() == '\n')) {
        line.remove_suffix(1);
    }
    if (!line.starts_with("--")) return false;
    line.remove_prefix(2);
    if (!line.starts_with(boundary)) return false;
    line.remove_prefix(boundary.size());
    if (line.empty()) {
        closing = false;
        return true;
    }
    if (line == "--") {
        closing = true;
        return true;
    }
    return false;
}

// The body without the line break that ends its last line: it belongs to the delimiter.
std::string_view without_last_break(std::string_view part) {
    if (part.ends_with("\r\n")) {
        part.remove_suffix(2);
    } else if (part.ends_with('\n')) {
        part.remove_suffix(1);
    }
    return part;
}

// Text before the first delimiter is dropped because part_start is still unset, and text after the
// closing one because the loop returns there. "--b\nhi\n--b--" gives the single part "hi". The
// parts are views into `body`.
std::vector<std::string_view> split_multipart(std::string_view body, std::string_view boundary) {
    std::vector<std::string_view> parts;
    std::optional<std::size_t> part_start;
    std::size_t at = 0;
    while (at < body.size()) {
        const std::size_t newline = body.find('\n', at);
        const std::size_t end = newline == std::string_view::npos ? body.size() : newline + 1;
        bool closing = false;
        if (is_mail_delimiter(body.substr(at, end - at), boundary, closing)) {
            if (part_start) parts.push_back(without_last_break(body.substr(*part_start, at - *part_start)));
            if (closing) return parts;
            part_start = end;
        }
        at = end;
    }
    // Without a closing delimiter, as when the input was cut off, the rest of the body counts as
    // the last part.
    if (part_start) parts.push_back(body.substr(std::min(*part_start, body.size())));
    return parts;
}

// Fills the plain or HTML slot from one leaf, undoing the transfer encoding first and the charset
// second, since the charset describes the decoded bytes.
void add_body_candidate(MailParts& parts, const std::vector<HeaderField>& fields, const HeaderValue& type,
                        std::string_view body) {
    std::optional<std::string>* slot = nullptr;
    if (type.value == "text/plain") slot = &parts.plain;
    if (type.value == "text/html") slot = &parts.html;
    // Another type, or a slot already filled by an earlier part, is left alone before any decoding
    // work is done.
    if (!slot || *slot) return;
    std::string decoded;
    std::string encoding;
    if (const HeaderField* field = find_header_field(fields, "content-transfer-encoding")) {
        encoding = field->value;
        for (char& c : encoding) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        while (!encoding.empty() && date_space(encoding.back())) encoding.pop_back();
        while (!encoding.empty() && date_space(encoding.front())) encoding.erase(0, 1);
    }
    if (encoding == "base64") {
        decoded = decode_base64_lenient(body);
    } else if (encoding == "quoted-printable") {
        decoded = decode_quoted_printable(body, false);
    } else {
        // Any other encoding, or none, passes the bytes through unchanged.
        decoded = std::string(body);
    }
    const std::string* charset = type.param("charset");
    *slot = decode_charset(decoded, charset ? std::string_view(*charset) : std::string_view());
}

}  // namespace

// Handles one node of the tree: a multipart recurses into its parts, a leaf adds an attachment
// name, a body candidate or nothing. A multipart without a boundary parameter is treated as a
// leaf. `boundary` and `name` point into the parsed headers held here, so those must live until
// the end of the call.
void mail_part(MailParts& parts, const std::vector<HeaderField>& fields, std::string_view body, unsigned depth) {
    const HeaderField* type_field = find_header_field(fields, "content-type");
    // A part without a Content-Type counts as plain text.
    HeaderValue type = type_field ? parse_header_value(type_field->value) : HeaderValue{"text/plain", {}};
    const HeaderField* disposition_field = find_header_field(fields, "content-disposition");
    std::optional<HeaderValue> disposition;
    if (disposition_field) disposition = parse_header_value(disposition_field->value);

    const std::string* boundary = type.param("boundary");
    if (boundary && type.value.starts_with("multipart/")) {
        // Bounds the recursion, so deeply nested input cannot exhaust the stack.
        if (depth >= mail_depth_limit) return;
        for (const std::string_view sub : split_multipart(body, *boundary)) {
            const HeaderAndBody split = split_header_body(sub);
            mail_part(parts, parse_header_fields(split.header), split.body, depth + 1);
        }
        return;
    }

    const std::string* name = disposition ? disposition->param("filename") : nullptr;
    // The Content-Type name is a fallback for a missing filename; a filename that is present but
    // empty still takes precedence.
    if (!name) name = type.param("name");
    const std::string_view kind = disposition ? std::string_view(disposition->value) : std::string_view();
    bool candidate = false;
    if (kind == "attachment") {
        if (name && !name->empty()) parts.attachments.push_back(*name);
    } else if (kind == "inline" && find_header_field(fields, "content-id")) {
        // An inline part with a Content-ID is one that the message body can refer to, such as an
        // embedded picture. Its name is not listed, and add_body_candidate ignores it unless it is
        // text.
        candidate = true;
    } else if (name) {
        if (!name->empty()) parts.attachments.push_back(*name);
    } else {
        candidate = true;
    }
    if (candidate) add_body_candidate(parts, fields, type, body);
}

// Expects day, month name, year and time, then an optional zone, after an optional weekday and
// comma. "Tue, 1 Jul 2003 10:52:37 +0200" has the offset 7200 and yields the instant of 08:52:37
// UTC.
std::optional<std::int64_t> parse_mail_date(std::string_view value) {
    const std::size_t comma = value.find(',');
    if (comma != std::string_view::npos) value = value.substr(comma + 1);
    const std::vector<std::string_view> tokens = date_tokens(value);
    if (tokens.size() < 4) return std::nullopt;
    const auto day = date_number(tokens[0]);
    if (!day || tokens[1].size() < 3) return std::nullopt;
    static constexpr std::string_view months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                  "jul", "aug", "sep", "oct", "nov", "dec"};
    std::string month_name(tokens[1].substr(0, 3));
    for (char& c : month_name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    std::int64_t month = 0;
    for (std::size_t m = 0; m < 12; ++m) {
        if (months[m] == month_name) month = static_cast<std::int64_t>(m) + 1;
    }
    if (month == 0) return std::nullopt;
    auto year = date_number(tokens[2]);
    if (!year || *year < 0) return std::nullopt;
    // Short years are widened: 24 becomes 2024, 99 becomes 1999 and 103 becomes 2003.
    if (*year < 50) {
        *year += 2000;
    } else if (*year < 1000) {
        *year += 1900;
    }

    std::vector<std::optional<std::int64_t>> clock;
    // Splits at each colon; the last piece has no colon after it and ends the loop. Seconds may be
    // absent, so "10:52" is enough.
    for (std::string_view rest = tokens[3];;) {
        const std::size_t colon = rest.find(':');
        clock.push_back(date_number(rest.substr(0, colon)));
        if (colon == std::string_view::npos) break;
        rest = rest.substr(colon + 1);
    }
    if (clock.size() < 2 || !clock[0] || !clock[1] || (clock.size() > 2 && !clock[2])) return std::nullopt;
    const std::int64_t hours = *clock[0];
    const std::int64_t minutes = *clock[1];
    const std::int64_t seconds = clock.size() > 2 ? *clock[2] : 0;

    std::int64_t offset = 0;
    const std::string_view zone = tokens.size() > 4 ? tokens[4] : std::string_view("+0000");
    // A zone that is not a sign and four digits, such as "GMT", leaves the offset at 0. For
    // "-0330" the offset is -12600, and subtracting it below moves the instant later.
    if (zone.size() == 5 && (zone[0] == '+' || zone[0] == '-')) {
        bool digits = true;
        for (std::size_t i = 1; i < 5; ++i) digits = digits && zone[i] >= '0' && zone[i] <= '9';
        if (digits) {
            offset = ((zone[1] - '0') * 10 + (zone[2] - '0')) * 3600 + ((zone[3] - '0') * 10 + (zone[4] - '0')) * 60;
            if (zone[0] == '-') offset = -offset;
        }
    }
    // These ranges are checked before the arithmetic, so a huge number that date_number accepted
    // cannot overflow it. A second of 60 allows for a leap second.
    if (*day < 1 || *day > 31 || *year > 9999 || hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 ||
        seconds > 60) {
        return std::nullopt;
    }
    return mail_days_from_civil(*year, month, *day) * 86400 + hours * 3600 + minutes * 60 + seconds - offset;
}

// Leading white space of a line is kept. "a  \n\n\nb\n" becomes "a\n\nb": a gap is written only
// once another non-empty line follows, so none remains at the end.
std::string tidy_text_lines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool gap = false;
    std::size_t at = 0;
    // With "<=" the empty line after a final newline is visited too; at then becomes size + 1 and
    // the loop ends.
    while (at <= text.size()) {
        const std::size_t newline = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, newline - at);
        at = newline + 1;
        // Trailing white space, Unicode included, by the end of the last other character.
        std::size_t keep = 0;
        for (std::size_t pos = 0; pos < line.size();) {
            const char32_t c = decode_utf8(line, pos);
            if (!is_unicode_space(c)) keep = pos;
        }
        line = line.substr(0, keep);
        if (line.empty()) {
            gap = true;
            continue;
        }
        if (!out.empty()) out += gap ? "\n\n" : "\n";
        gap = false;
        out += line;
    }
    return out;
}

MailContent mail_preview(std::string_view bytes) {
    MailContent content;
    const HeaderAndBody split = split_header_body(bytes);
    const std::vector<HeaderField> fields = parse_header_fields(split.header);
    // One of these four fields is enough to count as mail; otherwise the default NotMail content
    // is returned.
    if (!find_header_field(fields, "from") && !find_header_field(fields, "to") && !find_header_field(fields, "subject") &&
        !find_header_field(fields, "date")) {
        return content;
    }
    MailParts parts;
    mail_part(parts, fields, split.body, 0);
    std::string text;
    // A plain part wins even if it is empty, and the HTML is then not converted.
    if (parts.plain) {
        text = std::move(*parts.plain);
    } else if (parts.html) {
        text = html_to_text(*parts.html);
    }
    const auto address_field = [&](std::string_view name) {
        const HeaderField* field = find_header_field(fields, name);
        return field ? unquote_display(decode_encoded_words(field->value)) : std::string();
    };
    content.from = address_field("from");
    content.to = address_field("to");
    content.cc = address_field("cc");
    if (const HeaderField* subject = find_header_field(fields, "subject")) content.subject = decode_encoded_words(subject->value);
    // Undated is the fallback that stands when the Date field is missing or cannot be read.
    content.kind = MailKind::Undated;
    if (const HeaderField* date = find_header_field(fields, "date")) {
        if (const auto instant = parse_mail_date(date->value)) {
            content.kind = MailKind::Dated;
            content.date = *instant;
        }
    }
    content.body = tidy_text_lines(text);
    content.attachments = std::move(parts.attachments);
    return content;
}

}  // namespace kvn
