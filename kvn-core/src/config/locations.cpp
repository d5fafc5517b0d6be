/*
 * Finds the settings file and translates the path texts stored in it to real places and back.
 * Reading goes through expand_path and then absolute_against, so a text may use ~, variables or
 * steps relative to the configuration folder. When a folder moves, relocate_path reads a stored
 * text the same way and writes the new one, keeping its form where it can. Paths of entry_override
 * are read literally in both directions. Whether two paths name the same folder is decided by
 * PathKey or same_path, not by the raw text.
 */
#include "config/locations.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <toml++/toml.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "config/config.h"
#include "lib/home_folder.h"
#include "lib/path_key.h"
#include "log/log.h"
#include "log/safe_text.h"
#include "text/utf8.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

std::optional<std::string_view> env_value(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string_view(value);
}

// A variable's value when it is set and UTF-8; a name the environment cannot hold is unset.
std::optional<std::string> variable_value(std::string_view name) {
    // getenv stops at the first NUL, so a name cut there would look up a different variable.
    if (name.empty() || name.find('=') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    const char* value = std::getenv(std::string(name).c_str());
    if (!value || !is_valid_utf8(value)) return std::nullopt;
    return std::string(value);
}

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool is_plain_name(const fs::path& name) {
    return !name.empty() && name != "." && name != "..";
}

fs::path join_steps(const std::vector<fs::path>& steps, std::size_t from, std::size_t to) {
    fs::path joined;
    for (std::size_t i = from; i < to; ++i) joined /= steps[i];
    return joined;
}

// `path` below `folder` (both compared by components) as a relative path; empty when equal.
fs::path part_below(const PathKey& path, const PathKey& folder) {
    // Callers check first that `path` is at or below `folder`. "/a/b/c" below "/a/b" leaves "/c",
    // then "c"; with its slash the rest would be absolute and would replace any folder it is
    // joined to.
    std::string rest = path.str().substr(folder.str().size());
    if (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    return fs::path(rest);
}

// An empty text means the configuration folder itself; joining an empty path would add a trailing
// slash.
fs::path absolute_against(const fs::path& config_folder, const fs::path& path) {
    if (path.empty()) return config_folder;
    if (path.native().starts_with('/')) return path;
    return config_folder / path;
}

fs::path resolved(const fs::path& config_folder, const fs::path& stored, bool expand) {
    return absolute_against(config_folder, expand ? expand_path(stored) : stored);
}

void resolve_in_place(const fs::path& config_folder, fs::path& stored, bool expand) {
    stored = resolved(config_folder, stored, expand);
}

void resolve_in_place(const fs::path& config_folder, std::optional<fs::path>& stored, bool expand) {
    if (stored) resolve_in_place(config_folder, *stored, expand);
}

bool relocate_optional(const fs::path& a, const fs::path& b, const fs::path& c,
                       std::optional<fs::path>& stored, bool expand) {
    return stored && relocate_path(a, b, c, *stored, expand);
}

}  // namespace

// The portable folder wins over everything. An empty HOME counts as unset, and account_home is
// then asked. A relative XDG_CONFIG_HOME is ignored, while "/x" replaces ~/.config and gives
// "/x/korvelin/config.toml".
fs::path config_file_path_from(const ConfigPathSources& sources) {
    if (sources.portable_folder) return *sources.portable_folder / "config.toml";
    std::optional<fs::path> home;
    if (sources.home && !sources.home->empty()) {
        home = fs::path(*sources.home);
    } else if (sources.account_home) {
        home = sources.account_home();
    }
    if (!home) return fs::path("config.toml");
    fs::path base = *home / ".config";
    if (sources.xdg_config_home && sources.xdg_config_home->starts_with('/')) {
        base = fs::path(*sources.xdg_config_home);
    }
    return base / "korvelin" / "config.toml";
}

fs::path config_file_path() {
    return config_file_path_from(ConfigPathSources{portable_config_path(), env_value("HOME"),
                                                   env_value("XDG_CONFIG_HOME"), &home_from_password_database});
}

// One pass into a separate text, so an inserted value is not searched for variables again. With
// HOME=/home/anna, X=a and Y unset, "~/$X/${Y}" gives "/home/anna/a/${Y}".
fs::path expand_path(const fs::path& text_path) {
    const std::string& text = text_path.native();
    if (!is_valid_utf8(text)) return text_path;

    std::string out;
    std::size_t i = 0;
    if (text == "~" || text.starts_with("~/")) {
        auto home = variable_value("HOME");
        out = home ? *home : "~";
        i = 1;
    }
    while (i < text.size()) {
        if (text[i] != '$') {
            out += text[i++];
            continue;
        }
        std::size_t name_begin = i + 1;
        std::size_t name_end = name_begin;
        std::size_t after = 0;
        if (name_begin < text.size() && text[name_begin] == '{') {
            std::size_t close = text.find('}', name_begin + 1);
            if (close != std::string::npos) {
                name_begin += 1;
                name_end = close;
                after = close + 1;
            }
        } else {
            while (name_end < text.size() && is_name_char(text[name_end])) ++name_end;
            // A bare name may not start with a digit: "$1A" stays as written, while "${1A}" is
            // looked up.
            if (name_end > name_begin && text[name_begin] >= '0' && text[name_begin] <= '9') {
                name_end = name_begin;
            }
            after = name_end;
        }
        auto value = name_end > name_begin
                         ? variable_value(std::string_view(text).substr(name_begin, name_end - name_begin))
                         : std::nullopt;
        if (value) {
            out += *value;
            i = after;
        } else {
            // Only the "$" is written; the name after it is copied as ordinary text by the next
            // rounds.
            out += '$';
            ++i;
        }
    }
    return fs::path(out);
}

bool refused_as_variable_path(const fs::path& place) {
    if (expand_path(place) == place) return false;
    log_line("Pfad nicht übernommen, sein Name würde als Variable gelesen: {}", escaped_for_log(place.native()));
    return true;
}

Config resolve_config_paths(Config config, const fs::path& config_folder) {
    const fs::path& a = config_folder;
    resolve_in_place(a, config.root, true);
    for (auto& extra : config.extra_paths) resolve_in_place(a, extra.path, true);
    for (auto& other : config.other_roots) {
        resolve_in_place(a, other.path, true);
        resolve_in_place(a, other.icon_file, true);
    }
    for (auto& rule : config.folder_filter) resolve_in_place(a, rule.path, true);
    resolve_in_place(a, config.background_image, true);
    // Overrides are literal: a "$USER" in a file name is part of that name and must not be
    // expanded.
    for (auto& entry : config.entry_override) {
        resolve_in_place(a, entry.path, false);
        resolve_in_place(a, entry.icon, false);
    }
    // A menu's own background image lies in its settings table, not in a field, so the loop above
    // does not reach it. The result goes back as UTF-8 because TOML text must be UTF-8.
    for (auto& other : config.other_roots) {
        if (other.settings.empty()) continue;
        auto& table = other.settings.table();
        auto* image = table.get_as<std::string>("background_image");
        if (!image) continue;
        fs::path path = resolved(a, fs::path(image->get()), true);
        *image = lossy_utf8(path.native());
    }
    return config;
}

// The root step is added by hand, since the empty piece before a leading slash drops out in the
// loop. "/a//./b" gives "/", "a", "b"; "./a/./b" gives ".", "a", "b". A ".." stays a step.
std::vector<fs::path> path_steps(const fs::path& text_path) {
    const std::string& text = text_path.native();
    std::vector<fs::path> steps;
    std::size_t i = 0;
    if (text.starts_with('/')) steps.emplace_back("/");
    while (i < text.size()) {
        std::size_t end = text.find('/', i);
        if (end == std::string::npos) end = text.size();
        std::string_view step(text.data() + i, end - i);
        // A "." only counts as the first step of a relative text.
        if (!step.empty() && (step != "." || (i == 0 && steps.empty()))) steps.emplace_back(step);
        i = end + 1;
    }
    return steps;
}

// k = 0 is refused because no steps join to an empty path, which absolute_against would read as
// the configuration folder.
bool prefix_names_folder(const fs::path& config_folder, const fs::path& folder,
                         const std::vector<fs::path>& steps, std::size_t k) {
    if (k == 0 || k > steps.size()) return false;
    return PathKey(absolute_against(config_folder, expand_path(join_steps(steps, 0, k)))) ==
           PathKey(folder);
}

// A plain rename swaps one step of the written text; any other move writes the new place out.
// `stored` is assigned only just before returning true, so false leaves it untouched.
bool relocate_path(const fs::path& config_folder, const fs::path& old_folder, const fs::path& new_folder,
                   fs::path& stored, bool expand) {
    const PathKey old_key(old_folder);
    const PathKey place(absolute_against(config_folder, expand ? expand_path(stored) : stored));
    if (!place.is_at_or_below(old_key)) return false;
    const PathKey new_key(new_folder);
    const fs::path below = part_below(place, old_key);
    const fs::path moved = below.empty() ? new_key.path() : new_key.path() / below;
    // Renamed to "Kasse $USER", the text would be read back as "Kasse anna": it keeps naming the
    // old place, which an undo gives back.
    if (expand && refused_as_variable_path(moved)) return false;

    // A rename keeps the written form (~, variables, relative steps) and only swaps the
    // renamed step. When the folder moved to another parent, keeping the old parent steps
    // would name a place that does not exist: the new place is written out instead.
    const fs::path new_name = new_key.path().filename();
    const bool renamed_in_place = is_plain_name(new_name) && is_plain_name(old_key.path().filename()) &&
                                  same_path(new_key.path().parent_path(), old_key.path().parent_path());
    if (expand && renamed_in_place) {
        const auto steps = path_steps(stored);
        // Looks for the shortest prefix naming the old folder. With /home/anna/Docs/Old renamed to
        // New, "~/Docs/Old/x" matches at k = 3 and becomes "~/Docs/New/x".
        for (std::size_t k = 1; k <= steps.size(); ++k) {
            if (!prefix_names_folder(config_folder, old_folder, steps, k)) continue;
            // The matching step is itself ~ or holds a variable. For "$PROJ/x" with PROJ=/srv/old,
            // swapping in "new" would leave the relative "new/x", so the place is written out
            // below instead.
            if (expand_path(steps[k - 1]) != steps[k - 1]) break;
            fs::path text = join_steps(steps, 0, k - 1) / new_name;
            if (k < steps.size()) text /= join_steps(steps, k, steps.size());
            stored = text;
            return true;
        }
    }

    const PathKey moved_key(moved);
    const PathKey folder_key(config_folder);
    // A text that was not absolute becomes relative to the configuration folder while the new
    // place is inside it: "icons/a.png" with /cfg/icons moved to /cfg/art/icons becomes
    // "art/icons/a.png". The configuration folder itself gives an empty text, which reads back as
    // that folder.
    if (!stored.native().starts_with('/') && moved_key.is_at_or_below(folder_key)) {
        stored = part_below(moved_key, folder_key);
    } else {
        stored = moved;
    }
    return true;
}

RelocatedGroups relocate_config_paths(Config& config, const fs::path& config_folder, const fs::path& old_folder,
                                      const fs::path& new_folder) {
    const fs::path& a = config_folder;
    const fs::path& b = old_folder;
    const fs::path& c = new_folder;
    bool others = false;
    // The |= evaluates its right side every time; with || the paths after the first change would
    // not be rewritten.
    others |= relocate_path(a, b, c, config.root, true);
    for (auto& extra : config.extra_paths) others |= relocate_path(a, b, c, extra.path, true);
    for (auto& other : config.other_roots) {
        others |= relocate_path(a, b, c, other.path, true);
        others |= relocate_optional(a, b, c, other.icon_file, true);
    }
    bool rules = false;
    for (auto& rule : config.folder_filter) rules |= relocate_path(a, b, c, rule.path, true);
    others |= rules;
    others |= relocate_optional(a, b, c, config.background_image, true);
    bool overrides = false;
    for (auto& entry : config.entry_override) {
        overrides |= relocate_path(a, b, c, entry.path, false);
        overrides |= relocate_optional(a, b, c, entry.icon, false);
    }
    // Filled by position with three bools, so the order must follow RelocatedGroups; a swap would
    // still compile.
    return RelocatedGroups{overrides, others, rules};
}

std::optional<fs::path> find_file_by_stem(const fs::path& folder, std::string_view stem) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir) return std::nullopt;
    while (const dirent* item = ::readdir(dir.get())) {
        const std::string_view name(item->d_name);
        const auto dot = name.rfind('.');
        // A dot at position 0 starts a hidden name, not an extension, which also rules out ".";
        // the last dot of ".." is at 1, so it needs its own test. "a.tar.gz" has the stem "a.tar".
        const bool has_extension = name != ".." && dot != std::string_view::npos && dot != 0;
        if (!has_extension || name.substr(0, dot) != stem) continue;
        const fs::path path = folder / name;
        // stat follows links, so a link to a regular file counts, while a folder or a dangling
        // link is passed over.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return path;
    }
    return std::nullopt;
}

// The reference points into `rows` and may dangle once the vector grows, so a caller must finish
// with it before adding another row.
RuleFolder& find_or_add_folder_record(std::vector<RuleFolder>& rows, const fs::path& folder) {
    const PathKey key(folder);
    for (auto& row : rows) {
        if (PathKey(row.path) == key) return row;
    }
    rows.push_back(RuleFolder{std::nullopt, std::nullopt, folder, {}, false});
    return rows.back();
}

}  // namespace kvn
