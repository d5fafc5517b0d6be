#pragma once

// The little of XML that a version-1 settings file needs: a forgiving pull tokenizer, the
// character references, and the collector of the section's `setting` elements. Nothing here
// fails: broken input becomes tokens of its own and an unclean result.
//
// No document type is read, so no entity of the file is ever expanded, and no element tree is
// built, so nesting costs nothing: a hostile file costs time and memory linear in its size.

#include <string>
#include <string_view>
#include <vector>

namespace kvn {

// The section element of a version-1 settings file.
inline constexpr std::string_view v1_section_name = "Korvelin.Properties.Settings";

// One setting of a version-1 file, as the file holds it.
struct V1Setting {
    std::string name;
    std::string value;

    bool operator==(const V1Setting&) const = default;
};

enum class XmlTokenKind { text, cdata, start_tag, end_tag, malformed, end };

// A view of the input; never a copy.
struct XmlToken {
    XmlTokenKind kind = XmlTokenKind::end;
    // Text: the raw text; CData: its content; StartTag and EndTag: the name.
    std::string_view text;
    std::string_view attributes;  // StartTag only
    bool self_closing = false;    // StartTag only
};

// The next token of `cursor`, which it consumes. Comments, processing instructions and
// declarations give no token. A NUL character is no XML character: a token holding one is
// Malformed, so it never reaches a name or a value.
XmlToken next_xml_token(std::string_view& cursor);

// The text with the five named references and the numeric character references replaced
// once. A reference to a code point that XML forbids (NUL and the other C0 controls but tab,
// line feed and carriage return, surrogates, U+FFFE, U+FFFF) is not recognised and stays as
// written.
std::string decode_xml_entities(std::string_view text);

struct XmlSettings {
    std::vector<V1Setting> settings;  // in document order, each name once
    // The section's end tag was reached and nothing on the way was broken.
    bool clean = false;
};

// Collects the `setting` elements of `text`, which begins right after the section's start
// tag (or is the whole file when there was none), up to the section's end tag.
XmlSettings read_xml_element(std::string_view text);

}  // namespace kvn
