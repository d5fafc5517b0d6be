/*
 * Reads a settings file and turns it into a V1Import, whichever of two formats it holds. The text
 * is decoded once, then the section name decides: with it the text goes through the version-1
 * mapping and folder translation, without it through the TOML parser. Both routes end in
 * clamp_config(), so later steps get values within the limits. Making paths relative to the
 * program's folder is a separate step on a finished Config.
 */
#include "v1import/v1_settings.h"

#include <string>

#include "config/config_load.h"
#include "config/config_read.h"
#include "config/config_table.h"
#include "config/save_queue.h"
#include "config/settings_text.h"
#include "config/toml_parse.h"
#include "lib/home_folder.h"
#include "lib/path_key.h"
#include "log/log.h"
#include "log/portable_place.h"
#include "text/utf8.h"
#include "v1import/v1_folders.h"

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Message and marker at once: holds_no_settings() compares the whole text, so import_toml() must
// pass it on without a prefix.
constexpr std::string_view no_settings_error = "enthält keine Korvelin-Einstellungen";

// A version-1 path that names no place of its own: relative to the settings file's folder.
bool v1_relative(std::string_view text) {
    if (text.empty()) return false;
    // "%", a slash or a backslash in front, or a colon in second place as in "D:\Menu", counts as
    // a place of its own; "Menu\Sub" and "..\Menu" are relative.
    if (text.front() == '%' || text.front() == '/' || text.front() == '\\') return false;
    return !(text.size() >= 2 && text[1] == ':');
}

// Works on the text alone, without looking at the disk. Both separators are split by hand because
// "\" is an ordinary character in a Linux path: "..\Menu\Sub" beside "/home/u/app" drops "app" and
// gives "/home/u/Menu/Sub".
fs::path beside_file(const fs::path& folder, std::string_view relative) {
    std::vector<fs::path> parts(folder.begin(), folder.end());
    while (true) {
        const std::size_t cut = relative.find_first_of("\\/");
        const std::string_view piece = relative.substr(0, cut);
        if (piece == "..") {
            // The root itself is not popped, so surplus ".." pieces stop at "/" and the result
            // stays absolute.
            if (!parts.empty() && !(parts.size() == 1 && parts.front().has_root_directory())) parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.emplace_back(std::string(piece));
        }
        // Must come before the cut: npos + 1 wraps to 0 and the loop would not end.
        if (cut == std::string_view::npos) break;
        relative.remove_prefix(cut + 1);
    }
    fs::path out;
    for (const fs::path& part : parts) out /= part;
    return out;
}

IoResult<V1Import> import_toml(std::string_view text) {
    auto table = parse_toml(text);
    if (!table) return io_fail(IoErrorKind::invalid_data, format_toml_error(toml_parse_error_text(table.error())));

    const Config defaults = default_config();
    // The defaults written as a table serve as the list of known top-level keys; one match is
    // enough, and an empty file has none.
    auto defaults_table = config_to_table(config_paths_are_utf8(defaults) ? defaults : config_with_lossy_paths(defaults));
    if (!defaults_table) return io_fail(IoErrorKind::invalid_data, defaults_table.error());
    bool known = false;
    for (const auto& [key, value] : *table) known = known || defaults_table->contains(key.str());
    if (!known) return io_fail(IoErrorKind::invalid_data, std::string(no_settings_error));

    auto config = config_from_table(*table);
    if (!config) return io_fail(IoErrorKind::invalid_data, format_toml_error(config.error().text()));
    // Needs the parsed table besides the Config, and runs before the clamp so that migrated values
    // are limited too.
    migrate_function_keys(*config, legacy_key_flags(*table));
    clamp_config(*config);
    V1Import out;
    out.config = std::move(*config);
    return out;
}

}  // namespace

V1Mapped read_v1_settings_file(std::string_view text, const fs::path& path) {
    V1Mapped mapped = map_v1_settings(text);
    const fs::path folder = path.parent_path();
    // A bare file name has no parent folder to build on, so its relative folders stay as written.
    if (equal_ignoring_ascii_case(path.filename().native(), "user.config") && !folder.empty()) {
        const auto absolute = [&](fs::path& stored) {
            if (v1_relative(stored.native())) stored = beside_file(folder, stored.native());
        };
        absolute(mapped.config.root);
        for (ExtraPath& extra : mapped.config.extra_paths) absolute(extra.path);
    }
    return mapped;
}

IoResult<V1Import> import_v1_settings(const fs::path& path, const std::optional<fs::path>& home) {
    // Without the wait a save still in the queue could leave the old content to be read here.
    wait_for_pending_save(path);
    auto bytes = read_settings_file(path);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    const DecodedText decoded = decode_text_file(*bytes);
    if (decoded.text.find(v1_section_name) == std::string::npos) return import_toml(decoded.text);

    V1Mapped mapped = read_v1_settings_file(decoded.text, path);
    V1Import out;
    out.config = std::move(mapped.config);
    out.notes = std::move(mapped.notes);
    // Comes after relative folders were joined to the file's folder, and before the clamp, which
    // sees the final values.
    out.missing_folders = translate_v1_folders(out.config, home);
    clamp_config(out.config);
    out.from_v1 = true;
    for (const V1Note& note : out.notes) log_line("v1-Einstellungen {}: {}", path.string(), v1_import_messages(note));
    for (const fs::path& folder : out.missing_folders) log_line("v1-Ordner hier nicht gefunden: {}", folder.string());
    return out;
}

IoResult<V1Import> import_v1_settings(const fs::path& path) { return import_v1_settings(path, home_from_environment()); }

void relativize_import_paths(Config& config, const fs::path& config_path, const std::optional<fs::path>& program_folder) {
    const fs::path folder = config_path.parent_path();
    if (folder.empty() || !program_folder || !same_path(folder, *program_folder)) return;
    const PathKey folder_key(folder);
    // The folder itself is left alone, as nothing would remain of it. Below "/opt/kvn" (8
    // characters) the cut is 9, so "/opt/kvn/menu/a" becomes "menu/a"; a key ending in "/" already
    // includes the separator.
    const auto relative = [&](fs::path& stored) {
        const PathKey key(stored);
        if (key == folder_key || !key.is_at_or_below(folder_key)) return;
        const std::size_t cut = folder_key.str().size() + (folder_key.str().ends_with('/') ? 0 : 1);
        stored = fs::path(key.str().substr(cut));
    };
    relative(config.root);
    for (ExtraPath& extra : config.extra_paths) relative(extra.path);
}

void relativize_import_paths(Config& config, const fs::path& config_path) {
    relativize_import_paths(config, config_path, portable_config_path());
}

bool holds_no_settings(const IoError& error) {
    return error.kind == IoErrorKind::invalid_data && error.os_error == 0 && error.message == no_settings_error;
}

}  // namespace kvn
