#include "preview/mail_decode.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "text/base64.h"
#include "text/utf8.h"

namespace kvn {

namespace {

bool mail_is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view mail_trim(std::string_view text) {
    while (!text.empty() && mail_is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && mail_is_space(text.back())) text.remove_suffix(1);
    return text;
}

std::string mail_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

int mail_hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Windows-1252 for 0x80..0x9F; the five undefined bytes keep their own value.
constexpr char16_t windows1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t latin1_char(unsigned char byte) { return byte; }

char32_t windows1252_char(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? char32_t{windows1252_high[byte - 0x80]} : char32_t{byte};
}

char32_t latin9_char(unsigned char byte) {
    switch (byte) {
        case 0xA4: return 0x20AC;
        case 0xA6: return 0x0160;
        case 0xA8: return 0x0161;
        case 0xB4: return 0x017D;
        case 0xB8: return 0x017E;
        case 0xBC: return 0x0152;
        case 0xBD: return 0x0153;
        case 0xBE: return 0x0178;
        default: return byte;
    }
}

std::string decode_single_byte(std::string_view bytes, char32_t (*table)(unsigned char)) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            append_utf8(out, table(byte));
        }
    }
    return out;
}

// Finds a needle forward through one text; the positions asked for only grow, so one
// answer serves every later question before it and a miss serves every later one.
class ForwardFind {
public:
    ForwardFind(std::string_view text, std::string_view needle) : text_(text), needle_(needle) {}

    std::size_t from(std::size_t start) {
        if (searched_ && start >= searched_from_ && (found_ == std::string_view::npos || found_ >= start)) {
            return found_;
        }
        searched_ = true;
        searched_from_ = start;
        found_ = text_.find(needle_, start);
        return found_;
    }

private:
    std::string_view text_;
    std::string_view needle_;
    bool searched_ = false;
    std::size_t searched_from_ = 0;
    std::size_t found_ = std::string_view::npos;
};

// The same for the next white space character.
class ForwardSpace {
public:
    explicit ForwardSpace(std::string_view text) : text_(text) {}

    std::size_t from(std::size_t start) {
        if (start >= scanned_from_ && (found_ == std::string_view::npos || found_ >= start) && started_) return found_;
        started_ = true;
        scanned_from_ = start;
        found_ = std::string_view::npos;
        for (std::size_t i = start; i < text_.size(); ++i) {
            if (mail_is_space(text_[i])) {
                found_ = i;
                break;
            }
        }
        return found_;
    }

private:
    std::string_view text_;
    bool started_ = false;
    std::size_t scanned_from_ = 0;
    std::size_t found_ = std::string_view::npos;
};

struct ParamPiece {
    std::string base;
    std::uint32_t index = 0;
    bool extended = false;
    std::string raw;
};

std::string mail_percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && mail_hex_digit(text[i + 1]) >= 0 && mail_hex_digit(text[i + 2]) >= 0) {
            out += static_cast<char>(mail_hex_digit(text[i + 1]) * 16 + mail_hex_digit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::uint32_t mail_section_index(std::string_view text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace

const std::string* HeaderValue::param(std::string_view name) const {
    for (const auto& [key, value] : params) {
        if (key == name) return &value;
    }
    return nullptr;
}

const HeaderField* find_header_field(const std::vector<HeaderField>& fields, std::string_view name) {
    for (const HeaderField& field : fields) {
        if (field.name == name) return &field;
    }
    return nullptr;
}

HeaderAndBody split_header_body(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) break;
        const std::string_view line = bytes.substr(at, end + 1 - at);
        if (line == "\n" || line == "\r\n") return {bytes.substr(0, at), bytes.substr(end + 1)};
        at = end + 1;
    }
    return {bytes, {}};
}

std::vector<HeaderField> parse_header_fields(std::string_view header) {
    const std::string text = decode_charset(header, "utf-8");
    std::vector<HeaderField> fields;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            if (!fields.empty()) fields.back().value += line;
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        fields.push_back({mail_lower(mail_trim(line.substr(0, colon))), std::string(mail_trim(line.substr(colon + 1)))});
    }
    return fields;
}

HeaderValue parse_header_value(std::string_view text) {
    std::vector<std::string> segments(1);
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted && c == '\\') {
            if (i + 1 < text.size()) segments.back() += text[++i];
        } else if (!quoted && c == ';') {
            segments.emplace_back();
        } else {
            segments.back() += c;
        }
    }

    HeaderValue result;
    result.value = mail_lower(mail_trim(segments.front()));
    std::vector<std::pair<std::string, std::string>> plain;
    std::vector<ParamPiece> pieces;
    for (std::size_t s = 1; s < segments.size(); ++s) {
        const std::string_view segment = segments[s];
        const std::size_t equals = segment.find('=');
        if (equals == std::string_view::npos) continue;
        std::string name = mail_lower(mail_trim(segment.substr(0, equals)));
        const std::string_view value = mail_trim(segment.substr(equals + 1));
        const std::size_t star = name.find('*');
        if (star == std::string::npos) {
            plain.emplace_back(std::move(name), decode_encoded_words(value));
            continue;
        }
        ParamPiece piece;
        piece.base = name.substr(0, star);
        piece.extended = name.ends_with('*');
        std::string_view index(name);
        index = index.substr(star + 1);
        while (index.ends_with('*')) index.remove_suffix(1);
        piece.index = mail_section_index(index);
        piece.raw = std::string(value);
        pieces.push_back(std::move(piece));
    }

    std::stable_sort(pieces.begin(), pieces.end(), [](const ParamPiece& a, const ParamPiece& b) {
        return a.base != b.base ? a.base < b.base : a.index < b.index;
    });
    std::vector<std::pair<std::string, std::string>> extended;
    for (std::size_t i = 0; i < pieces.size();) {
        std::string charset;
        std::string bytes;
        std::size_t j = i;
        for (; j < pieces.size() && pieces[j].base == pieces[i].base; ++j) {
            const ParamPiece& piece = pieces[j];
            if (!piece.extended) {
                bytes += piece.raw;
                continue;
            }
            std::string_view data = piece.raw;
            if (piece.index == 0) {
                const std::size_t first = data.find('\'');
                const std::size_t second = first == std::string_view::npos ? first : data.find('\'', first + 1);
                if (second != std::string_view::npos) {
                    charset = std::string(data.substr(0, first));
                    data = data.substr(second + 1);
                }
            }
            bytes += mail_percent_decode(data);
        }
        extended.emplace_back(pieces[i].base, decode_charset(bytes, charset));
        i = j;
    }
    for (auto& entry : plain) {
        const bool replaced = std::any_of(extended.begin(), extended.end(),
                                          [&](const auto& other) { return other.first == entry.first; });
        if (!replaced) result.params.push_back(std::move(entry));
    }
    for (auto& entry : extended) result.params.push_back(std::move(entry));
    return result;
}

std::string decode_encoded_words(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pending = false;
    std::string pending_charset;
    std::string pending_bytes;
    std::string pending_space;
    const auto flush = [&] {
        if (pending) out += decode_charset(pending_bytes, pending_charset);
        pending = false;
        pending_bytes.clear();
    };
    ForwardFind question(text, "?");
    ForwardFind word_end(text, "?=");
    ForwardSpace space(text);

    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '=' && i + 1 < text.size() && text[i + 1] == '?') {
            const std::size_t charset_end = question.from(i + 2);
            const std::size_t encoding_end = charset_end == std::string_view::npos ? charset_end : question.from(charset_end + 1);
            const std::size_t end = encoding_end == std::string_view::npos ? encoding_end : word_end.from(encoding_end + 1);
            if (end != std::string_view::npos) {
                std::string_view charset = text.substr(i + 2, charset_end - i - 2);
                const std::string_view encoding = text.substr(charset_end + 1, encoding_end - charset_end - 1);
                const std::string_view encoded = text.substr(encoding_end + 1, end - encoding_end - 1);
                const std::size_t next_space = space.from(encoding_end + 1);
                const bool no_space = next_space == std::string_view::npos || next_space >= end;
                if (!charset.empty() && encoding.size() == 1 && std::string_view("BbQq").find(encoding[0]) != std::string_view::npos &&
                    no_space) {
                    charset = charset.substr(0, charset.find('*'));
                    const std::string bytes = (encoding[0] == 'B' || encoding[0] == 'b')
                                                  ? decode_base64_lenient(encoded)
                                                  : decode_quoted_printable(encoded, true);
                    if (pending && equal_ignoring_ascii_case(pending_charset, charset)) {
                        pending_bytes += bytes;
                    } else {
                        flush();
                        pending = true;
                        pending_charset = std::string(charset);
                        pending_bytes = bytes;
                    }
                    pending_space.clear();
                    i = end + 2;
                    continue;
                }
            }
        }
        const char c = text[i++];
        if (pending && mail_is_space(c)) {
            pending_space += c;
            continue;
        }
        flush();
        out += pending_space;
        pending_space.clear();
        out += c;
    }
    flush();
    out += pending_space;
    return out;
}

std::string unquote_display(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') continue;
        if (text[i] == '\\') {
            if (i + 1 < text.size()) out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string decode_quoted_printable(std::string_view bytes, bool underscore_is_space) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '_' && underscore_is_space) {
            out += ' ';
            continue;
        }
        if (c != '=') {
            out += c;
            continue;
        }
        if (i + 2 < bytes.size() && mail_hex_digit(bytes[i + 1]) >= 0 && mail_hex_digit(bytes[i + 2]) >= 0) {
            out += static_cast<char>(mail_hex_digit(bytes[i + 1]) * 16 + mail_hex_digit(bytes[i + 2]));
            i += 2;
            continue;
        }
        std::size_t j = i + 1;
        while (j < bytes.size() && (bytes[j] == ' ' || bytes[j] == '\t')) ++j;
        if (j == bytes.size()) {
            i = j - 1;
        } else if (bytes[j] == '\n') {
            i = j;
        } else if (bytes[j] == '\r' && j + 1 < bytes.size() && bytes[j + 1] == '\n') {
            i = j + 1;
        } else {
            out += c;
        }
    }
    return out;
}

std::string decode_base64_lenient(std::string_view bytes) {
    std::string clean;
    clean.reserve(bytes.size());
    for (const char c : bytes) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=') {
            clean += c;
        }
    }
    clean.resize(clean.size() / 4 * 4);
    std::string out;
    out.reserve(clean.size() / 4 * 3);
    std::size_t run_start = 0;
    for (std::size_t at = 0; at < clean.size(); at += 4) {
        const bool padded = std::string_view(clean).substr(at, 4).find('=') != std::string_view::npos;
        if (!padded && at + 4 < clean.size()) continue;
        if (auto decoded = decode_base64(std::string_view(clean).substr(run_start, at + 4 - run_start))) out += *decoded;
        run_start = at + 4;
    }
    return out;
}

std::string decode_charset(std::string_view bytes, std::string_view charset) {
    const std::string name = mail_lower(mail_trim(charset));
    if (name == "latin1" || name == "latin-1" || name == "iso8859-1" || name == "iso-8859-1") {
        return decode_single_byte(bytes, latin1_char);
    }
    if (name == "latin-9" || name == "iso8859-15" || name == "iso-8859-15") return decode_single_byte(bytes, latin9_char);
    if (name == "cp1252" || name == "windows-1252") return decode_single_byte(bytes, windows1252_char);
    if (is_valid_utf8(bytes)) return std::string(bytes);
    return decode_single_byte(bytes, windows1252_char);
}

}  // namespace kvn
