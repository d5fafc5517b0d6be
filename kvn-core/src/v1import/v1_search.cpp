/*
 * Walks folders for files with a version-1 name, keeps those that contain the settings section and
 * sorts them by fit. v1_search_main supplies the folders and the computer name; find_v1_settings
 * runs the walk for each root, merges finds of the same path and sorts last. The name test comes
 * before any reading, so other files are never opened.
 */
#include "v1import/v1_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "config/settings_text.h"
#include "io/whole_file.h"
#include "lib/home_folder.h"
#include "lib/path_key.h"
#include "text/utf8.h"
#include "v1import/v1_folders.h"
#include "v1import/v1_section.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Changes ASCII letters only and keeps the length, so positions in the result also hold for the
// original text.
std::string lower_ascii_name(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

void look_at_candidate(const fs::path& path, std::string name, const struct stat& info,
                       std::vector<FoundV1File>& found) {
    auto text = read_v1_candidate_text(path);
    if (!text || text->find(v1_section_name) == std::string::npos) return;
    // The notes are thrown away: a damaged file is still listed.
    std::vector<V1Note> dropped;
    FoundV1File file;
    for (const V1Setting& setting : read_v1_xml_section(*text, dropped)) {
        if (setting.name != "PathDirectory") continue;
        file.menu_folder = std::string(trim_unicode_space(setting.value));
        // The first "PathDirectory" counts.
        break;
    }
    file.path = path;
    file.name = std::move(name);
    file.modified = V1FileTime{static_cast<std::int64_t>(info.st_mtim.tv_sec), static_cast<std::uint32_t>(info.st_mtim.tv_nsec)};
    found.push_back(std::move(file));
}

// `depth` is the number of levels still allowed. From 3, root/a/b/c/user.config is found, but a
// folder inside c is not entered.
void walk_for_v1_settings(const fs::path& folder, int depth, std::vector<FoundV1File>& found) {
    std::error_code error;
    // With the error code nothing throws: a folder that cannot be opened skips the loop, and a
    // failing step ends only this folder.
    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path path = entries->path();
        struct stat info {};
        // Links are never followed into: a link to a folder counts as a file.
        if (::lstat(path.c_str(), &info) != 0) continue;
        const std::string name = lossy_utf8(path.filename().native());
        if (S_ISDIR(info.st_mode)) {
            if (depth > 0 && !name.starts_with('.')) walk_for_v1_settings(path, depth - 1, found);
            continue;
        }
        if (auto v1_name = v1_candidate_name(name)) look_at_candidate(path, std::move(*v1_name), info, found);
    }
}

}  // namespace

std::optional<std::string> v1_candidate_name(std::string_view file_name) {
    const std::string lower = lower_ascii_name(file_name);
    if (lower == "user.config") return std::string();
    // 12 is the length of "user-" and ".config" together. "user-PC1.config" has 15 bytes, so 3 are
    // taken from position 5: "PC1", in its original case.
    if (lower.size() >= 12 && lower.starts_with("user-") && lower.ends_with(".config")) {
        return std::string(file_name.substr(5, file_name.size() - 12));
    }
    return std::nullopt;
}

IoResult<std::string> read_v1_candidate_text(const fs::path& path) {
    auto bytes = read_file_head(path, v1_candidate_max_bytes);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    return decode_text_file(*bytes).text;
}

bool compare_found_v1_files(const FoundV1File& a, const FoundV1File& b, std::string_view computer_name) {
    // Without this test an empty computer name would equal the empty name of "user.config" and put
    // that file first.
    if (!computer_name.empty()) {
        const bool a_own = equal_ignoring_ascii_case(a.name, computer_name);
        const bool b_own = equal_ignoring_ascii_case(b.name, computer_name);
        if (a_own != b_own) return a_own;
    }
    if (a.modified != b.modified) return a.modified > b.modified;
    return compare_paths(a.path, b.path) < 0;
}

std::vector<FoundV1File> find_v1_settings(const std::vector<fs::path>& roots, std::string_view computer_name) {
    std::vector<FoundV1File> walked;
    for (const fs::path& root : roots) walk_for_v1_settings(root, v1_search_depth, walked);
    std::vector<FoundV1File> found;
    for (FoundV1File& file : walked) {
        // Roots may overlap, so a path can turn up twice. The first find stays unless its name is
        // empty; then the later one takes its place.
        const auto same = std::find_if(found.begin(), found.end(), [&](const FoundV1File& kept) { return same_path(kept.path, file.path); });
        if (same == found.end()) {
            found.push_back(std::move(file));
        } else if (same->name.empty()) {
            *same = std::move(file);
        }
    }
    std::stable_sort(found.begin(), found.end(), [&](const FoundV1File& a, const FoundV1File& b) {
        return compare_found_v1_files(a, b, computer_name);
    });
    return found;
}

std::vector<FoundV1File> v1_search_main() {
    std::string computer_name;
    // An unset or invalid name stays empty, which switches off the preference for the computer's
    // own file.
    if (const char* name = std::getenv("COMPUTERNAME"); name && is_valid_utf8(name)) computer_name = name;
    const auto home = home_from_environment();
    if (!home) return {};
    return find_v1_settings(cloud_folder_paths(*home), computer_name);
}

}  // namespace kvn
