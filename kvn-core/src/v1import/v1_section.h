#pragma once

// The settings section of a version-1 file and the notes of an import.

#include <string>
#include <string_view>
#include <vector>

#include "v1import/v1_xml.h"

namespace kvn {

// One note on what an import could not bring along.
struct V1Note {
    enum class Kind { damaged, no_settings, not_taken_over };
    Kind kind = Kind::damaged;
    std::string name;   // not_taken_over: the setting's name as written
    std::string value;  // not_taken_over: its value, cleaned and shortened

    bool operator==(const V1Note&) const = default;
};

// The German text of a note, as the log shows it.
std::string v1_import_messages(const V1Note& note);

// The settings of the section of a version-1 file; a damaged section adds a damaged note.
std::vector<V1Setting> read_v1_xml_section(std::string_view text, std::vector<V1Note>& notes);

}  // namespace kvn
