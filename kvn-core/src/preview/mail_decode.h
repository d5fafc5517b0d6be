#pragma once

// Decoding steps of the e-mail reader: header and body split, header fields, structured values
// with RFC 2231 parameters, RFC 2047 encoded words, quoted-printable, lenient Base64 and a few
// charsets. They never fail: what cannot be decoded is passed through or dropped.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kvn {

struct HeaderField {
    std::string name;  // trimmed, ASCII lower case
    std::string value;  // trimmed, continuation lines appended
    bool operator==(const HeaderField&) const = default;
};

struct HeaderValue {
    std::string value;  // main value, trimmed, ASCII lower case ("text/plain")
    std::vector<std::pair<std::string, std::string>> params;  // names lower case, values decoded

    // The first parameter of that (lower-case) name.
    const std::string* param(std::string_view name) const;
};

struct HeaderAndBody {
    std::string_view header;
    std::string_view body;
};

// Splits at the first line that is exactly "\n" or "\r\n"; without one all is header.
HeaderAndBody split_header_body(std::string_view bytes);
std::vector<HeaderField> parse_header_fields(std::string_view header);
HeaderValue parse_header_value(std::string_view text);
std::string decode_encoded_words(std::string_view text);
// Drops double quotes and backslash escapes of a display name; addresses stay.
std::string unquote_display(std::string_view text);
std::string decode_quoted_printable(std::string_view bytes, bool underscore_is_space);
// Base64 with junk skipped and each padded run decoded on its own; runs that fail are dropped.
std::string decode_base64_lenient(std::string_view bytes);
// ISO-8859-1, ISO-8859-15 and Windows-1252 by name; anything else as UTF-8 when valid, else as
// Windows-1252 as a whole.
std::string decode_charset(std::string_view bytes, std::string_view charset);

// The first field of that (lower-case) name.
const HeaderField* find_header_field(const std::vector<HeaderField>& fields, std::string_view name);

}  // namespace kvn
