/*
 * Strict loading comes first, and the kind of its error decides what follows: defaults for a
 * missing file, a salvage for invalid data, the error itself for the rest. The salvage sets the
 * raw bytes aside before the file can be overwritten, builds a record from the accepted values,
 * and writes it back together with the extras found. Whether the copy succeeded decides if the
 * file is rewritten. A failed write is only logged, so the caller still gets a usable record.
 */
#include "config/config_repair.h"

#include "config/config_load.h"
#include "config/config_read.h"
#include "config/config_save.h"
#include "config/file_extras.h"
#include "config/salvage.h"
#include "config/save_queue.h"
#include "config/settings_text.h"
#include "config/toml_lenient.h"
#include "io/atomic_write.h"
#include "io/whole_file.h"
#include "lib/unique_fd.h"
#include "log/log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <toml++/toml.h>

namespace kvn {

namespace fs = std::filesystem;

namespace {

// Flushes a file or folder to the device; a folder so that a rename in it is lasting.
IoResult<> sync_to_device(const fs::path& path, int flags) {
    // The parent_path() of a bare file name is empty and stands for the current folder, but open()
    // rejects an empty string, hence the ".".
    const UniqueFd fd(::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC | flags));
    if (!fd) return io_fail_errno(errno);
    if (::fsync(fd.get()) != 0) return io_fail_errno(errno);
    return {};
}

}  // namespace

fs::path damaged_copy_path(const fs::path& config_path) {
    fs::path copy = config_path;
    // Only the last extension is swapped and the library adds the dot: "config.toml" loses ".toml"
    // and gains ".toml.fehlerhaft".
    copy.replace_extension("toml.fehlerhaft");
    return copy;
}

IoResult<> keep_damaged_copy(const fs::path& copy, std::string_view bytes) {
    if (file_holds_bytes(copy, bytes, true)) {
        // The same damage seen before: its copy stays, and is known to be on the device.
        return sync_to_device(copy, 0);
    }
    if (auto written = write_file_atomic(copy, bytes, true); !written) return written;
    if (auto synced = sync_to_device(copy.parent_path(), O_DIRECTORY); !synced) return synced;
    auto back = read_settings_file(copy);
    if (!back) return std::unexpected(std::move(back.error()));
    if (*back != bytes) return io_fail(IoErrorKind::other, "Kopie weicht vom Original ab");
    return {};
}

IoResult<ConfigLoad> load_or_repair_config(const fs::path& path) {
    auto loaded = load_config(path);
    if (loaded) return ConfigLoad{std::move(*loaded), std::nullopt};

    if (loaded.error().kind == IoErrorKind::not_found) {
        Config defaults = default_config();
        if (auto saved = save_config(defaults, path); !saved) {
            log_line("config.toml nicht angelegt ({}): {}", saved.error().message, path.string());
        }
        return ConfigLoad{std::move(defaults), std::nullopt};
    }
    if (loaded.error().kind != IoErrorKind::invalid_data) return std::unexpected(std::move(loaded.error()));
    // repair_damaged_config does not wait by itself, so this has to come before it reads the
    // bytes.
    wait_for_pending_save(path);
    return repair_damaged_config(path, loaded.error().message);
}

IoResult<ConfigLoad> repair_damaged_config(const fs::path& path, const std::string& damage) {
    auto bytes = read_settings_file(path);
    if (!bytes) return std::unexpected(std::move(bytes.error()));

    const fs::path copy = damaged_copy_path(path);
    auto kept = keep_damaged_copy(copy, *bytes);
    if (!kept) log_line("Kopie {} nicht angelegt: {}", copy.string(), kept.error().message);

    std::string text = decode_text_file(*bytes).text;
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    LenientToml parsed = parse_toml_lenient(text);
    // Extras and flags come from the parsed table, not from `accepted`, which receives just the
    // values the salvage lets through.
    const FileExtras extras = extract_file_extras(parsed.table);
    const LegacyKeyFlags flags = legacy_key_flags(parsed.table);

    toml::table accepted;
    salvage_config_values(parsed.table, accepted, parsed.problems);
    auto salvaged = config_from_table(accepted);
    Config config = salvaged ? std::move(*salvaged) : default_config();
    // Clamping follows the migration so that values the migration changes are brought into range
    // too; the fallback defaults take the same route.
    migrate_function_keys(config, flags);
    clamp_config(config);

    log_line("config.toml fehlerhaft ({}), Kopie in {}; nicht übernommen: {}", damage, copy.string(),
             format_skipped_keys(parsed.problems));

    // Without a copy on disk the damaged file stays as it is: nothing the user wrote is lost.
    if (kept) {
        if (auto written = merge_and_write_config(config, path, extras); !written) {
            log_line("config.toml nicht in Ordnung gebracht ({}): {}", written.error().message, path.string());
        }
    }

    ConfigLoad result{std::move(config), std::nullopt};
    // Without problems there is no report, even though strict reading failed; this keeps
    // `not_taken` non-empty. The list is moved out here, after the log line above has used it.
    if (!parsed.problems.empty()) {
        result.damage = DamageReport{std::move(parsed.problems), kept ? std::optional<fs::path>(copy) : std::nullopt};
    }
    return result;
}

}  // namespace kvn
