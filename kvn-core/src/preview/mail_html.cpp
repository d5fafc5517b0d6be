#include "preview/mail_html.h"

#include <array>
#include <cstdint>
#include <utility>

#include "text/utf8.h"

namespace kvn {

namespace {

struct HtmlEntity {
    std::string_view name;
    char32_t character;
};

constexpr std::array<HtmlEntity, 24> html_entities{{
    {"amp", U'&'},       {"lt", U'<'},        {"gt", U'>'},        {"quot", U'"'},      {"apos", U'\''},
    {"nbsp", U' '},      {"euro", U'\u20AC'}, {"copy", U'\u00A9'}, {"auml", U'\u00E4'}, {"ouml", U'\u00F6'},
    {"uuml", U'\u00FC'}, {"Auml", U'\u00C4'}, {"Ouml", U'\u00D6'}, {"Uuml", U'\u00DC'}, {"szlig", U'\u00DF'},
    {"ndash", U'\u2013'}, {"mdash", U'\u2014'}, {"hellip", U'\u2026'}, {"laquo", U'\u00AB'}, {"raquo", U'\u00BB'},
    {"bdquo", U'\u201E'}, {"ldquo", U'\u201C'}, {"rdquo", U'\u201D'}, {"rsquo", U'\u2019'},
}};

bool html_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

char html_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The character a numeric reference ("#65", "#x41") stands for, when it is a scalar value.
bool numeric_reference(std::string_view name, char32_t& out) {
    if (name.size() < 2 || name[0] != '#') return false;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return false;
    std::uint64_t value = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) return false;
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    }
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    out = static_cast<char32_t>(value);
    return true;
}

}  // namespace

std::string html_to_text(std::string_view html) {
    std::string lower(html);
    for (char& c : lower) c = html_lower(c);
    std::string out;
    out.reserve(html.size());
    bool in_space_run = false;

    std::size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            if (html.substr(i, 4) == "<!--") {
                const std::size_t end = html.find("-->", i + 4);
                if (end == std::string_view::npos) break;
                i = end + 3;
                continue;
            }
            const std::size_t close = html.find('>', i + 1);
            if (close == std::string_view::npos) break;
            const std::string_view tag = html.substr(i + 1, close - i - 1);
            i = close + 1;
            std::size_t at = 0;
            const bool end_tag = !tag.empty() && tag[0] == '/';
            while (at < tag.size() && tag[at] == '/') ++at;
            std::size_t name_end = at;
            while (name_end < tag.size() && html_alnum(tag[name_end])) ++name_end;
            std::string name(tag.substr(at, name_end - at));
            for (char& ch : name) ch = html_lower(ch);
            if (!end_tag && (name == "head" || name == "style" || name == "title" || name == "script")) {
                const std::size_t end = lower.find("</" + name, i);
                const std::size_t after = end == std::string::npos ? end : lower.find('>', end);
                if (after == std::string::npos) break;
                i = after + 1;
                continue;
            }
            in_space_run = false;
            if (name.empty()) continue;
            if (name == "p" || name == "div" || name == "tr" || name == "ul" || name == "ol" || name == "hr" ||
                name == "table" || name == "blockquote" || (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6')) {
                out += "\n\n";
            } else if (name == "br") {
                out += '\n';
            } else if (name == "li" && !end_tag) {
                out += "\n\u2022 ";
            } else if ((name == "td" || name == "th") && !end_tag) {
                out += ' ';
            }
            continue;
        }
        if (c == '&') {
            const std::size_t semicolon = html.substr(i + 1, 11).find(';');
            if (semicolon != std::string_view::npos) {
                const std::string_view name = html.substr(i + 1, semicolon);
                char32_t character = 0;
                bool known = numeric_reference(name, character);
                for (const HtmlEntity& entity : html_entities) {
                    if (known) break;
                    if (entity.name == name) {
                        character = entity.character;
                        known = true;
                    }
                }
                if (known) {
                    append_utf8(out, character);
                    in_space_run = false;
                    i += semicolon + 2;
                    continue;
                }
            }
            out += '&';
            in_space_run = false;
            ++i;
            continue;
        }
        std::size_t next = i;
        const char32_t code = decode_utf8(html, next);
        if (is_unicode_space(code)) {
            if (!in_space_run && (out.empty() || (out.back() != ' ' && out.back() != '\n'))) out += ' ';
            in_space_run = true;
        } else {
            out.append(html.substr(i, next - i));
            in_space_run = false;
        }
        i = next;
    }
    return out;
}

}  // namespace kvn
