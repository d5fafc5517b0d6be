/*
 * Turns paths into text for comparing and for display. The two functions taking a path cut it up
 * as raw bytes and only then pass the result through lossy_utf8, so invalid bytes cannot disturb
 * the splitting. program_display_name works on plain text and also accepts backslashes.
 */
#include "lib/path_text.h"

#include <string_view>
#include <vector>

#include "lib/parent_name.h"
#include "text/lowercase.h"
#include "text/utf8.h"

namespace kvn {

std::string normalized_path_text(const std::filesystem::path& path) {
    const std::string_view text = path.native();
    std::string out;
    if (text.starts_with('/')) out = "/";
    bool first = true;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        auto end = text.find('/', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view part = text.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty()) continue;
        // "." is dropped inside the path; a leading one says "relative to here" and stays.
        if (part == "." && !(first && !text.starts_with('/'))) continue;
        // The root's slash is already in place, so "/a//./b/" becomes "/a/b", while "./a" keeps
        // its first part and stays "./a".
        if (!out.empty() && out.back() != '/') out += '/';
        out += part;
        first = false;
    }
    return lossy_utf8(out);
}

std::string path_display_text(const std::filesystem::path& path) {
    const auto last = last_normal_component(path.native());
    // For "/" or ".." there is no last name and the whole path is shown.
    return lossy_utf8(last ? *last : std::string_view(path.native()));
}

std::string program_display_name(std::string_view program) {
    while (!program.empty() && (program.back() == '/' || program.back() == '\\')) program.remove_suffix(1);
    if (const auto cut = program.find_last_of("/\\"); cut != std::string_view::npos) program.remove_prefix(cut + 1);
    if (program.size() >= 4) {
        // Only the four-byte tail is lowercased for the test; the name itself keeps its case.
        const std::string tail = lowercase_text(program.substr(program.size() - 4));
        if (tail == ".exe" || tail == ".app") program.remove_suffix(4);
    }
    return std::string(program);
}

}  // namespace kvn
