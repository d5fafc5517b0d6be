/*
 * Finds the settings section in a version-1 text, reads its settings and words the notes in
 * German. Damage does not stop the reading; it adds a note beside whatever was found.
 */
#include "v1import/v1_section.h"

#include <fmt/format.h>

namespace kvn {

std::string v1_import_messages(const V1Note& note) {
    switch (note.kind) {
        case V1Note::Kind::damaged: return "Die Datei ist beschädigt, was darin unlesbar war, fehlt.";
        case V1Note::Kind::no_settings: return "Die Datei enthält keine Einstellungen.";
        case V1Note::Kind::not_taken_over: return fmt::format("„{}“ mit „{}“ nicht übernommen.", note.name, note.value);
    }
    return {};
}

std::vector<V1Setting> read_v1_xml_section(std::string_view text, std::vector<V1Note>& notes) {
    std::string_view cursor = text;
    for (XmlToken token = next_xml_token(cursor); token.kind != XmlTokenKind::end; token = next_xml_token(cursor)) {
        if (token.kind != XmlTokenKind::start_tag || token.text != v1_section_name) continue;
        // An empty section is not damage, so no note is added.
        if (token.self_closing) return {};
        // The cursor now stands just behind the start tag, where the content begins.
        XmlSettings read = read_xml_element(cursor);
        if (!read.clean) notes.push_back(V1Note{V1Note::Kind::damaged, {}, {}});
        return std::move(read.settings);
    }
    // No start tag: whatever settings the whole text holds, from a file that is damaged.
    XmlSettings read = read_xml_element(text);
    // Without any setting no damage is noted; the caller sees only the empty list.
    if (!read.settings.empty()) notes.push_back(V1Note{V1Note::Kind::damaged, {}, {}});
    return std::move(read.settings);
}

}  // namespace kvn
