/*
 * Cuts text into XML tokens and gathers the `setting` elements from them. read_xml_element() pulls
 * tokens from next_xml_token() through a shrinking cursor and keeps at most one element open at a
 * time. Tokens are views, so the input must outlive them; names and values are copied into
 * strings, with references decoded on the way except in CDATA. Broken input does not stop the
 * reading but leaves the result marked as not clean.
 */
#include "v1import/v1_xml.h"

#include <cstdint>
#include <optional>
#include <unordered_set>

#include "text/utf8.h"

namespace kvn {

namespace {

constexpr std::string_view setting_tag = "setting";

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// Moves the cursor past `close`, searched from `from`; to the end when it is missing.
void skip_past(std::string_view& cursor, std::size_t from, std::string_view close) {
    // Starting behind the opening marker keeps the marker from closing itself: in "<!-->" the
    // "-->" at position 2 is not accepted.
    const std::size_t at = cursor.find(close, from);
    cursor = at == std::string_view::npos ? std::string_view() : cursor.substr(at + close.size());
}

XmlToken malformed() { return XmlToken{XmlTokenKind::malformed, {}, {}, false}; }

bool is_tag_name_end(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

bool is_xml_char(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

int digit_value(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The character a reference body (between "&" and ";") stands for.
std::optional<char32_t> reference_char(std::string_view body) {
    // The names are case-sensitive; "&LT;" is no reference and stays as written.
    if (body == "lt") return U'<';
    if (body == "gt") return U'>';
    if (body == "amp") return U'&';
    if (body == "quot") return U'"';
    if (body == "apos") return U'\'';
    if (!body.starts_with('#')) return std::nullopt;
    body.remove_prefix(1);
    const bool hex = body.starts_with('x') || body.starts_with('X');
    if (hex) body.remove_prefix(1);
    // A plus sign is accepted, so "&#+65;" gives "A" just as "&#65;" does.
    if (body.starts_with('+')) body.remove_prefix(1);
    if (body.empty()) return std::nullopt;
    // At most seven digits fit in a body of eight characters: no overflow.
    std::uint32_t value = 0;
    for (const char c : body) {
        const int digit = digit_value(c, hex);
        if (digit < 0) return std::nullopt;
        // "#x41" runs as 4, then 4 * 16 + 1 = 65, the letter "A".
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    }
    if (!is_xml_char(value)) return std::nullopt;
    return static_cast<char32_t>(value);
}

// The `name` attribute of a `setting` tag; none when it is missing or not written in quotes.
std::optional<std::string> setting_name(std::string_view attributes) {
    // Steps through the key="value" pairs and jumps over each quoted value, so a "name=" inside
    // another value is not mistaken for the attribute. In `serializeAs="String" name="Root"` the
    // second round finds Root.
    while (true) {
        const std::size_t equals = attributes.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const std::string_view key = trim_unicode_space(attributes.substr(0, equals));
        std::string_view rest = attributes.substr(equals + 1);
        std::size_t pos = 0;
        // Blanks may take several bytes, so whole characters are decoded; `next` runs ahead and
        // `pos` stays on the first character that is no blank.
        while (pos < rest.size()) {
            std::size_t next = pos;
            if (!is_unicode_space(decode_utf8(rest, next))) break;
            pos = next;
        }
        rest.remove_prefix(pos);
        // An unquoted value ends the search for the whole tag, since its end cannot be told.
        if (rest.empty() || (rest.front() != '"' && rest.front() != '\'')) return std::nullopt;
        // Only the same quote character closes, so the other kind may stand inside the value.
        const std::size_t close = rest.find(rest.front(), 1);
        if (close == std::string_view::npos) return std::nullopt;
        // An empty name="" gives an empty string, which differs from having no name.
        if (key == "name") return decode_xml_entities(rest.substr(1, close - 1));
        attributes = rest.substr(close + 1);
    }
}

}  // namespace

// Each pass consumes at least one character, so a loop that pulls tokens comes to an end. CDATA
// and comments are tested before ordinary tags because they may hold "<", ">" and quotes that the
// tag scan would misread.
XmlToken next_xml_token(std::string_view& cursor) {
    while (true) {
        if (cursor.empty()) return XmlToken{};
        if (cursor.front() != '<') {
            const std::size_t open = cursor.find('<');
            const std::string_view text = cursor.substr(0, open);
            // Consumed before the NUL check, so a malformed run is not met again.
            cursor.remove_prefix(text.size());
            if (holds_nul(text)) return malformed();
            return XmlToken{XmlTokenKind::text, text, {}, false};
        }
        if (cursor.starts_with("<![CDATA[")) {
            // Without a closing "]]>" the rest of the input becomes the content, and the next call
            // returns the end token.
            const std::size_t close = cursor.find("]]>", 9);
            const std::string_view content =
                close == std::string_view::npos ? cursor.substr(9) : cursor.substr(9, close - 9);
            cursor = close == std::string_view::npos ? std::string_view() : cursor.substr(close + 3);
            if (holds_nul(content)) return malformed();
            return XmlToken{XmlTokenKind::cdata, content, {}, false};
        }
        if (cursor.starts_with("<!--")) {
            skip_past(cursor, 4, "-->");
            continue;
        }
        if (cursor.size() >= 2 && cursor[1] == '?') {
            skip_past(cursor, 2, "?>");
            continue;
        }

        char quote = 0;
        std::size_t close = std::string_view::npos;
        // A ">" in quotes does not close the tag, but "<" and NUL stop the scan even there, so a
        // forgotten quote cannot swallow the tags that follow.
        for (std::size_t i = 1; i < cursor.size(); ++i) {
            const char c = cursor[i];
            if (c == '<' || c == '\0') break;
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                close = i;
                break;
            }
        }
        // For "<a <setting>" the scan stops at the second "<". This call returns malformed, the
        // next one the text "a ", and then the `setting` tag is read normally.
        if (close == std::string_view::npos) {
            // Read again as text from the byte after "<".
            cursor.remove_prefix(1);
            return malformed();
        }
        std::string_view content = cursor.substr(1, close - 1);
        cursor.remove_prefix(close + 1);
        if (content.empty()) return XmlToken{XmlTokenKind::start_tag, {}, {}, false};
        // Declarations are skipped up to the first ">" outside quotes. A document type with
        // declarations inside holds a further "<" and has already come out as malformed.
        if (content.front() == '!') continue;
        if (content.front() == '/') {
            return XmlToken{XmlTokenKind::end_tag, trim_unicode_space(content.substr(1)), {}, false};
        }
        XmlToken tag{XmlTokenKind::start_tag, {}, {}, false};
        // The slash goes before the name is cut, so "<setting/>" has the name "setting".
        if (content.back() == '/') {
            tag.self_closing = true;
            content.remove_suffix(1);
        }
        std::size_t name_end = 0;
        while (name_end < content.size() && !is_tag_name_end(content[name_end])) ++name_end;
        tag.text = content.substr(0, name_end);
        if (name_end < content.size()) tag.attributes = content.substr(name_end + 1);
        return tag;
    }
}

// Decoded text is not scanned again: "&amp;lt;" becomes "&lt;" and not "<".
std::string decode_xml_entities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (true) {
        const std::size_t amp = text.find('&', pos);
        if (amp == std::string_view::npos) {
            out.append(text.substr(pos));
            return out;
        }
        out.append(text.substr(pos, amp - pos));
        // The ";" must stand among the nine characters after "&".
        std::size_t scan = amp + 1;
        std::size_t semicolon = std::string_view::npos;
        // The limit bounds the work for each "&", so a text full of them still takes linear time.
        for (int chars = 0; scan < text.size() && chars < 9; ++chars) {
            if (text[scan] == ';') {
                semicolon = scan;
                break;
            }
            decode_utf8(text, scan);
        }
        std::optional<char32_t> c;
        // The second condition sorts out "&;", which has no body.
        if (semicolon != std::string_view::npos && semicolon > amp + 1) {
            c = reference_char(text.substr(amp + 1, semicolon - amp - 1));
        }
        if (c) {
            append_utf8(out, *c);
            pos = semicolon + 1;
        } else {
            out += '&';
            // Goes on right after the "&", so a reference directly behind it is still found:
            // "&&lt;" gives "&<".
            pos = amp + 1;
        }
    }
}

XmlSettings read_xml_element(std::string_view text) {
    // A `setting` element being read; `name` is empty when the tag had no usable one.
    struct Open {
        std::optional<std::string> name;
        std::string value;
    };
    std::optional<Open> open;
    std::vector<Open> finished;
    bool problem = false;
    bool section_ended = false;

    std::string_view cursor = text;
    for (XmlToken token = next_xml_token(cursor); token.kind != XmlTokenKind::end; token = next_xml_token(cursor)) {
        switch (token.kind) {
            case XmlTokenKind::start_tag:
                // Other tags are passed over, but text inside them still counts towards the open
                // setting, which is how the content of a nested element becomes its value.
                if (token.text != setting_tag) break;
                // A setting inside a setting: the outer one is dropped without being collected,
                // and the new one takes its place.
                if (open) problem = true;
                open.reset();
                if (token.self_closing) {
                    // A self-closing setting is complete at once, with an empty value.
                    finished.push_back(Open{setting_name(token.attributes), {}});
                } else {
                    open = Open{setting_name(token.attributes), {}};
                }
                break;
            case XmlTokenKind::end_tag:
                if (token.text == v1_section_name) {
                    section_ended = true;
                    break;
                }
                if (token.text != setting_tag) break;
                if (open) {
                    finished.push_back(std::move(*open));
                    open.reset();
                } else {
                    problem = true;
                }
                break;
            case XmlTokenKind::text:
                // Leaves out the line breaks and indentation between tags. The test looks at the
                // raw text, so a blank written as "&#32;" is kept.
                if (!open || token.text.find_first_not_of(" \t\n\r") == std::string_view::npos) break;
                open->value += decode_xml_entities(token.text);
                break;
            case XmlTokenKind::cdata:
                // CDATA is literal: "&amp;" in it stays five characters.
                if (open) open->value += token.text;
                break;
            case XmlTokenKind::malformed:
                // The value can no longer be relied on, so the setting is dropped; its end tag
                // then finds nothing open.
                if (open) open.reset();
                problem = true;
                break;
            case XmlTokenKind::end: break;
        }
        // The break inside the switch leaves only the switch, so the loop needs its own.
        if (section_ended) break;
    }
    if (open) problem = true;

    XmlSettings out;
    std::unordered_set<std::string> names;
    for (Open& setting : finished) {
        if (!setting.name) {
            problem = true;
            continue;
        }
        // The first setting of a name wins, and a repeated one does not make the result unclean.
        // The set takes a copy, which is why the name can be moved afterwards.
        if (names.insert(*setting.name).second) {
            out.settings.push_back(V1Setting{std::move(*setting.name), std::move(setting.value)});
        }
    }
    out.clean = section_ended && !problem;
    return out;
}

}  // namespace kvn
