/*
 * Loads a settings file in fixed steps: wait for a pending save, read the bytes, decode, parse,
 * convert to Config, migrate, clamp. The first failing step ends the load with an error, so no
 * half-read Config gets out.
 */
#include "config/config_load.h"

#include "config/config_read.h"
#include "config/save_queue.h"
#include "config/settings_text.h"
#include "config/toml_parse.h"

#include <toml++/toml.h>

#include <string_view>

namespace kvn {

namespace {

// An absent key or a value of another type gives false, so only an explicit boolean false counts.
bool holds_false(const toml::table& table, std::string_view key) {
    const toml::node* value = table.get(key);
    return value && value->is_boolean() && !value->as_boolean()->get();
}

}  // namespace

// Works on the raw table, because a Config no longer shows whether a key was in the file or came
// from the defaults.
LegacyKeyFlags legacy_key_flags(const toml::table& table) {
    LegacyKeyFlags flags;
    flags.old_function_keys_off = !table.contains("show_function_key_more") &&
                                  holds_false(table, "show_function_key_settings") &&
                                  holds_false(table, "show_function_key_pin_menu") &&
                                  holds_false(table, "show_function_key_open_folder") &&
                                  holds_false(table, "show_function_key_restart");
    flags.has_open_folder_key = table.contains("show_function_key_open_folder");
    return flags;
}

void migrate_function_keys(Config& config, const LegacyKeyFlags& flags) {
    if (flags.old_function_keys_off) config.show_function_key_more = false;
    // A file with only show_function_key_more = false also loses the open-folder key; one that
    // names show_function_key_open_folder keeps its own value.
    if (!config.show_function_key_more && !flags.has_open_folder_key) config.show_function_key_open_folder = false;
}

IoResult<Config> load_config(const std::filesystem::path& path) {
    wait_for_pending_save(path);
    auto bytes = read_settings_file(path);
    if (!bytes) return std::unexpected(std::move(bytes.error()));

    const DecodedText decoded = decode_text_file(*bytes);
    if (!decoded.well_formed) return io_fail(IoErrorKind::invalid_data, "weder UTF-8 noch UTF-16");

    auto table = parse_toml(decoded.text, path.string());
    if (!table) return io_fail(IoErrorKind::invalid_data, format_toml_error(toml_parse_error_text(table.error())));

    const LegacyKeyFlags flags = legacy_key_flags(*table);
    auto config = config_from_table(*table);
    if (!config) return io_fail(IoErrorKind::invalid_data, format_toml_error(config.error().text()));

    // Clamping comes last so that it also covers what the migration changed.
    migrate_function_keys(*config, flags);
    clamp_config(*config);
    return std::move(*config);
}

}  // namespace kvn
