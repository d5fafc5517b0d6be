#include "config/toml_text.h"

#include "text/utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace kvn {

namespace {

// A byte below 0x20 other than tab and line feed, or DEL.
bool is_control(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F;
}

bool has_run_of_three(std::string_view text, char quote) {
    int run = 0;
    for (const char c : text) {
        run = c == quote ? run + 1 : 0;
        if (run >= 3) return true;
    }
    return false;
}

std::string escaped_basic(std::string_view text, bool keep_line_feeds) {
    std::string out;
    out.reserve(text.size() + 8);
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += keep_line_feeds ? "\n" : "\\n"; break;
            default:
                if (is_control(c)) {
                    out += fmt::format("\\u{:04X}", static_cast<unsigned char>(c));
                } else {
                    out += c;
                }
        }
    }
    return out;
}

// The shortest digits that read back, as "d.ddde+XX": the first digit, the rest, and the
// decimal exponent (at least two digits).
std::string_view shortest_scientific(double value, std::array<char, 64>& buffer) {
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    return {buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())};
}

int exponent_of(std::string_view scientific) {
    int exponent = 0;
    const std::string_view digits = scientific.substr(scientific.find('e') + 1);
    std::from_chars(digits.data() + (digits.front() == '+' ? 1 : 0), digits.data() + digits.size(), exponent);
    return exponent;
}

}  // namespace

std::optional<std::string> toml_string(std::string_view text) {
    if (!is_valid_utf8(text)) return std::nullopt;
    bool control = false, line_break = false, double_quote = false, single_quote = false, backslash = false;
    for (const char c : text) {
        control = control || is_control(c);
        line_break = line_break || c == '\n';
        double_quote = double_quote || c == '"';
        single_quote = single_quote || c == '\'';
        backslash = backslash || c == '\\';
    }
    const std::string lead = line_break ? "\n" : "";
    if (!double_quote && !backslash && !line_break && !control) return '"' + std::string(text) + '"';
    if (!single_quote && !line_break && !control) return '\'' + std::string(text) + '\'';
    if (!control && !backslash && !has_run_of_three(text, '"')) return "\"\"\"" + lead + std::string(text) + "\"\"\"";
    if (!control && !has_run_of_three(text, '\'')) return "'''" + lead + std::string(text) + "'''";
    if (line_break) return "\"\"\"" + lead + escaped_basic(text, true) + "\"\"\"";
    return '"' + escaped_basic(text, false) + '"';
}

std::string toml_key(std::string_view key) {
    const bool bare = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (bare) return std::string(key);
    // Keys come from parsed TOML and are UTF-8; a quoted key cannot span lines.
    return '"' + escaped_basic(key, false) + '"';
}

std::string toml_array_text(std::span<const std::string> items, bool multiline) {
    std::string out = "[";
    if (multiline && items.size() >= 2) {
        for (const std::string& item : items) out += "\n    " + item + ",";
        out += "\n";
    } else {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0) out += ", ";
            out += items[i];
        }
    }
    out += "]";
    return out;
}

std::string shortest_decimal_text(double value) {
    std::array<char, 64> buffer{};
    const std::string_view text = shortest_scientific(value, buffer);
    const int exponent = exponent_of(text);
    std::string_view mantissa = text.substr(0, text.find('e'));
    std::string out;
    if (!mantissa.empty() && mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (const char c : mantissa) {
        if (c != '.') digits += c;
    }
    const int count = static_cast<int>(digits.size());
    if (exponent >= count - 1) {
        out += digits + std::string(static_cast<std::size_t>(exponent - (count - 1)), '0') + ".0";
    } else if (exponent >= 0) {
        out += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + '.' +
               digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return out;
}

std::string toml_float_text(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Python's layout: plain decimals for everyday magnitudes, an exponent beyond them, so
    // 1e126 stays six characters instead of 127 digits.
    std::array<char, 64> buffer{};
    const std::string_view scientific = shortest_scientific(value, buffer);
    const int exponent = exponent_of(scientific);
    if (exponent < -4 || exponent >= 16) return std::string(scientific);
    return shortest_decimal_text(value);
}

std::string toml_datetime_text(const toml::node& value) {
    const auto date_text = [](const toml::date& d) {
        return fmt::format("{:04}-{:02}-{:02}", d.year, d.month, d.day);
    };
    const auto time_text = [](const toml::time& t) {
        std::string out = fmt::format("{:02}:{:02}:{:02}", t.hour, t.minute, t.second);
        if (t.nanosecond != 0) {
            std::string fraction = fmt::format("{:09}", t.nanosecond);
            while (fraction.back() == '0') fraction.pop_back();
            out += '.' + fraction;
        }
        return out;
    };
    if (const auto* date = value.as_date()) return date_text(date->get());
    if (const auto* time = value.as_time()) return time_text(time->get());
    if (const auto* stamp = value.as_date_time()) {
        const toml::date_time& dt = stamp->get();
        std::string out = date_text(dt.date) + 'T' + time_text(dt.time);
        if (dt.offset) {
            const int minutes = dt.offset->minutes;
            if (minutes == 0) {
                out += 'Z';
            } else {
                const int magnitude = minutes < 0 ? -minutes : minutes;
                out += fmt::format("{}{:02}:{:02}", minutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
            }
        }
        return out;
    }
    return {};
}

}  // namespace kvn
