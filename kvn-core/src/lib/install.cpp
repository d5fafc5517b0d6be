/*
 * Describes copies of the program and finds the version inside program files. current_install
 * builds the record of the running program, install_text writes it as one line, and
 * parse_install_text reads such a line back. The version sits in a marker within the program's
 * bytes: program_version cuts it out of the constant, while read_embedded_version searches a file
 * for it chunk by chunk. Versions from a marker search or a parsed line must pass is_version_text.
 */
#include "lib/install.h"

#include <fmt/format.h>

#include <fstream>
#include <vector>

#include "lib/program_file.h"
#include "lib/version.h"
#include "text/utf8.h"

namespace kvn {

namespace {

// Kept in every program file, so that a copy's version can be read without running it.
[[gnu::used]] const char version_marker[] = "Korvelin-Version=" KVN_VERSION ";";

// Also decides how many bytes the chunked scan carries from one round to the next.
constexpr std::size_t max_version_bytes = 31;

// Checks characters, not structure: "3.2.8" passes and so does "3..8", but "3.2.8-a" does not.
bool is_version_text(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if ((c < '0' || c > '9') && c != '.') return false;
    }
    return true;
}

// A text as a debug form shows it: quoted, with the usual escapes.
std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = decode_utf8(text, pos);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) {
                    out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(c));
                } else {
                    append_utf8(out, c);
                }
        }
    }
    out += '"';
    return out;
}

}  // namespace

std::string_view program_version() {
    std::string_view marker(version_marker);
    // Relies on the marker starting with exactly version_marker_key; the view points into a static
    // array and stays valid after the return.
    marker.remove_prefix(version_marker_key.size());
    marker.remove_suffix(1);  // the ";"
    return marker;
}

Install current_install() {
    Install install;
    install.version = std::string(program_version());
    if (auto path = program_file_path()) install.exe = lossy_utf8(path->native());
    return install;
}

std::string install_text(const Install& install) {
    std::string text = install.store ? "store " : "download ";
    text += install.version;
    if (install.exe) {
        text += ' ';
        text += *install.exe;
    }
    return text;
}

std::string install_debug_text(const Install& install) {
    return fmt::format("Install {{ exe: {}, store: {}, version: {} }}",
                       install.exe ? "Some(" + debug_quoted(*install.exe) + ")" : std::string("None"),
                       install.store ? "true" : "false", debug_quoted(install.version));
}

std::string install_debug_text(const std::optional<Install>& install) {
    return install ? "Some(" + install_debug_text(*install) + ")" : std::string("None");
}

std::optional<Install> parse_install_text(std::string_view text) {
    constexpr std::string_view space = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return std::nullopt;
    // `first` was found, so find_last_not_of finds a character too and the length is at least 1.
    text = text.substr(first, text.find_last_not_of(space) - first + 1);

    const auto kind_end = text.find(' ');
    if (kind_end == std::string_view::npos) return std::nullopt;
    Install install;
    const std::string_view kind = text.substr(0, kind_end);
    if (kind == "store") {
        install.store = true;
    } else if (kind != "download") {
        return std::nullopt;
    }
    std::string_view rest = text.substr(kind_end + 1);
    const auto version_end = rest.find(' ');
    // Without a second space version_end is npos, and substr takes all that is left as the
    // version.
    const std::string_view version = rest.substr(0, version_end);
    if (!is_version_text(version)) return std::nullopt;
    install.version = std::string(version);
    // Splitting stops after the version, so "download 3.2.8 /a b" gives the path "/a b" with its
    // space.
    if (version_end != std::string_view::npos) install.exe = std::string(rest.substr(version_end + 1));
    return install;
}

namespace {

// The first valid marker value among the occurrences of the key that start before `limit`.
std::optional<std::string> first_version_before(std::string_view bytes, std::size_t limit) {
    for (auto at = bytes.find(version_marker_key); at != std::string_view::npos && at < limit;
         at = bytes.find(version_marker_key, at + 1)) {
        const std::string_view after = bytes.substr(at + version_marker_key.size());
        // Searches 32 bytes, so a 31-character version and its ";" just fit. An occurrence without
        // a ";" there is skipped and the search goes on.
        const auto end = after.substr(0, max_version_bytes + 1).find(';');
        if (end == std::string_view::npos) continue;
        const std::string_view value = after.substr(0, end);
        if (is_version_text(value)) return std::string(value);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> find_embedded_version(std::string_view bytes) {
    return first_version_before(bytes, bytes.size());
}

std::optional<std::string> read_embedded_version(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    // A program file is large: scan it in chunks. An occurrence is decided only once the
    // bytes it may need are read; the tail is kept for the next round.
    constexpr std::size_t chunk = std::size_t{1} << 20;
    // The most bytes one occurrence can need: 17 for the key, 31 for the version and 1 for the
    // ";", 49 in all.
    const std::size_t needs = version_marker_key.size() + max_version_bytes + 1;
    std::string window;
    std::vector<char> buffer(chunk);
    while (file) {
        file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto n = static_cast<std::size_t>(file.gcount());
        if (file.bad()) return std::nullopt;
        window.append(buffer.data(), n);
        // A short read at the end of the file sets the fail state; what is left is then searched
        // whole after the loop.
        if (!file || window.size() <= needs) break;
        // Occurrences that start before this point have all their bytes in the window: a first
        // full chunk of 1048576 bytes gives 1048527.
        const std::size_t decided = window.size() - needs;
        if (auto version = first_version_before(window, decided)) return version;
        // The 49 bytes kept let a marker split between two reads be found whole in the next round.
        window.erase(0, decided);
    }
    return find_embedded_version(window);
}

std::string describe_installation(bool german, const Install& install) {
    if (install.store) {
        return (german ? "Store-Fassung " : "the Store edition ") + install.version;
    }
    std::string text = (german ? "heruntergeladene Fassung " : "the downloaded edition ") + install.version;
    if (install.exe) text += " (" + *install.exe + ")";
    return text;
}

}  // namespace kvn
